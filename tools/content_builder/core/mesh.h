// Indexed triangle meshes for the content builder. Positions and normals are in metres
// in the part's own frame; indices are counter-clockwise seen from outside.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace anatome::content {

struct TriMesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;  // same count as positions once computed
  std::vector<uint32_t> indices;   // three per triangle

  size_t triangleCount() const { return indices.size() / 3; }
  size_t vertexCount() const { return positions.size(); }
  bool empty() const { return indices.empty(); }
};

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
};

// Area-weighted vertex normals from the triangles (smooth shading).
void computeSmoothNormals(TriMesh& mesh);

// Appends `other` to `mesh`, keeping both meshes' normals.
void appendMesh(TriMesh& mesh, const TriMesh& other);

// Applies an affine transform to positions (and its inverse transpose to normals).
void transformMesh(TriMesh& mesh, const glm::mat4& transform);

// Moves every vertex by `offset`.
void translateMesh(TriMesh& mesh, glm::vec3 offset);

// Mirrors across the plane x = 0 (left/right copies), keeping the winding outward.
void mirrorX(TriMesh& mesh);

Bounds meshBounds(const TriMesh& mesh);

// Removes triangles with repeated vertices or (near) zero area and vertices no triangle
// uses. Returns the number of triangles removed.
size_t removeDegenerateTriangles(TriMesh& mesh, float minArea = 1e-12f);

// Smallest triangle area, for checks.
float minTriangleArea(const TriMesh& mesh);

}  // namespace anatome::content
