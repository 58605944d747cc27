/*
 * Steps the coroutines of components and resumes them when their waits run out. start runs the
 * first step at once; each later phase walks running_, asks due about each entry and steps the
 * ready ones. Stopping only marks entries dead, and compact erases them when depth_ is zero, so a
 * step may start or stop sequences, its own included. stamp_ counts the phases, which keeps a wait
 * from ending in the phase it began in.
 */
#include "platform/sequence_scheduler.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace anatome {

namespace {
// Waits in seconds compare against a clock summed from frame steps.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

void SequenceScheduler::start(Component& owner, std::string name, Sequence sequence, long frame,
                              double now) {
  if (!sequence.valid()) return;
  running_.push_back(std::make_unique<Running>(Running{&owner, std::move(name), std::move(sequence)}));
  // Step through a pointer that stays valid while the step starts more sequences.
  Running* r = running_.back().get();
  // Without the raised depth, a sequence that stops itself in this step would be destroyed while
  // it runs.
  ++depth_;
  step(*r, frame, now);
  --depth_;
  compact();
}

void SequenceScheduler::step(Running& r, long frame, double now) {
  r.resuming = true;
  try {
    r.sequence.resume();
  } catch (const std::exception& e) {
    r.owner->scene().reportError(*r.owner, "sequence " + r.name, e);
    r.dead = true;
  }
  r.resuming = false;
  if (r.sequence.done()) r.dead = true;
  // The next wait counts from the frame and time of this step, not from when the previous wait was
  // due.
  r.waitFrame = frame;
  r.waitTime = now;
  r.waitStamp = stamp_;
}

void SequenceScheduler::stop(const Component& owner, std::string_view name) {
  for (auto& r : running_) {
    if (r->owner == &owner && r->name == name) r->dead = true;
  }
  compact();
}

void SequenceScheduler::stopAll(const Component& owner) {
  for (auto& r : running_) {
    if (r->owner == &owner) r->dead = true;
  }
  compact();
}

bool SequenceScheduler::running(const Component& owner, std::string_view name) const {
  return std::any_of(running_.begin(), running_.end(), [&](const auto& r) {
    return !r->dead && r->owner == &owner && r->name == name;
  });
}

size_t SequenceScheduler::count() const {
  return static_cast<size_t>(
      std::count_if(running_.begin(), running_.end(), [](const auto& r) { return !r->dead; }));
}

bool SequenceScheduler::due(const Running& r, bool endOfFramePhase, long frame, double now) const {
  // Only waits begun before this phase started are due in it.
  if (r.dead || r.resuming || r.waitStamp >= stamp_) return false;
  const WaitRequest& w = r.sequence.wait();
  switch (w.kind) {
    case WaitKind::EndOfFrame:
      return endOfFramePhase;
    case WaitKind::Frames:
      // frames(1) awaited in frame 10 is due in frame 11, as 11 - 10 >= 1.
      return !endOfFramePhase && frame - r.waitFrame >= w.frames;
    case WaitKind::Seconds:
      // The epsilon absorbs rounding in the summed clock, and the frame test makes even seconds(0)
      // wait for a later frame.
      return !endOfFramePhase && frame > r.waitFrame && now - r.waitTime + kTimeEpsilon >= w.seconds;
    case WaitKind::None:
      return !endOfFramePhase && frame > r.waitFrame;
  }
  return false;
}

void SequenceScheduler::resumeDue(bool endOfFramePhase, long frame, double now) {
  ++stamp_;
  ++depth_;
  // Sequences started during the walk are appended past n and left for a later phase. The loop
  // goes by index because such a push may reallocate the vector.
  const size_t n = running_.size();
  for (size_t i = 0; i < n; ++i) {
    Running* r = running_[i].get();
    if (due(*r, endOfFramePhase, frame, now)) step(*r, frame, now);
  }
  --depth_;
  compact();
}

void SequenceScheduler::resumeTimed(long frame, double now) { resumeDue(false, frame, now); }

void SequenceScheduler::resumeEndOfFrame(long frame, double now) { resumeDue(true, frame, now); }

void SequenceScheduler::compact() {
  // A coroutine cannot be destroyed while it runs, so erase only outside resume phases.
  if (depth_ > 0) return;
  std::erase_if(running_, [](const auto& r) { return r->dead; });
}

}  // namespace anatome
