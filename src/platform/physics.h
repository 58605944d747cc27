// Physics queries against the colliders of the current scene.
#pragma once

namespace anatome {

class Runtime;

class Physics {
 public:
  explicit Physics(Runtime& runtime) : runtime_(runtime) {}
  // Pointer hooks of scene objects, through picking from the main camera.
  void dispatchPointerHooks() {}

 private:
  Runtime& runtime_;
};

}  // namespace anatome
