// What the event system tells interface components about a pointer, and the handler
// interfaces a component derives from (besides Component) to receive those events.
// The event system finds a handler by walking up from the element under the pointer to
// the first object with an enabled component of the interface, then calls every enabled
// component of that interface on that object.
#pragma once

#include "platform/math.h"

namespace anatome {

class GameObject;

struct PointerEventData {
  int pointerId = -1;             // -1 the mouse, otherwise the finger id
  Vec2 position{0.0f};            // pixels, origin at the bottom left
  Vec2 delta{0.0f};               // pixels moved since the previous event of this pointer
  Vec2 pressPosition{0.0f};       // where the press began
  GameObject* pressed = nullptr;  // the element hit by the press
  GameObject* current = nullptr;  // the element under the pointer now, or null
  bool dragging = false;
};

// Whether an element stops the pointer (and so counts as "pointer over the interface").
class RaycastTarget {
 public:
  virtual ~RaycastTarget() = default;
  virtual bool blocksPointer() const = 0;
};

class PressHandler {
 public:
  virtual ~PressHandler() = default;
  virtual void pointerDown(const PointerEventData&) = 0;
  // The press ends (released or cancelled), wherever the pointer is by then.
  virtual void pointerUp(const PointerEventData&) {}
};

// A press and release over the same handler without a drag in between.
class ClickHandler {
 public:
  virtual ~ClickHandler() = default;
  virtual void pointerClick(const PointerEventData&) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void beginDrag(const PointerEventData&) {}
  virtual void drag(const PointerEventData&) = 0;
  virtual void endDrag(const PointerEventData&) {}
  // False for controls that follow the pointer from its first pixel of movement (sliders);
  // the others start dragging once the pointer leaves EventSystem::kDragThreshold.
  virtual bool useDragThreshold() const { return true; }
};

// The mouse wheel turned while the pointer is over the handler's element.
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  // `notches`: positive when the wheel turns away from the user (towards the top).
  virtual void scroll(const PointerEventData&, float notches) = 0;
};

}  // namespace anatome
