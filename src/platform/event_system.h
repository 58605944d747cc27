// The interface event system: pointer over interface elements, clicks, drags, typing.
#pragma once

namespace anatome {

class Runtime;

class EventSystem {
 public:
  explicit EventSystem(Runtime& runtime) : runtime_(runtime) {}
  // Runs in the pointer phase of the frame, before the pointer hooks of scene objects.
  void update() {}

 private:
  Runtime& runtime_;
};

}  // namespace anatome
