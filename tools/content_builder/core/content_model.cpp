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

glm::vec3 modelToScene(const glm::vec3& p) { return {-p.x, p.y, p.z}; }

void finishModel(Model& model) {
  parallelFor(model.parts.size(), [&](size_t i) {
    Part& part = model.parts[i];
    mirrorX(part.mesh);
    finishMesh(part.mesh, part.triangleBudget);
    const Bounds bounds = meshBounds(part.mesh);
    part.origin = bounds.center();
    translateMesh(part.mesh, -part.origin);
    if (!part.viewSet) part.view = frameBounds(bounds);
  });
}

}  // namespace anatome::content
