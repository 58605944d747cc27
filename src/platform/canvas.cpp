/*
 * Works out the pixel size of a canvas unit, which canvases are roots and in what order they draw,
 * and the combined effect of the groups above an object. The look-ups walk the parent links on
 * each call and store nothing, so a new parent or a changed field counts from the next call.
 */
#include "platform/canvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/runtime.h"
#include "platform/scene.h"

namespace anatome {

void Canvas::initialise() {
  const bool reference = referenceResolution.x > 0.0f && referenceResolution.y > 0.0f;
  // The negated test also catches NaN. With a reference resolution set, scaleFactor matters only
  // while the screen has no size, so it is not reported then.
  if (!reference && !(scaleFactor > 0.0f)) {
    log(fmt::format("Canvas on \"{}\": scaleFactor must be above 0, not {}; using 1",
                    gameObject().path(), scaleFactor));
  }
}

void Canvas::describe(FieldVisitor& v) {
  v.field("sortOrder", sortOrder);
  v.field("scaleFactor", scaleFactor);
  v.field("referenceResolution", referenceResolution);
  v.field("matchWidthOrHeight", matchWidthOrHeight);
}

void Canvas::describeOps(Ops<Canvas>& ops) { ops.add("setSortOrder", &Canvas::setSortOrder); }

float Canvas::scale() const {
  const Vec2 screen = runtime().screenSize();
  if (referenceResolution.x > 0.0f && referenceResolution.y > 0.0f && screen.x > 0.0f &&
      screen.y > 0.0f) {
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms makes doubling and halving cancel out: ratios of 2 and 0.5 at match 0.5
    // give 1, where a plain average would give 1.25.
    return std::exp2(lerp(logWidth, logHeight, clamp01(matchWidthOrHeight)));
  }
  return scaleFactor > 0.0f ? scaleFactor : 1.0f;
}

ScreenRect Canvas::rect() const { return {Vec2(0.0f), runtime().screenSize()}; }

bool Canvas::isRoot() const {
  // Ignores whether the canvas above is enabled, so one nested under a disabled canvas is still no
  // root and rootsInDrawOrder() leaves it out.
  for (const GameObject* o = gameObject().parent(); o != nullptr; o = o->parent()) {
    if (exactComponent<Canvas>(*o) != nullptr) return false;
  }
  return true;
}

std::vector<Canvas*> Canvas::rootsInDrawOrder(const Scene& scene) {
  std::vector<Canvas*> roots;
  for (Component* component : scene.componentsOf(typeInfoOf<Canvas>())) {
    auto* c = static_cast<Canvas*>(component);
    if (c->gameObject().activeInHierarchy() && c->enabled() && c->isRoot()) roots.push_back(c);
  }
  // Must be stable: equal sortOrder values keep the order of the scene's list.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return roots;
}

void CanvasGroup::describe(FieldVisitor& v) {
  v.field("alpha", alpha);
  v.field("interactable", interactable);
  v.field("blocksRaycasts", blocksRaycasts);
}

void CanvasGroup::describeOps(Ops<CanvasGroup>& ops) {
  ops.add("setAlpha", &CanvasGroup::setAlpha);
  ops.add("setInteractable", &CanvasGroup::setInteractable);
  ops.add("setBlocksRaycasts", &CanvasGroup::setBlocksRaycasts);
}

Canvas* rootCanvasOf(const GameObject& object) {
  Canvas* root = nullptr;
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    // No early exit, as the last canvas met on the way up is the outermost.
    if (Canvas* c = exactComponent<Canvas>(*o)) root = c;
  }
  return root;
}

float canvasScaleOf(const GameObject& object) {
  const Canvas* c = rootCanvasOf(object);
  return c ? c->scale() : 1.0f;
}

float groupAlpha(const GameObject& object) {
  float alpha = 1.0f;
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    const CanvasGroup* g = exactComponent<CanvasGroup>(*o);
    // Each factor is clamped by itself, so an alpha of 2 on a child cannot cancel a parent's 0.5.
    if (g != nullptr && g->enabled()) alpha *= clamp01(g->alpha);
  }
  return alpha;
}

bool groupInteractable(const GameObject& object) {
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    const CanvasGroup* g = exactComponent<CanvasGroup>(*o);
    // One such group settles it; an interactable group further down cannot turn its subtree back
    // on.
    if (g != nullptr && g->enabled() && !g->interactable) return false;
  }
  return true;
}

}  // namespace anatome
