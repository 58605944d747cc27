// Runs the timed sequences of a scene's components and resumes them in the frame phases
// of the runtime: after tick (frame and second waits) and at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sequence.h"

namespace anatome {

class Component;
class Log;

class SequenceScheduler {
 public:
  explicit SequenceScheduler(Log& log) : log_(log) {}

  // Starts `sequence` and runs its first step at once, at scene time `now`.
  void start(Component& owner, std::string name, Sequence sequence, long frame, double now);
  void stop(const Component& owner, std::string_view name);
  void stopAll(const Component& owner);
  bool running(const Component& owner, std::string_view name) const;
  size_t count() const;

  // Resumes sequences whose frame or seconds wait has run out.
  void resumeTimed(long frame, double now);
  // Resumes sequences waiting for the end of the frame.
  void resumeEndOfFrame(long frame, double now);

 private:
  struct Running {
    Component* owner;
    std::string name;
    Sequence sequence;
    long waitFrame = 0;
    double waitTime = 0.0;
    unsigned long waitStamp = 0;
    bool dead = false;
    bool resuming = false;
  };
  void step(Running& r, long frame, double now);
  bool due(const Running& r, bool endOfFramePhase, long frame, double now) const;
  void resumeDue(bool endOfFramePhase, long frame, double now);
  void compact();

  Log& log_;
  std::vector<std::unique_ptr<Running>> running_;
  unsigned long stamp_ = 0;
  int depth_ = 0;  // resume phases in progress; entries are only erased outside them
};

}  // namespace anatome
