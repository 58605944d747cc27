// One camera's draw list, built on the CPU from the scene: every visible renderer's
// sub-meshes with their resolved look, opaque parts sorted by GL state and grouped into
// instanced batches, see-through parts sorted back to front. No GL here, so it is tested
// and benchmarked without a context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/mesh.h"

namespace anatome {

class GameObject;
class Scene;

enum class Shading : uint8_t { Lit, Unlit, XRay };

// How a material draws.
struct MaterialLook {
  Shading shading = Shading::Lit;
  Color color{1.0f};  // clamped per component; alpha is colour alpha times opacity
  bool transparent = false;
  const std::string* texture = nullptr;  // the material's path, null without a texture
};

// "unlit" draws flat; "xray", or any see-through lit material, draws in the X-ray look
// (blended, rim lit); the rest is lit.
MaterialLook lookOf(const Material& material);

struct DrawItem {
  const Mesh* mesh = nullptr;
  uint32_t subMesh = 0;
  const GameObject* object = nullptr;
  Mat4 model{1.0f};
  MaterialLook look;
  float viewDepth = 0.0f;  // camera-space z of the world bounds' centre
};

// Consecutive opaque items that one instanced draw call covers.
struct DrawBatch {
  size_t first = 0;
  size_t count = 0;
};

struct DrawList {
  std::vector<DrawItem> opaque;
  std::vector<DrawBatch> opaqueBatches;
  std::vector<DrawItem> transparent;  // farthest first

  size_t drawCalls() const { return opaqueBatches.size() + transparent.size(); }
  size_t triangles() const;
  void clear();
};

// Fills `out` with what a camera with `viewProjection` and `worldToCamera` sees: enabled
// renderers with a material that is not wholly see-through and a mesh, on objects active
// in the hierarchy, whose bounds reach into the view.
void buildDrawList(const Scene& scene, const Mat4& worldToCamera, const Mat4& viewProjection,
                   DrawList& out);

}  // namespace anatome
