// Writes a model as a scene fragment: the materials and objects a scene file includes to
// place the generated content (see docs/scene-format.md, "include").
#pragma once

#include <string>

#include "core/content_model.h"

namespace anatome::content {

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

// Object id of a part or group name under `prefix` (lower-case, non-alphanumerics as '_').
std::string objectId(const std::string& prefix, const std::string& name);

}  // namespace anatome::content
