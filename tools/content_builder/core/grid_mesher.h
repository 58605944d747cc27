// Iso-surfaces of scalar grids (surface nets) and mesh smoothing. Used for every shape
// built from a signed-distance field: organs, skull, pelvis, muscles, brain.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "core/mesh.h"

namespace anatome::content {

// A regular grid of samples: value(i, j, k) sits at origin + (i, j, k) * cell.
struct ScalarGrid {
  glm::ivec3 size{0};  // samples per axis
  glm::vec3 origin{0.0f};
  float cell = 0.01f;  // metres between samples
  std::vector<float> values;  // x fastest, then y, then z

  float& at(int i, int j, int k) { return values[index(i, j, k)]; }
  float at(int i, int j, int k) const { return values[index(i, j, k)]; }
  size_t index(int i, int j, int k) const {
    return (static_cast<size_t>(k) * size.y + j) * size.x + i;
  }
  glm::vec3 position(int i, int j, int k) const {
    return origin + glm::vec3(i, j, k) * cell;
  }
};

// Samples `field` over the box [min, max] grown by two cells, at spacing `cell`.
ScalarGrid sampleField(const std::function<float(glm::vec3)>& field, glm::vec3 min,
                       glm::vec3 max, float cell);

// The surface where the grid crosses `iso`, values below `iso` being inside. Surface nets:
// one vertex per crossed cell, quads split into triangles; closed where the field is
// positive on the grid's border. Normals come from the field's gradient.
TriMesh meshIsoSurface(const ScalarGrid& grid, float iso = 0.0f);

// Convenience: sample a signed-distance function and mesh its zero surface.
TriMesh meshField(const std::function<float(glm::vec3)>& field, glm::vec3 min, glm::vec3 max,
                  float cell);

// Umbrella-operator smoothing: each pass moves every vertex `lambda` of the way towards
// the mean of its neighbours. Shrinks the shape; prefer Taubin smoothing for organs.
void smoothLaplacian(TriMesh& mesh, int iterations, float lambda = 0.5f);

// Taubin smoothing (a shrinking pass with `lambda`, an inflating pass with `mu` < 0):
// removes grid steps while keeping the volume. Recomputes smooth normals.
void smoothTaubin(TriMesh& mesh, int iterations, float lambda = 0.5f, float mu = -0.53f);

// Signed-distance helpers (metres), negative inside.
namespace sdf {
float sphere(glm::vec3 p, glm::vec3 center, float radius);
// Ellipsoid with semi-axes `radii` (approximate distance, good near the surface).
float ellipsoid(glm::vec3 p, glm::vec3 center, glm::vec3 radii);
// Capsule from a to b with radii ra at a and rb at b (a rounded cone).
float capsule(glm::vec3 p, glm::vec3 a, glm::vec3 b, float ra, float rb);
float box(glm::vec3 p, glm::vec3 center, glm::vec3 halfSize, float rounding = 0.0f);
// Polynomial smooth minimum (union with a blend of width k) and smooth subtraction.
float smoothUnion(float a, float b, float k);
float smoothSubtract(float from, float cut, float k);
}  // namespace sdf

}  // namespace anatome::content
