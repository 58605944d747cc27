#include "core/content_model.h"

#include <algorithm>
#include <cmath>

#include "core/parallel.h"
#include "core/simplify.h"

namespace anatome::content {

Group* Model::findGroup(const std::string& name) {
  for (auto& g : groups)
    if (g.name == name) return &g;
  return nullptr;
}

const Part* Model::findPart(const std::string& name) const {
  for (const auto& p : parts)
    if (p.name == name) return &p;
  return nullptr;
}

Group& Model::group(const std::string& name, const std::string& parent, const std::string& system) {
  if (Group* existing = findGroup(name)) return *existing;
  groups.push_back({name, parent, system, true});
  return groups.back();
}

void Model::addMaterial(const MaterialDef& material) {
  for (const auto& m : materials)
    if (m.key == material.key) return;
  materials.push_back(material);
}

ViewPreset frameBounds(const Bounds& bounds, float yawDegrees) {
  ViewPreset view;
  view.rotation = glm::vec3(8.0f, yawDegrees, 0.0f);
  // Orthographic half height: the larger of half the height and half the width (the screen
  // is portrait, so width counts a little more), with a margin; never closer than 6 cm.
  const glm::vec3 size = bounds.size();
  const float across = std::max(size.x, size.z);
  view.distance = std::max(0.06f, 0.65f * std::max(size.y, across * 1.4f));
  view.pan = glm::vec2(0.0f);
  return view;
}

ViewPreset framePart(const Bounds& bounds) {
  ViewPreset view;
  view.rotation = glm::vec3(8.0f, 0.0f, 0.0f);
  // A selected part shares a portrait screen with the top bar (its top 7.5 %) and the
  // information panel (its lower 28 %): it is fitted into 85 % of the 64 % left between
  // them, and of the screen's 9:16 width, and the view pans down by a fifth of the half
  // height so the part sits in the middle of that free band. Never closer than 1.5 cm.
  const glm::vec3 size = bounds.size();
  const float across = std::max(size.x, size.z);
  view.distance = std::max(0.015f, std::max(0.92f * size.y, 1.05f * across));
  view.pan = glm::vec2(0.0f, -0.2f * view.distance);
  return view;
}

glm::vec3 modelToScene(const glm::vec3& p) { return {-p.x, p.y, p.z}; }

void finishModel(Model& model) {
  parallelFor(model.parts.size(), [&](size_t i) {
    Part& part = model.parts[i];
    mirrorX(part.mesh);
    finishMesh(part.mesh, part.triangleBudget);
    const Bounds bounds = meshBounds(part.mesh);
    part.origin = bounds.center();
    translateMesh(part.mesh, -part.origin);
    if (!part.viewSet) part.view = framePart(bounds);
  });
}

}  // namespace anatome::content
