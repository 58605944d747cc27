// The anchored rectangle of an interface element: anchors as fractions of the parent's
// rectangle, a pivot, an offset and a size delta in canvas units, resolved to a screen
// rectangle in pixels (origin at the bottom left).
//
// A second layout for wide screens (wider than tall: landscape phones, desktop windows):
// with `useWide`, the anchors and the size delta are `wideAnchorMin`, `wideAnchorMax` and
// `wideSizeDelta` there. The pivot and the anchored position stay shared, so animations
// that move an element keep working in both layouts.
#pragma once

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

struct ScreenRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};

  Vec2 size() const { return max - min; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 center() const { return (min + max) * 0.5f; }
  // Edges included, so that neighbouring elements both see a pointer on their border.
  bool contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  ScreenRect intersect(const ScreenRect& o) const;
  bool operator==(const ScreenRect&) const = default;
};

class RectTransform : public Component {
 public:
  static constexpr const char* kTypeName = "RectTransform";

  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.0f};  // pivot offset from the anchors' reference point
  Vec2 sizeDelta{100.0f};       // size beyond the anchors' span
  bool useWide = false;
  Vec2 wideAnchorMin{0.5f};
  Vec2 wideAnchorMax{0.5f};
  Vec2 wideSizeDelta{100.0f};

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<RectTransform>& ops);

  // The rectangle in pixels, inside the parent chain's rectangles up to the canvas.
  ScreenRect rect() const;
  // The rectangle inside `parent` (pixels) with `scale` pixels per canvas unit.
  ScreenRect resolve(const ScreenRect& parent, float scale) const;

  void setAnchoredPosition(float x, float y) { anchoredPosition = {x, y}; }
  void setSizeDelta(float width, float height) { sizeDelta = {width, height}; }
  void setAnchors(float minX, float minY, float maxX, float maxY);
};

// The rectangle children of `object` lay out in: its RectTransform's, a root canvas's
// (the screen), or that of the nearest ancestor that has one; the screen at the top.
ScreenRect layoutRectOf(const GameObject& object);

}  // namespace anatome
