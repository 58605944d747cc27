#include "shell/material_effects.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/mesh.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "scene/part_access.h"

namespace anatome {

namespace {

constexpr Color kHoverRed{1.0f, 0.0f, 0.0f, 1.0f};

Renderer& ownRenderer(Component& c) {
  return present(c.gameObject().renderer(),
                 [&] { return "renderer on \"" + c.gameObject().name() + "\""; });
}

Renderer& rendererOfEntry(GameObject* entry, size_t index) {
  GameObject& object = present(entry, [&] { return "components entry " + std::to_string(index); });
  return present(object.renderer(), [&] { return "renderer on \"" + object.name() + "\""; });
}

// Rises from 0 to `length` and falls back, period 2 × `length`.
double pingPong(double t, double length) {
  if (length <= 0.0) return 0.0;
  const double phase = std::fmod(t, 2.0 * length);
  return length - std::abs(phase - length);
}

}  // namespace

Material lerpMaterial(const Material& a, const Material& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  Material out = a;
  out.color = a.color + (b.color - a.color) * t;
  out.opacity = a.opacity + (b.opacity - a.opacity) * t;
  return out;
}

void reverseNormals(Mesh& mesh) {
  for (Vec3& n : mesh.normals) n = -n;
  for (SubMesh& sub : mesh.subMeshes) {
    std::vector<uint32_t>& tri = sub.indices;
    for (size_t i = 0; i + 2 < tri.size(); i += 3) std::swap(tri[i], tri[i + 1]);
  }
}

// colorchangex

// Reading each renderer's material gives it a copy of its own, so the hover colour reaches
// only these objects and never the shared asset.
void colorchangex::initialise() {
  originalColor.assign(components.size(), Color(1.0f));
  for (size_t i = 0; i < components.size(); ++i)
    originalColor[i] = rendererOfEntry(components[i], i).materialInstance().color;
}

void colorchangex::pointerHover() {
  for (size_t i = 0; i < components.size(); ++i)
    rendererOfEntry(components[i], i).materialInstance().color = kHoverRed;
}

void colorchangex::pointerLeft() {
  const size_t n = std::min(components.size(), originalColor.size());
  for (size_t i = 0; i < n; ++i)
    rendererOfEntry(components[i], i).materialInstance().color = originalColor[i];
}

void colorchangex::describe(FieldVisitor& v) { v.field("components", components); }

// meterialcolor

void meterialcolor::initialise() {
  rend = &ownRenderer(*this);
  rend->enabled = true;
}

void meterialcolor::tick() {
  if (materials.size() < 2) return;
  present(rend, "renderer").setSharedMaterial(materials[1]);
}

void meterialcolor::describe(FieldVisitor& v) { v.field("materials", materials); }

// smothmaterial

void smothmaterial::initialise() {
  rend = &ownRenderer(*this);
  rend->setMaterial(&present(material1, "material1"));
}

void smothmaterial::tick() {
  if (!ok) return;
  const Material& from = present(material1, "material1");
  const Material& to = present(material2, "material2");
  Renderer& r = present(rend, "renderer");
  const double p = pingPong(runtime().time().time, duration);
  r.materialInstance() = lerpMaterial(from, to, static_cast<float>(p / duration));
}

void smothmaterial::describe(FieldVisitor& v) {
  v.field("material1", material1);
  v.field("material2", material2);
  v.field("ok", ok);
}

// ReverseNormals

void ReverseNormals::initialise() {
  GameObject& self = gameObject();
  const Mesh* shared = self.mesh();
  if (shared == nullptr) return;
  Mesh own = *shared;
  reverseNormals(own);
  // A mesh collider that took the object's mesh keeps the shared one, so picking the object
  // from outside works as before.
  if (Collider* collider = self.collider();
      collider != nullptr && collider->shape == ColliderShape::Mesh && collider->mesh == nullptr) {
    collider->mesh = shared;
  }
  // The copy is a new scene mesh: the renderer uploads it as a mesh of its own, and other
  // objects that share the original are left as they are.
  self.setMesh(&scene().addMesh(std::move(own)));
  scene().noteChange();
}

}  // namespace anatome
