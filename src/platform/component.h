// The component base class: the hooks the runtime calls, enabling, and timed sequences.
//
// Hook contracts (all on the main thread, in the frame order of Runtime::frame):
//  - initialise: once, in the first frame in which the component is enabled and its object
//    is active in the hierarchy; before any tick of that frame.
//  - tick / lateTick: every frame while enabled and active; lateTick after every tick.
//  - pointerPressed / pointerDragged / pointerHover / pointerLeft: the pointer over the
//    object's collider (dispatched after the interface's own event handling).
//  - drawOverlay: during the immediate-mode overlay pass.
//  - afterRender: after the camera on the same object has rendered.
//  - quitting: once when the application ends.
// A hook must not destroy the scene; objects it destroys go away at the end of the frame.
// A component that does not override tick or lateTick costs nothing per frame.
#pragma once

#include <string>
#include <string_view>

#include "platform/reflection.h"
#include "platform/sequence.h"

namespace anatome {

class GameObject;
class Scene;
class Runtime;
struct ComponentTypeInfo;

enum Hook : unsigned {
  kHookTick = 1u << 0,
  kHookLateTick = 1u << 1,
  kHookPointer = 1u << 2,
  kHookOverlay = 1u << 3,
  kHookAfterRender = 1u << 4,
  kHookQuitting = 1u << 5,
};

class Component {
 public:
  virtual ~Component();
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual void initialise() {}
  virtual void tick() {}
  virtual void lateTick() {}
  virtual void pointerPressed() {}
  virtual void pointerDragged() {}
  virtual void pointerHover() {}
  virtual void pointerLeft() {}
  virtual void drawOverlay() {}
  virtual void afterRender() {}
  virtual void quitting() {}

  // The fields of the component, by their scene names.
  virtual void describe(FieldVisitor&) {}

  GameObject& gameObject() const { return *object_; }
  Scene& scene() const;
  Runtime& runtime() const;
  const ComponentTypeInfo& type() const { return *type_; }
  std::string_view typeName() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool initialised() const { return initialised_; }

  // Timed sequences owned by this component. The first step runs at once, up to the
  // first wait. They end when they run out, are stopped, or this component goes away.
  void startSequence(std::string name, Sequence sequence);
  void stopSequence(std::string_view name);
  void stopAllSequences();
  bool sequenceRunning(std::string_view name) const;

  // Writes a line to the runtime log.
  void log(std::string_view line) const;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* object_ = nullptr;
  const ComponentTypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool initialised_ = false;
};

}  // namespace anatome
