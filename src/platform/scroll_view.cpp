/*
 * Scrolls a content rectangle inside a view rectangle by dragging, wheel, inertia or a direct
 * call. Each of these routes computes a wanted anchored position and hands it to moveContent,
 * which limits it to the scrollable range and refreshes normalizedPosition. Drag events add up the
 * movement achieved, and tick turns that sum into a velocity. After release, tick keeps moving the
 * content with that velocity until it decays or meets an edge.
 */
#include "platform/scroll_view.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/canvas.h"
#include "platform/object.h"
#include "platform/runtime.h"

namespace anatome {

namespace {

// Below this speed (canvas units per second) inertia stops.
constexpr float kRestSpeed = 1.0f;

}  // namespace

void ScrollView::initialise() {
  if (content == nullptr) {
    log(fmt::format("ScrollView on \"{}\": no content set; it will not scroll",
                    gameObject().path()));
    return;
  }
  setNormalizedPosition(normalizedPosition.x, normalizedPosition.y);
}

void ScrollView::describe(FieldVisitor& v) {
  v.field("content", content);
  v.field("viewport", viewport);
  v.field("horizontal", horizontal);
  v.field("vertical", vertical);
  v.field("inertia", inertia);
  v.field("decelerationRate", decelerationRate);
  v.field("normalizedPosition", normalizedPosition);
  v.field("velocity", velocity);
}

void ScrollView::describeOps(Ops<ScrollView>& ops) {
  ops.add("setNormalizedPosition", &ScrollView::setNormalizedPosition);
}

ScreenRect ScrollView::viewRect() const {
  return viewport != nullptr ? viewport->rect() : layoutRectOf(gameObject());
}

// Takes a target in canvas units but clamps in the units of the rects, hence the multiply and
// divide by scale. Returns the move really made, which callers compare with what they asked for.
// With view.min 0, view size 100 and content size 300, spare is 200 and min stays within -200 to
// 0. An axis that is disabled or has nothing spare does not move.
Vec2 ScrollView::moveContent(Vec2 target) {
  const ScreenRect view = viewRect();
  const ScreenRect now = content->rect();
  const float scale = canvasScaleOf(gameObject());
  Vec2 min = now.min + (target - content->anchoredPosition) * scale;
  const bool axes[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    const float spare = now.size()[a] - view.size()[a];
    if (!axes[a] || spare <= 0.0f)
      min[a] = now.min[a];
    else
      min[a] = std::clamp(min[a], view.min[a] - spare, view.min[a]);
  }
  const Vec2 move = (min - now.min) / scale;
  content->anchoredPosition += move;
  syncNormalized();
  return move;
}

void ScrollView::syncNormalized() {
  const ScreenRect view = viewRect();
  const ScreenRect c = content->rect();
  for (int a = 0; a < 2; ++a) {
    const float spare = c.size()[a] - view.size()[a];
    normalizedPosition[a] = spare > 0.0f ? clamp01((view.min[a] - c.min[a]) / spare) : 0.0f;
  }
}

void ScrollView::setNormalizedPosition(float x, float y) {
  if (content == nullptr) return;
  const ScreenRect view = viewRect();
  const ScreenRect c = content->rect();
  const Vec2 n(clamp01(x), clamp01(y));
  // 0 aligns the minimum edges and 1 the maximum edges; with 200 spare, 0.5 puts the content's
  // minimum 100 before the view's.
  const Vec2 min = view.min - n * (c.size() - view.size());
  moveContent(content->anchoredPosition + (min - c.min) / canvasScaleOf(gameObject()));
  velocity = Vec2(0.0f);
}

void ScrollView::tick() {
  if (content == nullptr) return;
  const float dt = static_cast<float>(runtime().time().unscaledDeltaTime);
  if (dragging_) {
    // Frames in which the pointer holds still count too, so a stop before release does
    // not fling.
    if (dt > 0.0f) velocity = glm::mix(velocity, dragMoved_ / dt, std::min(1.0f, dt * 10.0f));
    dragMoved_ = Vec2(0.0f);
    return;
  }
  if (!inertia || velocity == Vec2(0.0f) || !(dt > 0.0f)) {
    // Keeps normalizedPosition current while idle, even if the content or view was moved or
    // resized elsewhere.
    syncNormalized();
    return;
  }
  const Vec2 wanted = velocity * dt;
  const Vec2 moved = moveContent(content->anchoredPosition + wanted);
  for (int a = 0; a < 2; ++a) {
    if (std::abs(moved[a] - wanted[a]) > 1e-4f) velocity[a] = 0.0f;  // ran into an edge
  }
  // The rate is the share of speed left after one second, whatever the frame rate: 0.25 over 0.5 s
  // halves it.
  velocity *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
  if (glm::length(velocity) < kRestSpeed) velocity = Vec2(0.0f);
}

void ScrollView::beginDrag(const PointerEventData& e) {
  if (content == nullptr) return;
  dragging_ = true;
  velocity = Vec2(0.0f);
  dragMoved_ = Vec2(0.0f);
  pointerStart_ = e.position;
  contentStart_ = content->anchoredPosition;
}

void ScrollView::drag(const PointerEventData& e) {
  if (content == nullptr || !dragging_) return;
  const float scale = canvasScaleOf(gameObject());
  // Measured from the drag's start, so clamped or rounded steps do not accumulate as drift.
  dragMoved_ += moveContent(contentStart_ + (e.position - pointerStart_) / scale);
}

void ScrollView::endDrag(const PointerEventData&) {
  dragging_ = false;
  if (!inertia) velocity = Vec2(0.0f);
}

void ScrollView::scroll(const PointerEventData&, float notches) {
  if (content == nullptr || dragging_) return;
  const float step = -notches * kWheelStep;
  const Vec2 move = vertical ? Vec2(0.0f, step) : horizontal ? Vec2(-step, 0.0f) : Vec2(0.0f);
  velocity = Vec2(0.0f);
  moveContent(content->anchoredPosition + move);
}

}  // namespace anatome
