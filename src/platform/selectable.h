// Controls the pointer operates: the Selectable base (interactable, counts as a raycast
// target by itself), Button and Slider. InputField is in input_field.h.
//
// Button: a click (press and release over it, no drag) fires the object's "click"
// bindings. Slider: a press sets the value from the pointer's place along the slider's
// rectangle and a drag follows it; every change fires "valueChanged" with the value.
#pragma once

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/pointer_events.h"

namespace anatome {

class Selectable : public Component, public RaycastTarget {
 public:
  bool interactable = true;

  bool blocksPointer() const override { return true; }
  // Interactable, enabled, active, and not inside a non-interactable group.
  bool isInteractable() const;
  void setInteractable(bool on) { interactable = on; }

 protected:
  void describeSelectable(FieldVisitor& v) { v.field("interactable", interactable); }
  template <class T>
  static void addSelectableOps(Ops<T>& ops) {
    ops.add("setInteractable", static_cast<void (T::*)(bool)>(&Selectable::setInteractable));
  }
};

class Button : public Selectable, public ClickHandler {
 public:
  static constexpr const char* kTypeName = "Button";

  void describe(FieldVisitor& v) override { describeSelectable(v); }
  static void describeOps(Ops<Button>& ops);

  void pointerClick(const PointerEventData&) override { click(); }
  // Fires the "click" bindings when the button is interactable.
  void click();
};

class Slider : public Selectable, public PressHandler, public DragHandler {
 public:
  static constexpr const char* kTypeName = "Slider";

  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool vertical = false;  // bottom to top instead of left to right

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<Slider>& ops);

  // Always within [minValue, maxValue] (either order), whole when wholeNumbers is on.
  float value() const { return constrain(value_); }
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  // Stores the constrained value; fires "valueChanged" when the value changed.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  void setRange(float min, float max);

  void pointerDown(const PointerEventData& e) override { follow(e); }
  void drag(const PointerEventData& e) override { follow(e); }
  bool useDragThreshold() const override { return false; }

 private:
  float constrain(float v) const;
  void follow(const PointerEventData& e);

  float value_ = 0.0f;
};

}  // namespace anatome
