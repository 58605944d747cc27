/*
 * Queues raw input as events and, once a frame, replays them in order into the touch, mouse, key
 * and text state that the getters read. The event functions only append to one shared queue, so
 * what they report does not show until beginFrame runs. There each touch passes mustWait before
 * applyTouch, and mouse events may also become touches through emulateTouches. A touch that has to
 * wait stops the replay: it and the events behind it stay queued for the next frame.
 */
#include "platform/input.h"

#include <algorithm>

namespace anatome {

const char* touchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

namespace {
// Half spreads are offsets of each finger from the pointer, so pan fingers sit 100 px apart and a
// pinch starts 120 px apart.
constexpr float kPanHalfSpread = 50.0f;
constexpr float kPinchStartHalfSpread = 60.0f;
constexpr float kPinchPerNotch = 10.0f;  // per finger, so 20 px of spread a notch
}  // namespace

void Input::touchEvent(TouchPhase phase, int finger, Vec2 position) {
  Event e;
  e.kind = Event::Touch;
  e.phase = phase;
  e.finger = finger;
  e.position = position;
  events_.push_back(e);
}

void Input::mouseMoved(Vec2 position) {
  Event e;
  e.kind = Event::MouseMove;
  e.position = position;
  events_.push_back(e);
}

void Input::mouseButton(int button, bool down) {
  // beginFrame uses the button as an index into arrays of three, so other numbers are dropped
  // here.
  if (button < 0 || button > 2) return;
  Event e;
  e.kind = Event::MouseButton;
  e.button = button;
  e.down = down;
  events_.push_back(e);
}

void Input::mouseWheel(float notches) {
  Event e;
  e.kind = Event::Wheel;
  e.amount = notches;
  events_.push_back(e);
}

void Input::keyEvent(std::string_view key, bool down) {
  Event e;
  e.kind = Event::Key;
  e.key = std::string(key);
  e.down = down;
  events_.push_back(e);
}

void Input::textEvent(std::string_view utf8) {
  Event e;
  e.kind = Event::Text;
  e.key = std::string(utf8);
  events_.push_back(e);
}

void Input::queueTouch(TouchPhase phase, int finger, Vec2 position) {
  touchEvent(phase, finger, position);
}

void Input::beginFrame(double now) {
  // Touches that ended last frame are gone; the others stand still unless events move them.
  std::erase_if(fingers_, [](const auto& f) {
    return f.second.touch.phase == TouchPhase::Ended || f.second.touch.phase == TouchPhase::Canceled;
  });
  for (auto& [id, f] : fingers_) {
    f.touch.phase = TouchPhase::Stationary;
    f.touch.deltaPosition = Vec2(0.0f);
    f.changedThisFrame = false;
  }
  mouseDelta_ = Vec2(0.0f);
  wheel_ = 0.0f;
  for (int b = 0; b < 3; ++b) buttonsDown_[b] = buttonsUp_[b] = false;
  keysDown_.clear();
  keysUp_.clear();
  inputString_.clear();
  // Taken after the ended fingers are erased and before new events apply, so it tells whether a
  // finger was still down when the last frame closed.
  const bool hadTouches = !fingers_.empty();

  // A finger changes phase at most once a frame: its later events wait for the next frame,
  // and so does everything queued behind them, so that the order of events is kept.
  std::set<int> phaseChanged;
  std::deque<Event> pending = std::move(events_);
  events_.clear();
  // Emulated touches go to the front of what is left, in order.
  while (!pending.empty()) {
    const Event e = pending.front();
    if (e.kind == Event::Touch && mustWait(e, phaseChanged)) break;
    pending.pop_front();
    switch (e.kind) {
      case Event::Touch: applyTouch(e, now, phaseChanged); break;
      case Event::MouseMove:
        mouseDelta_ += e.position - mouse_;
        mouse_ = e.position;
        break;
      case Event::MouseButton:
        // Only a change of the held state makes an edge, so a repeated press is not a second one.
        // A press and release within one frame set both edges and leave the button up.
        if (e.down && !buttons_[e.button]) buttonsDown_[e.button] = true;
        if (!e.down && buttons_[e.button]) buttonsUp_[e.button] = true;
        buttons_[e.button] = e.down;
        break;
      case Event::Wheel: wheel_ += e.amount; break;
      case Event::Key:
        if (e.down && !keys_.contains(e.key)) keysDown_.insert(e.key);
        if (!e.down && keys_.contains(e.key)) keysUp_.insert(e.key);
        if (e.down) keys_.insert(e.key);
        else keys_.erase(e.key);
        break;
      case Event::Text: inputString_ += e.key; break;
    }
    if (mouseToTouch_ && e.kind != Event::Touch && e.kind != Event::Key && e.kind != Event::Text) {
      // queueTouch appends to events_, so that queue is set aside and lent to emulateTouches for
      // its output. The output is then pushed to the front last one first: to put A, B ahead of C,
      // B goes in before A.
      std::deque<Event> before = std::move(events_);
      events_.clear();
      emulateTouches(e, now, phaseChanged);
      // Emulated touches run before what is still pending.
      for (auto it = events_.rbegin(); it != events_.rend(); ++it) pending.push_front(*it);
      events_ = std::move(before);
    }
  }
  for (auto& e : pending) events_.push_back(e);

  touches_.clear();
  for (auto& [id, f] : fingers_) touches_.push_back(f.touch);
  const bool hasTouches = !fingers_.empty();
  // An ended finger stays in fingers_ until the next beginFrame, so the touch still counts as held
  // in the frame that reports its release. Lifting one of two fingers is no release, since all of
  // them must have ended.
  fire1TouchDown_ = !hadTouches && hasTouches;
  fire1Touch_ = hasTouches;
  fire1TouchUp_ = hadTouches && std::all_of(fingers_.begin(), fingers_.end(), [](const auto& f) {
    return f.second.touch.phase == TouchPhase::Ended || f.second.touch.phase == TouchPhase::Canceled;
  });
}

bool Input::mustWait(const Event& e, const std::set<int>& phaseChanged) const {
  // This also holds for a finger that began this frame: a press and release that arrive together
  // show as Began in one frame and Ended in the next.
  if (phaseChanged.contains(e.finger)) return true;
  // An end after a move in the same frame waits, so the move is seen as a move.
  auto it = fingers_.find(e.finger);
  const bool moved = it != fingers_.end() && it->second.changedThisFrame;
  return moved && (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled);
}

void Input::applyTouch(const Event& e, double now, std::set<int>& phaseChanged) {
  auto it = fingers_.find(e.finger);
  if (e.phase == TouchPhase::Began) {
    if (it != fingers_.end()) return;  // already down: ignore the repeat
    Finger f;
    f.touch.fingerId = e.finger;
    f.touch.position = e.position;
    f.touch.phase = TouchPhase::Began;
    // The distance is measured from where the previous touch ended, and both times are frame
    // times. After a first tap ended at 2.0 s, a touch at 2.3 s and 30 px away counts 2; at 2.5 s
    // it counts 1.
    const bool again = now - lastTap_.endedAt <= kTapInterval &&
                       glm::length(e.position - lastTap_.position) <= kTapDistance;
    f.touch.tapCount = again ? lastTap_.count + 1 : 1;
    f.touch.deltaTime = 0.0f;
    f.lastChange = now;
    fingers_[e.finger] = f;
    phaseChanged.insert(e.finger);
    return;
  }
  if (it == fingers_.end()) return;  // a move or end of a finger that is not down
  Finger& f = it->second;
  // Moves within one frame add up: from x 10 to 13 and then to 18 gives a delta of 8. An end adds
  // its own last movement in the same way.
  f.touch.deltaPosition += e.position - f.touch.position;
  f.touch.position = e.position;
  // Only the first change in a frame sets the time. A second one would measure from the same `now`
  // and overwrite deltaTime with 0.
  if (!f.changedThisFrame) {
    f.touch.deltaTime = static_cast<float>(now - f.lastChange);
    f.lastChange = now;
    f.changedThisFrame = true;
  }
  // A Stationary event leaves the phase alone, so it cannot hide a move already applied this
  // frame.
  if (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary) {
    if (e.phase == TouchPhase::Moved) f.touch.phase = TouchPhase::Moved;
    return;
  }
  f.touch.phase = e.phase;
  phaseChanged.insert(e.finger);
  if (e.phase == TouchPhase::Ended) {
    lastTap_ = {e.position, now, f.touch.tapCount};
  } else {
    // Back to the defaults, whose end time lies far in the past, so the touch after a canceled one
    // counts 1.
    lastTap_ = {};
  }
}

void Input::emulateTouches(const Event& e, double, std::set<int>&) {
  // Left drag: finger 0. Right drag: fingers 0 and 1 side by side. Wheel: a pinch.
  const Vec2 pan(kPanHalfSpread, 0.0f);
  // beginFrame has already applied this event to mouse_ and buttons_, so the touches use the new
  // pointer position and button state.
  if (e.kind == Event::MouseButton && e.button == 0) {
    queueTouch(e.down ? TouchPhase::Began : TouchPhase::Ended, 0, mouse_);
  } else if (e.kind == Event::MouseButton && e.button == 1) {
    const TouchPhase phase = e.down ? TouchPhase::Began : TouchPhase::Ended;
    queueTouch(phase, 0, mouse_ - pan);
    queueTouch(phase, 1, mouse_ + pan);
  } else if (e.kind == Event::MouseMove) {
    if (buttons_[0]) queueTouch(TouchPhase::Moved, 0, mouse_);
    else if (buttons_[1]) {
      queueTouch(TouchPhase::Moved, 0, mouse_ - pan);
      queueTouch(TouchPhase::Moved, 1, mouse_ + pan);
    }
  } else if (e.kind == Event::Wheel && !buttons_[0] && !buttons_[1] &&
             !(wheelTaker_ && wheelTaker_(mouse_))) {
    const Vec2 start(kPinchStartHalfSpread, 0.0f);
    // Two notches end at a half spread of 60 + 20 = 80; minus six would give 0, and the floor of 5
    // keeps the fingers apart. The six touches take three frames to play, because each finger's
    // Began and Ended need a frame of their own.
    const Vec2 end(std::max(5.0f, kPinchStartHalfSpread + kPinchPerNotch * e.amount), 0.0f);
    queueTouch(TouchPhase::Began, 0, mouse_ - start);
    queueTouch(TouchPhase::Began, 1, mouse_ + start);
    queueTouch(TouchPhase::Moved, 0, mouse_ - end);
    queueTouch(TouchPhase::Moved, 1, mouse_ + end);
    queueTouch(TouchPhase::Ended, 0, mouse_ - end);
    queueTouch(TouchPhase::Ended, 1, mouse_ + end);
  }
}

bool Input::getMouseButton(int b) const { return b >= 0 && b < 3 && buttons_[b]; }
bool Input::getMouseButtonDown(int b) const { return b >= 0 && b < 3 && buttonsDown_[b]; }
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < 3 && buttonsUp_[b]; }

float Input::getAxis(std::string_view name) const {
  if (name == "Mouse X") return mouseDelta_.x * kAxisPerPixel;
  if (name == "Mouse Y") return mouseDelta_.y * kAxisPerPixel;
  if (name == "Mouse ScrollWheel") return wheel_ * kScrollPerNotch;
  return 0.0f;
}

bool Input::getButton(std::string_view name) const {
  return name == "Fire1" && (buttons_[0] || fire1Touch_);
}
bool Input::getButtonDown(std::string_view name) const {
  return name == "Fire1" && (buttonsDown_[0] || fire1TouchDown_);
}
bool Input::getButtonUp(std::string_view name) const {
  return name == "Fire1" && (buttonsUp_[0] || fire1TouchUp_);
}

bool Input::getKey(std::string_view key) const { return keys_.contains(key); }
bool Input::getKeyDown(std::string_view key) const { return keysDown_.contains(key); }
bool Input::getKeyUp(std::string_view key) const { return keysUp_.contains(key); }

Vec2 Input::pointerPosition() const {
  // touches_ follows the order of the finger map, so the front is the lowest finger id, not the
  // earliest touch. A finger that ended this frame still counts.
  return touches_.empty() ? mouse_ : touches_.front().position;
}

}  // namespace anatome
