// Roots of interface trees (Canvas) and group settings for a subtree (CanvasGroup), with
// the look-ups that widgets and the event system make along the parent chain.
//
// A canvas covers the screen. Its scale (pixels per canvas unit) is `scaleFactor`, or,
// with a reference resolution, the screen-to-reference ratio blended between width
// (match 0) and height (match 1) in log space, as the usual "scale with screen size".
// Root canvases draw in `sortOrder`, ties in object creation order; a canvas inside another is
// part of its parent's tree and draws in hierarchy order there.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/rect_transform.h"

namespace anatome {

class Canvas : public Component {
 public:
  static constexpr const char* kTypeName = "Canvas";

  int sortOrder = 0;
  float scaleFactor = 1.0f;
  Vec2 referenceResolution{0.0f};  // zero: use scaleFactor
  float matchWidthOrHeight = 0.0f;

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<Canvas>& ops);

  // Pixels per canvas unit.
  float scale() const;
  // The whole screen, in pixels.
  ScreenRect rect() const;
  // No canvas above it.
  bool isRoot() const;
  void setSortOrder(int order) { sortOrder = order; }

  // The root canvases of `scene` that are active and enabled, bottom first.
  static std::vector<Canvas*> rootsInDrawOrder(const Scene& scene);
};

class CanvasGroup : public Component {
 public:
  static constexpr const char* kTypeName = "CanvasGroup";

  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<CanvasGroup>& ops);

  void setAlpha(float a) { alpha = a; }
  void setInteractable(bool on) { interactable = on; }
  void setBlocksRaycasts(bool on) { blocksRaycasts = on; }
};

// The component of exactly class T on `object` (no subclasses), or null; cheaper than
// getComponent<T> on walks over many objects.
template <class T>
T* exactComponent(const GameObject& object);

// The outermost canvas among `object` and its ancestors, or null outside any canvas.
Canvas* rootCanvasOf(const GameObject& object);
// Pixels per canvas unit for `object`: its root canvas's scale, 1 outside a canvas.
float canvasScaleOf(const GameObject& object);
// The product of the enabled groups' alphas on `object` and its ancestors, in [0, 1].
float groupAlpha(const GameObject& object);
// False when an enabled group on `object` or an ancestor is not interactable.
bool groupInteractable(const GameObject& object);

template <class T>
T* exactComponent(const GameObject& object) {
  const ComponentTypeInfo* type = &typeInfoOf<T>();
  for (const auto& c : object.components()) {
    if (&c->type() == type) return static_cast<T*>(c.get());
  }
  return nullptr;
}

}  // namespace anatome
