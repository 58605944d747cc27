/*
 * Computes pixel rectangles by recursing up the object tree. rect() asks layoutRectOf() for the
 * parent's rectangle, which calls rect() on the nearest ancestor with a RectTransform, until a
 * root canvas or the top of the tree yields the screen. Nothing is cached here, so each call
 * follows the current fields and screen size.
 */
#include "platform/rect_transform.h"

#include "platform/canvas.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace anatome {

ScreenRect ScreenRect::intersect(const ScreenRect& o) const {
  ScreenRect r{glm::max(min, o.min), glm::min(max, o.max)};
  r.max = glm::max(r.max, r.min);  // empty, not inverted, when they do not overlap
  return r;
}

void RectTransform::describe(FieldVisitor& v) {
  v.field("anchorMin", anchorMin);
  v.field("anchorMax", anchorMax);
  v.field("pivot", pivot);
  v.field("anchoredPosition", anchoredPosition);
  v.field("sizeDelta", sizeDelta);
  v.field("useWide", useWide);
  v.field("wideAnchorMin", wideAnchorMin);
  v.field("wideAnchorMax", wideAnchorMax);
  v.field("wideSizeDelta", wideSizeDelta);
}

void RectTransform::describeOps(Ops<RectTransform>& ops) {
  ops.add("setAnchoredPosition", &RectTransform::setAnchoredPosition);
  ops.add("setSizeDelta", &RectTransform::setSizeDelta);
  ops.add("setAnchors", &RectTransform::setAnchors);
}

void RectTransform::setAnchors(float minX, float minY, float maxX, float maxY) {
  anchorMin = {minX, minY};
  anchorMax = {maxX, maxY};
}

// On one axis, take a parent from 0 to 1000, both anchors and the pivot at 0.5, sizeDelta 100,
// anchoredPosition 20 and scale 2. The anchors meet at 500, the size is 200, the pivot lands at
// 540, and the result runs from 440 to 640.
ScreenRect RectTransform::resolve(const ScreenRect& parent, float scale) const {
  const Vec2 screen = gameObject().scene().runtime().screenSize();
  // A square screen counts as not wide and keeps the normal layout.
  const bool wide = useWide && screen.x > screen.y;
  const Vec2 low = parent.min + parent.size() * (wide ? wideAnchorMin : anchorMin);
  const Vec2 high = parent.min + parent.size() * (wide ? wideAnchorMax : anchorMax);
  const Vec2 size = (high - low) + (wide ? wideSizeDelta : sizeDelta) * scale;
  const Vec2 reference = low + (high - low) * pivot;
  const Vec2 pivotAt = reference + anchoredPosition * scale;
  const Vec2 min = pivotAt - size * pivot;
  return {min, min + size};
}

namespace {

ScreenRect screenOf(const GameObject& object) {
  return {Vec2(0.0f), object.scene().runtime().screenSize()};
}

// A nested canvas is not a root, so its object is laid out by its own RectTransform like other
// elements.
bool isRootCanvasObject(const GameObject& object) {
  const Canvas* c = exactComponent<Canvas>(object);
  return c != nullptr && c->isRoot();
}

}  // namespace

ScreenRect RectTransform::rect() const {
  const GameObject& self = gameObject();
  // A root canvas covers the screen whatever its own rectangle says.
  if (isRootCanvasObject(self)) return screenOf(self);
  const ScreenRect parent = self.parent() ? layoutRectOf(*self.parent()) : screenOf(self);
  return resolve(parent, canvasScaleOf(self));
}

ScreenRect layoutRectOf(const GameObject& object) {
  if (isRootCanvasObject(object)) return screenOf(object);
  if (const RectTransform* r = exactComponent<RectTransform>(object)) return r->rect();
  return object.parent() ? layoutRectOf(*object.parent()) : screenOf(object);
}

}  // namespace anatome
