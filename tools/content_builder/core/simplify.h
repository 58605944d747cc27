// meshoptimizer wrappers: weld, simplify to a triangle budget, optimise for the GPU.
#pragma once

#include <cstddef>

#include "core/mesh.h"

namespace anatome::content {

// Merges vertices with identical position and normal.
void weldVertices(TriMesh& mesh);

// Reduces `mesh` to at most `maxTriangles` (keeping the shape within meshoptimizer's
// error metric; falls back to sloppy simplification if the topology-preserving pass
// cannot reach the budget). Recomputes smooth normals when it changed anything.
void simplifyToBudget(TriMesh& mesh, size_t maxTriangles);

// Vertex cache, overdraw and vertex fetch optimisation; the triangle set is unchanged.
void optimiseForGpu(TriMesh& mesh);

// Simplify to the budget, drop degenerate triangles, optimise: what every part goes through.
void finishMesh(TriMesh& mesh, size_t maxTriangles);

}  // namespace anatome::content
