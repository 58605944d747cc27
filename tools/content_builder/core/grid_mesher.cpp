/*
 * Samples a scalar field on a regular grid, extracts the surface where it crosses a level, and
 * evens out meshes by moving their vertices. Extraction works in two sweeps: the first puts a
 * vertex in each crossed cell and records its index, the second joins those vertices across the
 * crossed grid edges. Smoothing changes positions but not indices, so one adjacency table serves
 * all its passes, and normals are recomputed at the end. The sdf functions keep no state and are
 * negative inside, which matches extraction at level 0.
 */
#include "core/grid_mesher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

#include "core/parallel.h"

namespace anatome::content {

// `field` is called from several threads at once, so it must not change shared state without its
// own locking.
ScalarGrid sampleField(const std::function<float(glm::vec3)>& field, glm::vec3 min,
                       glm::vec3 max, float cell) {
  ScalarGrid grid;
  grid.cell = cell;
  grid.origin = min - glm::vec3(2.0f * cell);
  // Two extra cells on each side, plus one because samples outnumber cells by one. A box from 0 to
  // 1 at cell 0.5 starts at -1 and gets 2 + 5 = 7 samples, the last at 2.
  const glm::vec3 extent = (max - min) / cell + glm::vec3(5.0f);
  // Rounding up means the far margin can exceed two cells but not fall short. The minimum of 2
  // leaves one cell per axis even for an inverted box.
  grid.size = glm::max(glm::ivec3(glm::ceil(extent)), glm::ivec3(2));
  grid.values.resize(static_cast<size_t>(grid.size.x) * grid.size.y * grid.size.z);
  // Each task fills its own z slice, so the writes need no lock.
  parallelFor(static_cast<size_t>(grid.size.z), [&](size_t k) {
    for (int j = 0; j < grid.size.y; ++j)
      for (int i = 0; i < grid.size.x; ++i)
        grid.at(i, j, static_cast<int>(k)) = field(grid.position(i, j, static_cast<int>(k)));
  });
  return grid;
}

TriMesh meshIsoSurface(const ScalarGrid& grid, float iso) {
  TriMesh mesh;
  const glm::ivec3 n = grid.size;
  if (n.x < 2 || n.y < 2 || n.z < 2) return mesh;
  const glm::ivec3 cells = n - 1;
  // UINT32_MAX marks a cell the surface does not cross.
  std::vector<uint32_t> cellVertex(static_cast<size_t>(cells.x) * cells.y * cells.z, UINT32_MAX);
  auto cellIndex = [&](int i, int j, int k) {
    return (static_cast<size_t>(k) * cells.y + j) * cells.x + i;
  };
  // Corner numbers are bit masks: bit 0 is +x, bit 1 is +y, bit 2 is +z. The first four edges run
  // along x, the next four along y, the last four along z.
  static constexpr std::array<std::array<int, 2>, 12> kEdges = {{
      {0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};
  // One vertex per cell the surface crosses, at the mean of the edge crossings.
  for (int k = 0; k < cells.z; ++k)
    for (int j = 0; j < cells.y; ++j)
      for (int i = 0; i < cells.x; ++i) {
        std::array<float, 8> v;
        int inside = 0;
        for (int c = 0; c < 8; ++c) {
          // With `iso` subtracted the sign alone tells the side; a value exactly at `iso` counts
          // as outside.
          v[c] = grid.at(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1)) - iso;
          inside += v[c] < 0.0f;
        }
        if (inside == 0 || inside == 8) continue;
        glm::vec3 sum(0.0f);
        int crossings = 0;
        for (const auto& e : kEdges) {
          const float a = v[e[0]], b = v[e[1]];
          if ((a < 0.0f) == (b < 0.0f)) continue;
          // The signs differ, so a - b cannot be zero. With a = -1 and b = 3, t = -1 / -4 = 0.25,
          // a quarter of the way from a to b.
          const float t = a / (a - b);
          const glm::vec3 pa(e[0] & 1, (e[0] >> 1) & 1, (e[0] >> 2) & 1);
          const glm::vec3 pb(e[1] & 1, (e[1] >> 1) & 1, (e[1] >> 2) & 1);
          sum += pa + (pb - pa) * t;
          ++crossings;
        }
        cellVertex[cellIndex(i, j, k)] = static_cast<uint32_t>(mesh.positions.size());
        // Mixed corners guarantee at least one crossing, so the division is defined. The mean lies
        // within 0 to 1 cell units, which keeps the vertex inside its cell.
        mesh.positions.push_back(grid.position(i, j, k) + sum / float(crossings) * grid.cell);
      }
  auto quad = [&](std::array<uint32_t, 4> q, bool flip) {
    // Drops the quad if a cell has no vertex, so the marker never indexes `positions`.
    for (uint32_t c : q)
      if (c == UINT32_MAX) return;
    // Swapping two opposite corners reverses the winding.
    if (flip) std::swap(q[1], q[3]);
    // Split along the shorter diagonal for better-shaped triangles.
    const float d02 = glm::distance(mesh.positions[q[0]], mesh.positions[q[2]]);
    const float d13 = glm::distance(mesh.positions[q[1]], mesh.positions[q[3]]);
    if (d02 <= d13)
      mesh.indices.insert(mesh.indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    else
      mesh.indices.insert(mesh.indices.end(), {q[0], q[1], q[3], q[1], q[2], q[3]});
  };
  // One quad per grid edge with a sign change, joining the four cells around it; wound so
  // the face looks from the inside end of the edge to the outside end.
  for (int k = 1; k < cells.z; ++k)
    for (int j = 1; j < cells.y; ++j)
      for (int i = 0; i < cells.x; ++i) {
        // j and k start at 1 because the edge needs cells on both sides of it. Edges on the grid's
        // outer faces get no quad, so a surface that reaches the border is left open there.
        const bool a = grid.at(i, j, k) < iso, b = grid.at(i + 1, j, k) < iso;
        if (a == b) continue;
        quad({cellVertex[cellIndex(i, j - 1, k - 1)], cellVertex[cellIndex(i, j, k - 1)],
              cellVertex[cellIndex(i, j, k)], cellVertex[cellIndex(i, j - 1, k)]},
             !a);
      }
  for (int k = 1; k < cells.z; ++k)
    for (int j = 0; j < cells.y; ++j)
      for (int i = 1; i < cells.x; ++i) {
        const bool a = grid.at(i, j, k) < iso, b = grid.at(i, j + 1, k) < iso;
        if (a == b) continue;
        // The corners go round z before x here, y before z for x edges and x before y for z edges.
        // This cyclic order lets the same `!a` flip work for all three directions.
        quad({cellVertex[cellIndex(i - 1, j, k - 1)], cellVertex[cellIndex(i - 1, j, k)],
              cellVertex[cellIndex(i, j, k)], cellVertex[cellIndex(i, j, k - 1)]},
             !a);
      }
  for (int k = 0; k < cells.z; ++k)
    for (int j = 1; j < cells.y; ++j)
      for (int i = 1; i < cells.x; ++i) {
        const bool a = grid.at(i, j, k) < iso, b = grid.at(i, j, k + 1) < iso;
        if (a == b) continue;
        quad({cellVertex[cellIndex(i - 1, j - 1, k)], cellVertex[cellIndex(i, j - 1, k)],
              cellVertex[cellIndex(i, j, k)], cellVertex[cellIndex(i - 1, j, k)]},
             !a);
      }
  computeSmoothNormals(mesh);
  return mesh;
}

TriMesh meshField(const std::function<float(glm::vec3)>& field, glm::vec3 min, glm::vec3 max,
                  float cell) {
  return meshIsoSurface(sampleField(field, min, max, cell));
}

namespace {

// Lists the vertices joined to each vertex by an edge. Two triangles sharing an edge record it
// twice, so duplicates are removed to give each neighbour equal weight in the mean.
std::vector<std::vector<uint32_t>> neighbours(const TriMesh& mesh) {
  std::vector<std::vector<uint32_t>> result(mesh.positions.size());
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    for (int e = 0; e < 3; ++e) {
      const uint32_t a = mesh.indices[t + e], b = mesh.indices[t + (e + 1) % 3];
      result[a].push_back(b);
      result[b].push_back(a);
    }
  for (auto& list : result) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  return result;
}

// Reads the old positions and writes to a copy, so the result does not depend on vertex order. A
// vertex at 0 whose neighbours average 2 moves to 1 with factor 0.5; a negative factor pushes it
// away from the mean. Vertices without neighbours stay put.
void smoothPass(TriMesh& mesh, const std::vector<std::vector<uint32_t>>& adjacent, float factor) {
  std::vector<glm::vec3> moved = mesh.positions;
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    if (adjacent[v].empty()) continue;
    glm::vec3 mean(0.0f);
    for (uint32_t n : adjacent[v]) mean += mesh.positions[n];
    mean /= float(adjacent[v].size());
    moved[v] = mesh.positions[v] + (mean - mesh.positions[v]) * factor;
  }
  mesh.positions = std::move(moved);
}

}  // namespace

void smoothLaplacian(TriMesh& mesh, int iterations, float lambda) {
  const auto adjacent = neighbours(mesh);
  for (int i = 0; i < iterations; ++i) smoothPass(mesh, adjacent, lambda);
  computeSmoothNormals(mesh);
}

// |mu| must slightly exceed lambda. With the defaults, a bump that stands its full height off its
// neighbours' mean is scaled by 0.5 * 1.53 = 0.765 per round, while a broad shape that stands off
// by a tenth is scaled by 0.95 * 1.053, about 1, and so survives.
void smoothTaubin(TriMesh& mesh, int iterations, float lambda, float mu) {
  const auto adjacent = neighbours(mesh);
  for (int i = 0; i < iterations; ++i) {
    smoothPass(mesh, adjacent, lambda);
    smoothPass(mesh, adjacent, mu);
  }
  computeSmoothNormals(mesh);
}

namespace sdf {

float sphere(glm::vec3 p, glm::vec3 center, float radius) {
  return glm::length(p - center) - radius;
}

// k0 is 1 on the surface and below 1 inside; dividing by k1 turns that ratio into a length. For
// radii (2, 1, 1) and a point 4 along x, k0 = 2 and k1 = 1, giving 2. The radii must be non-zero.
float ellipsoid(glm::vec3 p, glm::vec3 center, glm::vec3 radii) {
  const glm::vec3 q = p - center;
  const float k0 = glm::length(q / radii);
  const float k1 = glm::length(q / (radii * radii));
  // At the centre the formula would be 0 / 0, so the depth to the nearest surface is returned.
  if (k1 < 1e-12f) return -std::min(radii.x, std::min(radii.y, radii.z));
  return k0 * (k0 - 1.0f) / k1;
}

float capsule(glm::vec3 p, glm::vec3 a, glm::vec3 b, float ra, float rb) {
  const glm::vec3 ab = b - a;
  const float lengthSq = glm::dot(ab, ab);
  // The clamp gives the round ends. When a and b coincide, t = 0 leaves a sphere of radius ra.
  const float t = lengthSq > 0.0f ? glm::clamp(glm::dot(p - a, ab) / lengthSq, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t)) - (ra + (rb - ra) * t);
}

float box(glm::vec3 p, glm::vec3 center, glm::vec3 halfSize, float rounding) {
  // The box is shrunk by `rounding` and grown again below, so `halfSize` stays the outer size:
  // with half size 1 and rounding 0.2, a point at x = 1 gives 1 - 0.8 - 0.2 = 0.
  const glm::vec3 q = glm::abs(p - center) - (halfSize - glm::vec3(rounding));
  return glm::length(glm::max(q, glm::vec3(0.0f))) +
         std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f) - rounding;
}

float smoothUnion(float a, float b, float k) {
  if (k <= 0.0f) return std::min(a, b);
  // Once a and b differ by k or more, h reaches 0 or 1 and the result is the plain minimum. Where
  // a = b = 0 and k = 0.4, h = 0.5 and the result is -0.1, so the join bulges by k / 4.
  const float h = glm::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
  return b + (a - b) * h - k * h * (1.0f - h);
}

float smoothSubtract(float from, float cut, float k) {
  if (k <= 0.0f) return std::max(from, -cut);
  // The mirror case of the union: at from = cut = 0 with k = 0.4 the result is +0.1, so the blend
  // removes extra material along the rim.
  const float h = glm::clamp(0.5f - 0.5f * (from + cut) / k, 0.0f, 1.0f);
  return from + (-cut - from) * h + k * h * (1.0f - h);
}

}  // namespace sdf
}  // namespace anatome::content
