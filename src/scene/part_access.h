// Access to the slots every part must have (renderer, mesh collider, part record, view
// preset) and to the named objects and widgets the selection code writes into. A slot or
// object that is missing is a scene error naming what is missing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/scene_error.h"

namespace anatome {

class Runtime;
class SmoothOrbitViewchanger;
class Text;
class knowobjects;
struct Material;

// `*value`; when it is null, the scene error "missing " + what (a text, or a function
// that makes it). The message is only built on failure: these checks run for every part
// of every walk over the model.
template <class T, class What>
T& present(T* value, What&& what) {
  if (value != nullptr) return *value;
  if constexpr (std::is_invocable_v<What>) {
    throw SceneError("missing " + std::string(what()));
  } else {
    throw SceneError("missing " + std::string(what));
  }
}

knowobjects& recordOf(GameObject& part);
Renderer& rendererOf(GameObject& part);
Collider& colliderOf(GameObject& part);
SmoothOrbitViewchanger& presetOf(GameObject& part);
// Entry `entry` of the part's materials (0 own, 1 X-ray).
Material* materialOf(const knowobjects& record, size_t entry);
// Entry 0 of the part's description; empty when the part has none.
const std::string& descriptionOf(const knowobjects& record);

// Enables the renderer and shows `m` as the shared material.
void showShared(GameObject& part, Material* m);
// Enables the renderer and shows the part's own material (entry 0) as shared.
void showOwnLook(GameObject& part);
// Shows `m` through the renderer's own per-object copy.
void showInstance(GameObject& part, const Material* m);

// The text widget on `holder`; `what` names the reference in the error.
Text& textOn(GameObject* holder, std::string_view what);
// The active object of that exact name.
GameObject& requireObject(const Scene& scene, std::string_view name);
// The text widget on the active object of that exact name.
Text& namedText(const Scene& scene, std::string_view name);

// The component of class T on `holder`, which `what` names.
template <class T>
T& componentOn(GameObject* holder, std::string_view what) {
  present(holder, [&] { return std::string(what); });
  return present(holder->getComponent<T>(),
                 [&] { return std::string(T::kTypeName) + " on \"" + holder->name() + "\""; });
}

// The component of class T on the active object of that exact name.
template <class T>
T& componentOnNamed(const Scene& scene, std::string_view name) {
  GameObject* holder = scene.find(name);
  present(holder, [&] { return "object \"" + std::string(name) + "\""; });
  return componentOn<T>(holder, name);
}

// Whether the ray from the main camera through `screen` hits a collider. No main camera
// is a scene error.
bool rayHitsCollider(Runtime& runtime, Vec2 screen);
// Whether any interface element lies under `screen`.
bool pointerOverInterface(Runtime& runtime, Vec2 screen);

}  // namespace anatome
