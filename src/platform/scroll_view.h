// The ScrollView widget: a content rectangle moved inside a viewport by dragging, with
// inertia after release. Movement is clamped: the content never leaves the viewport's
// edges, and an axis along which the content fits the viewport does not move.
// Elements under the scroll view only take the pointer inside the viewport.
//
// normalizedPosition: per axis, 0 with the content's left (bottom) edge at the viewport's,
// 1 with its right (top) edge at the viewport's. At initialise the content moves to it
// (the default shows the top left).
#pragma once

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"
#include "platform/pointer_events.h"
#include "platform/rect_transform.h"

namespace anatome {

class ScrollView : public Component,
                   public RaycastTarget,
                   public DragHandler,
                   public ScrollHandler {
 public:
  static constexpr const char* kTypeName = "ScrollView";

  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // the scroll view's own rectangle when not set
  bool horizontal = true;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the velocity left after one second
  Vec2 normalizedPosition{0.0f, 1.0f};
  Vec2 velocity{0.0f};  // canvas units per second

  void initialise() override;
  void tick() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<ScrollView>& ops);

  bool blocksPointer() const override { return true; }
  void beginDrag(const PointerEventData& e) override;
  void drag(const PointerEventData& e) override;
  void endDrag(const PointerEventData& e) override;
  // One wheel notch moves the content kWheelStep canvas units (vertically, or horizontally
  // when the view scrolls only that way); a turn away from the user shows what lies above.
  void scroll(const PointerEventData& e, float notches) override;
  static constexpr float kWheelStep = 60.0f;

  void setNormalizedPosition(float x, float y);
  ScreenRect viewRect() const;
  bool dragging() const { return dragging_; }

 private:
  // Moves the content's anchored position towards `target`, clamped; returns the move.
  Vec2 moveContent(Vec2 target);
  void syncNormalized();

  bool dragging_ = false;
  Vec2 pointerStart_{0.0f};
  Vec2 contentStart_{0.0f};
  Vec2 dragMoved_{0.0f};  // content moved by drags since the last tick
};

}  // namespace anatome
