// Mesh and material assets. Meshes come from glTF 2.0 files or from the fixture
// primitives; materials from the scene file. Both are owned by the scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace anatome {

struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

// One triangle list of a mesh (a glTF primitive); indices point into the mesh's vertices.
struct SubMesh {
  std::vector<uint32_t> indices;
  int material = -1;  // glTF material index, -1 when none
};

struct Mesh {
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one per position (computed when the file has none)
  std::vector<Vec2> uvs;      // empty or one per position
  std::vector<SubMesh> subMeshes;
  Bounds bounds;

  size_t triangleCount() const;
  // Recomputes `bounds` from the positions.
  void computeBounds();
  // Smooth per-vertex normals from the triangles (area weighted).
  void computeNormals();
};

struct Material {
  std::string id;    // the scene file's id
  std::string name;  // shown in the state dump
  Color color{1.0f};
  float opacity = 1.0f;    // below 1 for see-through materials
  std::string texture;     // image path, empty when none
  std::string shader = "lit";  // how the renderer draws it: "lit", "xray", "unlit"
};

// Fixture primitives, centred on the origin, sized like the engine's defaults.
Mesh makeBox(Vec3 size = Vec3(1.0f));
Mesh makeSphere(float radius = 0.5f, int segments = 24, int rings = 16);
Mesh makeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
Mesh makePlane(Vec2 size = Vec2(10.0f));

}  // namespace anatome
