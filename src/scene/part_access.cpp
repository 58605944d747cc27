/*
 * Gives the selection code checked access to parts, widgets and named objects, and the few ways of
 * putting a material on a part. Each lookup passes its pointer through present, so callers get a
 * usable reference or a scene error that names the missing piece. The show functions build on
 * those lookups: showOwnLook picks entry 0 and hands it to showShared.
 */
#include "scene/part_access.h"

#include "camera/smooth_orbit_viewchanger.h"
#include "platform/camera.h"
#include "platform/event_system.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scene_error.h"
#include "platform/text.h"
#include "scene/knowobjects.h"

namespace anatome {

namespace {

std::string quoted(const GameObject& o) { return "\"" + o.name() + "\""; }

}  // namespace

knowobjects& recordOf(GameObject& part) {
  return present(part.getComponent<knowobjects>(),
                 [&] { return "knowobjects on " + quoted(part); });
}

Renderer& rendererOf(GameObject& part) {
  return present(part.renderer(), [&] { return "renderer on " + quoted(part); });
}

Collider& colliderOf(GameObject& part) {
  return present(part.collider(), [&] { return "mesh collider on " + quoted(part); });
}

SmoothOrbitViewchanger& presetOf(GameObject& part) {
  return present(part.getComponent<SmoothOrbitViewchanger>(),
                 [&] { return "SmoothOrbitViewchanger on " + quoted(part); });
}

Material* materialOf(const knowobjects& record, size_t entry) {
  // A part with fewer materials cannot take that look; the step stops as a scene error
  // instead of reading past the list.
  Material* m = entry < record.materials.size() ? record.materials[entry] : nullptr;
  return &present(m, [&] {
    return "materials entry " + std::to_string(entry) + " of " + quoted(record.gameObject());
  });
}

const std::string& descriptionOf(const knowobjects& record) {
  // Static, so the returned reference stays valid after the call when the part has no description.
  static const std::string none;
  return record.objectinfo.empty() ? none : record.objectinfo.front();
}

void showShared(GameObject& part, Material* m) {
  Renderer& r = rendererOf(part);
  r.enabled = true;
  r.setSharedMaterial(m);
}

// The material is resolved before the renderer is touched, so a part without entry 0 raises the
// error with its look unchanged.
void showOwnLook(GameObject& part) { showShared(part, materialOf(recordOf(part), 0)); }

// Does not enable the renderer, unlike showShared; a caller that needs the part drawn must see to
// that itself.
void showInstance(GameObject& part, const Material* m) { rendererOf(part).setMaterial(m); }

Text& textOn(GameObject* holder, std::string_view what) {
  // Must come first, since the next line dereferences holder.
  present(holder, [&] { return std::string(what); });
  return present(holder->getComponent<Text>(), [&] { return "Text on " + quoted(*holder); });
}

GameObject& requireObject(const Scene& scene, std::string_view name) {
  return present(scene.find(name), [&] { return "object \"" + std::string(name) + "\""; });
}

Text& namedText(const Scene& scene, std::string_view name) {
  return textOn(&requireObject(scene, name), name);
}

bool rayHitsCollider(Runtime& runtime, Vec2 screen) {
  const Camera& camera = present(Camera::main(*runtime.scene()), "main camera");
  // Required by the raycast call but not read afterwards; only the yes or no is returned.
  RaycastHit hit;
  return runtime.physics().raycast(camera.screenPointToRay(screen), hit);
}

bool pointerOverInterface(Runtime& runtime, Vec2 screen) {
  return !runtime.eventSystem().raycastAll(screen).empty();
}

}  // namespace anatome
