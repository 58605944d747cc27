// Writes a model as a scene fragment: the materials and objects a scene file includes to
// place the generated content (see docs/scene-format.md, "include").
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/content_model.h"

namespace anatome::content {

// Models are built in metres; scenes measure in tenths of a metre, the scale the orbit
// camera's pinch range (orthographic sizes 0.7 to 18) and its pan speeds are made for: the
// whole body is some 17 units tall and a heart's view about 1.2. Each model's root carries
// this scale, and every world-space number written for the scene (a root's position, a
// view's zoom and pan) is multiplied by it.
constexpr float kSceneUnitsPerMetre = 10.0f;

struct FragmentOptions {
  // Asset reference of the model's glb as scene files write it, e.g. "content:body_male.glb".
  std::string gltf;
  // Prefix for object and material ids, keeping ids of several fragments apart.
  std::string idPrefix;
  // Ids of objects of the including scene that part records refer to; left out when empty.
  std::string gameId;          // "Game"
  std::string cameraSystemId;  // "CameraSystem"
  std::string contentId;       // "Content" (description text widget)
  std::string parentLabelId;   // the info panel's parent label widget
  // Id of the object the model's root is parented to; empty for a scene root.
  std::string parentId;
  bool active = true;          // the root's active flag
};

// The fragment as JSON text (stable key order, two-space indent).
std::string sceneFragmentJson(const Model& model, const FragmentOptions& options);

// A view preset as the fields of a SmoothOrbitViewchanger, in scene units.
nlohmann::ordered_json presetFields(const ViewPreset& view);

// A model-space point (metres) as a scene position.
nlohmann::ordered_json scenePosition(const glm::vec3& metres);

// Object id of a part or group name under `prefix` (lower-case, non-alphanumerics as '_').
std::string objectId(const std::string& prefix, const std::string& name);

}  // namespace anatome::content
