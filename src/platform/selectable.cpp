/*
 * Turns pointer input and bound calls into clicks and slider values. A press or drag on a slider
 * goes through follow, which maps the pointer's place to a value and passes it to setValue; that
 * constrains the value, stores it and fires the binding when it differs. Button clicks and pointer
 * moves are gated by isInteractable, while direct calls to setValue are not.
 */
#include "platform/selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/object.h"
#include "platform/rect_transform.h"

namespace anatome {

bool Selectable::isInteractable() const {
  return interactable && isActiveAndEnabled() && groupInteractable(gameObject());
}

void Button::describeOps(Ops<Button>& ops) {
  addSelectableOps(ops);
  ops.add("click", &Button::click);
}

void Button::click() {
  if (isInteractable()) gameObject().fire("click");
}

void Slider::initialise() { value_ = constrain(value_); }

void Slider::describe(FieldVisitor& v) {
  describeSelectable(v);
  v.field("minValue", minValue);
  v.field("maxValue", maxValue);
  v.field("value", value_);
  v.field("wholeNumbers", wholeNumbers);
  v.field("vertical", vertical);
}

void Slider::describeOps(Ops<Slider>& ops) {
  addSelectableOps(ops);
  ops.add("setValue", &Slider::setValue);
  ops.add("setValueWithoutNotify", &Slider::setValueWithoutNotify);
  ops.add("setRange", &Slider::setRange);
}

float Slider::constrain(float v) const {
  const float low = std::min(minValue, maxValue);
  const float high = std::max(minValue, maxValue);
  // NaN would pass through std::clamp unchanged, so every non-finite input, plus infinity too,
  // becomes the lower bound.
  if (!std::isfinite(v)) v = low;
  v = std::clamp(v, low, high);
  if (!wholeNumbers) return v;
  // The nearest whole number inside the range; a range without one keeps the bound.
  const float first = std::ceil(low);
  const float last = std::floor(high);
  // In a range of 0.5 to 2.5, 2.5 rounds to 3 and is clamped back to 2.
  return first <= last ? std::clamp(std::round(v), first, last) : v;
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  // Reversed bounds work as well: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
  return clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::setValue(float v) {
  const float before = value();
  value_ = constrain(v);
  if (value_ != before) gameObject().fire("valueChanged", value_);
}

void Slider::setValueWithoutNotify(float v) { value_ = constrain(v); }

void Slider::setRange(float min, float max) {
  minValue = min;
  maxValue = max;
  setValue(value_);
}

void Slider::follow(const PointerEventData& e) {
  if (!isInteractable()) return;
  const ScreenRect r = layoutRectOf(gameObject());
  const int axis = vertical ? 1 : 0;
  const float length = r.max[axis] - r.min[axis];
  // Written as a negation so that a NaN length is turned away along with an empty rectangle.
  if (!(length > 0.0f)) return;
  const float t = clamp01((e.position[axis] - r.min[axis]) / length);
  setValue(lerp(minValue, maxValue, t));
}

}  // namespace anatome
