// The input layer: touches, mouse, axes, virtual buttons and keys, as the components read
// them during a frame. Raw events (from the window or from a script) queue up between
// frames; `beginFrame` turns them into this frame's state.
//
// Tap count: a touch that begins within kTapInterval seconds of the end of the previous
// touch, and within kTapDistance pixels of where it began, counts one more than that
// touch; any other touch counts 1.
//
// Desktop mapping (when mouse-to-touch is on): the left button drags finger 0; the right
// button drags fingers 0 and 1 together, 100 px apart (a two-finger pan); the wheel
// pinches fingers 0 and 1 about the pointer (one notch = 20 px of spread).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace anatome {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};  // pixels, origin at the bottom left
  Vec2 deltaPosition{0.0f};
  float deltaTime = 0.0f;  // since this touch last changed
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

const char* touchPhaseName(TouchPhase phase);

class Input {
 public:
  static constexpr double kTapInterval = 0.4;
  static constexpr float kTapDistance = 40.0f;
  static constexpr float kAxisPerPixel = 0.1f;  // "Mouse X" / "Mouse Y" per pixel moved
  static constexpr float kScrollPerNotch = 0.1f;

  // Raw events, in the order they happened.
  void touchEvent(TouchPhase phase, int finger, Vec2 position);
  void mouseMoved(Vec2 position);
  void mouseButton(int button, bool down);  // 0 left, 1 right, 2 middle
  void mouseWheel(float notches);
  void keyEvent(std::string_view key, bool down);
  // Text typed (UTF-8), as the window's text input delivers it.
  void textEvent(std::string_view utf8);
  void setMouseToTouch(bool on) { mouseToTouch_ = on; }
  // Asked, with the pointer position, before a wheel turn becomes a pinch: true leaves the
  // wheel to the interface (a scroll view under the pointer) and makes no pinch.
  void setWheelTaker(std::function<bool(Vec2)> taker) { wheelTaker_ = std::move(taker); }
  bool mouseToTouch() const { return mouseToTouch_; }

  // Builds this frame's state from the queued events; `now` is unscaled time.
  void beginFrame(double now);

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& getTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }

  Vec2 mousePosition() const { return mouse_; }
  bool getMouseButton(int button) const;
  bool getMouseButtonDown(int button) const;
  bool getMouseButtonUp(int button) const;
  // "Mouse X", "Mouse Y", "Mouse ScrollWheel"; 0 for other names.
  float getAxis(std::string_view name) const;
  // "Fire1": the left mouse button, or a touch acting as it.
  bool getButton(std::string_view name) const;
  bool getButtonDown(std::string_view name) const;
  bool getButtonUp(std::string_view name) const;
  bool getKey(std::string_view key) const;
  bool getKeyDown(std::string_view key) const;
  bool getKeyUp(std::string_view key) const;
  // The text typed this frame, in order.
  const std::string& inputString() const { return inputString_; }

  // The pointer: the first finger while one touches, otherwise the mouse.
  Vec2 pointerPosition() const;

 private:
  struct Event {
    enum Kind { Touch, MouseMove, MouseButton, Wheel, Key, Text } kind = Touch;
    TouchPhase phase = TouchPhase::Began;
    int finger = 0;
    Vec2 position{0.0f};
    int button = 0;
    bool down = false;
    float amount = 0.0f;
    std::string key;  // also the typed text
  };
  struct Finger {
    Touch touch;
    double lastChange = 0.0;
    bool changedThisFrame = false;
  };
  struct LastTap {
    Vec2 position{0.0f};
    double endedAt = -1e9;
    int count = 0;
  };

  bool mustWait(const Event& e, const std::set<int>& phaseChanged) const;
  void applyTouch(const Event& e, double now, std::set<int>& phaseChanged);
  void emulateTouches(const Event& e, double now, std::set<int>& phaseChanged);
  void queueTouch(TouchPhase phase, int finger, Vec2 position);

  std::deque<Event> events_;
  std::map<int, Finger> fingers_;
  std::vector<Touch> touches_;
  LastTap lastTap_;
  Vec2 mouse_{0.0f};
  Vec2 mouseDelta_{0.0f};
  float wheel_ = 0.0f;
  bool buttons_[3] = {false, false, false};
  bool buttonsDown_[3] = {false, false, false};
  bool buttonsUp_[3] = {false, false, false};
  bool fire1Touch_ = false;
  bool fire1TouchDown_ = false;
  bool fire1TouchUp_ = false;
  std::set<std::string, std::less<>> keys_;
  std::set<std::string, std::less<>> keysDown_;
  std::set<std::string, std::less<>> keysUp_;
  std::string inputString_;
  std::function<bool(Vec2)> wheelTaker_;
  bool mouseToTouch_ = false;
};

}  // namespace anatome
