/*
 * Computes normals for indexed triangle meshes and joins, transforms, measures and cleans them.
 * The triangle loops take indices three at a time and skip an incomplete last group; no index is
 * range-checked, so callers must keep them below the vertex count. Normals are optional, and the
 * append and clean-up steps count them as present only if there is one per position.
 */
#include "core/mesh.h"

#include <algorithm>
#include <limits>

namespace anatome::content {

void computeSmoothNormals(TriMesh& mesh) {
  mesh.normals.assign(mesh.positions.size(), glm::vec3(0.0f));
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    // The cross product's length is twice the area: larger triangles weigh more.
    const glm::vec3 n = glm::cross(mesh.positions[b] - mesh.positions[a],
                                   mesh.positions[c] - mesh.positions[a]);
    mesh.normals[a] += n;
    mesh.normals[b] += n;
    mesh.normals[c] += n;
  }
  for (auto& n : mesh.normals) {
    const float length = glm::length(n);
    // Vertices without triangles, or whose triangles cancel out, get +y instead of a division by
    // zero.
    n = length > 1e-20f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
  }
}

void appendMesh(TriMesh& mesh, const TriMesh& other) {
  // Taken before the positions grow: with 100 vertices present, index 2 of `other` becomes 102.
  const auto base = static_cast<uint32_t>(mesh.positions.size());
  mesh.positions.insert(mesh.positions.end(), other.positions.begin(), other.positions.end());
  if (other.normals.size() == other.positions.size()) {
    // Pads a mesh that had no normals, so that the appended ones line up with their positions.
    mesh.normals.resize(base);
    mesh.normals.insert(mesh.normals.end(), other.normals.begin(), other.normals.end());
  }
  for (uint32_t i : other.indices) mesh.indices.push_back(base + i);
}

void transformMesh(TriMesh& mesh, const glm::mat4& transform) {
  // The inverse transpose keeps normals perpendicular under uneven scaling: doubling x turns (1,
  // 1, 0) into (0.5, 1, 0) before normalising. The transform must be invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  for (auto& p : mesh.positions) p = glm::vec3(transform * glm::vec4(p, 1.0f));
  for (auto& n : mesh.normals) {
    const glm::vec3 m = normalMatrix * n;
    const float length = glm::length(m);
    if (length > 0.0f) n = m / length;
  }
  // A mirroring transform turns the triangles inside out; keep them facing outward.
  if (glm::determinant(glm::mat3(transform)) < 0.0f) {
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
      std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
  }
}

void translateMesh(TriMesh& mesh, glm::vec3 offset) {
  for (auto& p : mesh.positions) p += offset;
}

// The matrix has determinant -1, which makes transformMesh swap the winding.
void mirrorX(TriMesh& mesh) {
  transformMesh(mesh, glm::mat4(glm::vec4(-1, 0, 0, 0), glm::vec4(0, 1, 0, 0),
                                glm::vec4(0, 0, 1, 0), glm::vec4(0, 0, 0, 1)));
}

Bounds meshBounds(const TriMesh& mesh) {
  // Without this an empty mesh would return the inverted start values below as its box.
  if (mesh.positions.empty()) return {};
  Bounds b{glm::vec3(std::numeric_limits<float>::max()),
           glm::vec3(std::numeric_limits<float>::lowest())};
  for (const auto& p : mesh.positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

// `t` is the offset of the triangle's first index, a multiple of 3, not the triangle's number.
static float triangleArea(const TriMesh& mesh, size_t t) {
  const glm::vec3& a = mesh.positions[mesh.indices[t]];
  const glm::vec3& b = mesh.positions[mesh.indices[t + 1]];
  const glm::vec3& c = mesh.positions[mesh.indices[t + 2]];
  return 0.5f * glm::length(glm::cross(b - a, c - a));
}

size_t removeDegenerateTriangles(TriMesh& mesh, float minArea) {
  std::vector<uint32_t> kept;
  kept.reserve(mesh.indices.size());
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    // Repeated indices are tested first; the area test then catches distinct vertices that
    // coincide or lie on a line. The comparison includes equality, so zero-area triangles go even
    // with minArea 0.
    if (a == b || b == c || a == c || triangleArea(mesh, t) <= minArea) continue;
    kept.insert(kept.end(), {a, b, c});
  }
  const size_t removed = (mesh.indices.size() - kept.size()) / 3;
  mesh.indices = std::move(kept);
  // Compact the vertices to those still used, in first-use order.
  std::vector<uint32_t> remap(mesh.positions.size(), UINT32_MAX);
  std::vector<glm::vec3> positions, normals;
  const bool hasNormals = mesh.normals.size() == mesh.positions.size();
  for (auto& i : mesh.indices) {
    // The first use of a vertex gives it the next free slot, later uses reuse it: indices 5, 2, 7
    // become 0, 1, 2. `i` is a reference, so the index list is rewritten in place.
    if (remap[i] == UINT32_MAX) {
      remap[i] = static_cast<uint32_t>(positions.size());
      positions.push_back(mesh.positions[i]);
      if (hasNormals) normals.push_back(mesh.normals[i]);
    }
    i = remap[i];
  }
  mesh.positions = std::move(positions);
  // Normals that did not match the positions in number are cleared here and need computing again.
  mesh.normals = std::move(normals);
  return removed;
}

// An empty mesh yields the largest float, so it passes a minimum-area check.
float minTriangleArea(const TriMesh& mesh) {
  float smallest = std::numeric_limits<float>::max();
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    smallest = std::min(smallest, triangleArea(mesh, t));
  return smallest;
}

}  // namespace anatome::content
