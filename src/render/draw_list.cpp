/*
 * Turns a scene into draw items for one camera. buildDrawList filters objects, resolves each
 * material through lookOf, culls by bounds and adds one item per non-empty sub-mesh; sortAndBatch
 * then orders both lists. Items hold pointers into the scene's meshes, objects and material
 * strings, so a list must not outlive them.
 */
#include "render/draw_list.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "platform/object.h"
#include "platform/scene.h"

namespace anatome {

MaterialLook lookOf(const Material& material) {
  MaterialLook look;
  look.color = clampColor(material.color);
  look.color.a *= std::clamp(material.opacity, 0.0f, 1.0f);
  look.texture = material.texture.empty() ? nullptr : &material.texture;
  // Taken after opacity is applied: colour alpha 0.5 with opacity 0.5 gives 0.25, so a lit
  // material turns X-ray. An unlit one keeps its flat shading but still goes to the transparent
  // list.
  const bool seeThrough = look.color.a < 1.0f;
  if (material.shader == "unlit")
    look.shading = Shading::Unlit;
  else if (material.shader == "xray" || seeThrough)
    look.shading = Shading::XRay;
  look.transparent = seeThrough || look.shading == Shading::XRay;
  return look;
}

size_t DrawList::triangles() const {
  size_t n = 0;
  for (const auto* items : {&opaque, &transparent}) {
    for (const DrawItem& item : *items) n += item.mesh->subMeshes[item.subMesh].indices.size() / 3;
  }
  return n;
}

void DrawList::clear() {
  opaque.clear();
  opaqueBatches.clear();
  transparent.clear();
}

namespace {

// True when the box, seen through `mvp`, lies wholly outside one side of the clip volume.
bool outsideView(const Bounds& local, const Mat4& mvp) {
  std::array<Vec4, 8> corners;
  for (int i = 0; i < 8; ++i) {
    const Vec3 p((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                 (i & 4) ? local.max.z : local.min.z);
    corners[static_cast<size_t>(i)] = mvp * Vec4(p, 1.0f);
  }
  // All eight corners must fail the same side. A box with some corners past the right and the rest
  // past the top is kept, so the test may keep an unseen box.
  for (int axis = 0; axis < 3; ++axis) {
    bool allBelow = true, allAbove = true;
    for (const Vec4& c : corners) {
      allBelow = allBelow && c[axis] < -c.w;
      allAbove = allAbove && c[axis] > c.w;
    }
    if (allBelow || allAbove) return true;
  }
  return false;
}

// Textures compare by the address of the path string, not by its text. Colour is left out, so
// items in one batch can differ in it.
auto stateKey(const DrawItem& d) {
  return std::make_tuple(d.look.shading, d.look.texture, d.mesh, d.subMesh);
}

void sortAndBatch(DrawList& out) {
  std::stable_sort(out.opaque.begin(), out.opaque.end(),
                   [](const DrawItem& a, const DrawItem& b) { return stateKey(a) < stateKey(b); });
  // Sorting has put equal keys side by side, so comparing with the open batch's first item is
  // enough: keys A, A, B give {0, 2} and {2, 1}.
  for (size_t i = 0; i < out.opaque.size(); ++i) {
    if (!out.opaqueBatches.empty() &&
        stateKey(out.opaque[out.opaqueBatches.back().first]) == stateKey(out.opaque[i])) {
      ++out.opaqueBatches.back().count;
    } else {
      out.opaqueBatches.push_back({i, 1});
    }
  }
  // Blending depends on order, so these are sorted by depth alone and never batched; equal depths
  // keep scene order.
  std::stable_sort(out.transparent.begin(), out.transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
}

}  // namespace

void buildDrawList(const Scene& scene, const Mat4& worldToCamera, const Mat4& viewProjection,
                   DrawList& out) {
  out.clear();
  for (const GameObject* o : scene.objects()) {
    const Renderer* renderer = o->renderer();
    const Mesh* mesh = o->mesh();
    if (renderer == nullptr || !renderer->enabled || mesh == nullptr || !o->activeInHierarchy())
      continue;
    const Material* material = renderer->material();
    if (material == nullptr || mesh->subMeshes.empty()) continue;
    DrawItem item;
    item.look = lookOf(*material);
    // Fully see-through: nothing to draw (a hiding material).
    if (item.look.color.a <= 0.0f) continue;
    const Mat4 model = o->localToWorld();
    if (outsideView(mesh->bounds, viewProjection * model)) continue;
    item.mesh = mesh;
    item.object = o;
    item.model = model;
    item.viewDepth = (worldToCamera * model * Vec4(mesh->bounds.center(), 1.0f)).z;
    auto& list = item.look.transparent ? out.transparent : out.opaque;
    for (uint32_t s = 0; s < mesh->subMeshes.size(); ++s) {
      if (mesh->subMeshes[s].indices.empty()) continue;
      item.subMesh = s;
      list.push_back(item);
    }
  }
  sortAndBatch(out);
}

}  // namespace anatome
