/*
 * Shrinks meshes and reorders them for drawing by turning each weld or reorder into an old-to-new
 * vertex table, which one shared helper applies to positions, normals and indices together.
 * finishMesh chains the steps: cleaning, simplification, cleaning again, then GPU ordering.
 * Simplification gives up the existing normals and rebuilds them, while a mesh already within its
 * budget passes through that step untouched.
 */
#include "core/simplify.h"

#include <meshoptimizer.h>

namespace anatome::content {
namespace {

// Applies a vertex remap (old index -> new index) with `unique` vertices.
void applyRemap(TriMesh& mesh, const std::vector<unsigned>& remap, size_t unique) {
  std::vector<glm::vec3> positions(unique);
  meshopt_remapVertexBuffer(positions.data(), mesh.positions.data(), mesh.positions.size(),
                            sizeof(glm::vec3), remap.data());
  if (mesh.normals.size() == mesh.positions.size()) {
    std::vector<glm::vec3> normals(unique);
    meshopt_remapVertexBuffer(normals.data(), mesh.normals.data(), mesh.normals.size(),
                              sizeof(glm::vec3), remap.data());
    mesh.normals = std::move(normals);
  }
  meshopt_remapIndexBuffer(mesh.indices.data(), mesh.indices.data(), mesh.indices.size(),
                           remap.data());
  // Positions are replaced last, because the calls above still need the old array's size as their
  // source vertex count.
  mesh.positions = std::move(positions);
}

void weldPositions(TriMesh& mesh) {
  std::vector<unsigned> remap(mesh.positions.size());
  const size_t unique =
      meshopt_generateVertexRemap(remap.data(), mesh.indices.data(), mesh.indices.size(),
                                  mesh.positions.data(), mesh.positions.size(), sizeof(glm::vec3));
  // Dropping the normals first makes applyRemap skip them; vertices merged by position alone may
  // have had different ones.
  mesh.normals.clear();
  applyRemap(mesh, remap, unique);
}

}  // namespace

void weldVertices(TriMesh& mesh) {
  if (mesh.empty()) return;
  if (mesh.normals.size() != mesh.positions.size()) computeSmoothNormals(mesh);
  // Both streams must match for a merge, so vertices that share a position across a hard edge stay
  // separate.
  const meshopt_Stream streams[] = {
      {mesh.positions.data(), sizeof(glm::vec3), sizeof(glm::vec3)},
      {mesh.normals.data(), sizeof(glm::vec3), sizeof(glm::vec3)}};
  std::vector<unsigned> remap(mesh.positions.size());
  const size_t unique = meshopt_generateVertexRemapMulti(
      remap.data(), mesh.indices.data(), mesh.indices.size(), mesh.positions.size(), streams, 2);
  applyRemap(mesh, remap, unique);
}

void simplifyToBudget(TriMesh& mesh, size_t maxTriangles) {
  // A budget of 0 means no limit, not an empty mesh.
  if (mesh.triangleCount() <= maxTriangles || maxTriangles == 0) return;
  // Seams of split normals would stop the simplifier; the builder's meshes are smooth, so
  // weld by position and recompute the normals afterwards.
  weldPositions(mesh);
  // meshoptimizer counts indices, so a budget of 4000 triangles becomes a target of 12000.
  const size_t target = maxTriangles * 3;
  std::vector<unsigned> out(mesh.indices.size());
  size_t count = meshopt_simplify(out.data(), mesh.indices.data(), mesh.indices.size(),
                                  &mesh.positions[0].x, mesh.positions.size(), sizeof(glm::vec3),
                                  target, 0.05f, 0, nullptr);
  if (count > target) {
    // The topology-preserving pass stopped early (thin features); finish coarsely.
    std::vector<unsigned> sloppy(count);
    // Starts from the partly reduced indices and accepts a larger relative error, 0.2 instead of
    // 0.05, since this pass may change the topology.
    count = meshopt_simplifySloppy(sloppy.data(), out.data(), count, &mesh.positions[0].x,
                                   mesh.positions.size(), sizeof(glm::vec3), target, 0.2f,
                                   nullptr);
    out = std::move(sloppy);
  }
  out.resize(count);
  mesh.indices.assign(out.begin(), out.end());
  removeDegenerateTriangles(mesh);
  computeSmoothNormals(mesh);
}

void optimiseForGpu(TriMesh& mesh) {
  if (mesh.empty()) return;
  if (mesh.normals.size() != mesh.positions.size()) computeSmoothNormals(mesh);
  meshopt_optimizeVertexCache(mesh.indices.data(), mesh.indices.data(), mesh.indices.size(),
                              mesh.positions.size());
  // Needs the cache-optimised order from the call above as input; 1.05 lets vertex cache
  // efficiency worsen by about 5% in exchange for less overdraw.
  meshopt_optimizeOverdraw(mesh.indices.data(), mesh.indices.data(), mesh.indices.size(),
                           &mesh.positions[0].x, mesh.positions.size(), sizeof(glm::vec3), 1.05f);
  // Runs last because it numbers vertices by first use in the final index order. Vertices that no
  // triangle uses, such as those left over from simplification, are dropped here.
  std::vector<unsigned> remap(mesh.positions.size());
  const size_t unique = meshopt_optimizeVertexFetchRemap(remap.data(), mesh.indices.data(),
                                                         mesh.indices.size(), mesh.positions.size());
  applyRemap(mesh, remap, unique);
}

void finishMesh(TriMesh& mesh, size_t maxTriangles) {
  // Degenerate triangles go first so that they don't count against the budget.
  removeDegenerateTriangles(mesh);
  if (mesh.normals.size() != mesh.positions.size()) computeSmoothNormals(mesh);
  simplifyToBudget(mesh, maxTriangles);
  removeDegenerateTriangles(mesh);
  optimiseForGpu(mesh);
}

}  // namespace anatome::content
