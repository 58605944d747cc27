#include "platform/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace anatome {
namespace {

// A position snapped to a fine grid, so the duplicated corner and seam vertices of the
// primitives compare equal.
using Point = std::tuple<long, long, long>;

Point weld(Vec3 p) {
  return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct ClosedCase {
  const char* name;
  Mesh mesh;
  Vec3 halfExtent;  // the shape is centred on the origin
};

std::vector<ClosedCase> closedCases() {
  return {{"box", makeBox(Vec3(1, 2, 3)), {0.5f, 1, 1.5f}},
          {"unit box", makeBox(), {0.5f, 0.5f, 0.5f}},
          {"sphere", makeSphere(0.75f), {0.75f, 0.75f, 0.75f}},
          {"coarse sphere", makeSphere(1.0f, 8, 4), {1, 1, 1}},
          {"capsule", makeCapsule(0.5f, 3.0f), {0.5f, 1.5f, 0.5f}},
          {"capsule without cylinder", makeCapsule(0.5f, 1.0f, 12, 3), {0.5f, 0.5f, 0.5f}}};
}

// Every edge is crossed once in each direction: the surface has no holes and all its
// triangles wind the same way.
TEST(MeshPrimitives, AreClosedWithConsistentWinding) {
  for (const ClosedCase& c : closedCases()) {
    SCOPED_TRACE(c.name);
    std::map<std::pair<Point, Point>, int> edges;
    for (const SubMesh& sub : c.mesh.subMeshes) {
      for (size_t i = 0; i + 2 < sub.indices.size(); i += 3) {
        const Point corners[] = {weld(c.mesh.positions[sub.indices[i]]),
                                 weld(c.mesh.positions[sub.indices[i + 1]]),
                                 weld(c.mesh.positions[sub.indices[i + 2]])};
        ASSERT_TRUE(corners[0] != corners[1] && corners[1] != corners[2] &&
                    corners[2] != corners[0])
            << "degenerate triangle at " << i;
        for (int k = 0; k < 3; ++k) ++edges[{corners[k], corners[(k + 1) % 3]}];
      }
    }
    ASSERT_FALSE(edges.empty());
    for (const auto& [edge, uses] : edges) {
      EXPECT_EQ(uses, 1) << "an edge is crossed twice in the same direction";
      EXPECT_TRUE(edges.contains({edge.second, edge.first})) << "an edge borders a hole";
    }
  }
}

// Triangles face away from the centre, and each vertex normal is a unit vector on the same
// side as the faces it belongs to.
TEST(MeshPrimitives, NormalsAndWindingFaceOutwards) {
  for (const ClosedCase& c : closedCases()) {
    SCOPED_TRACE(c.name);
    const Mesh& mesh = c.mesh;
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    for (const Vec3& n : mesh.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (const SubMesh& sub : mesh.subMeshes) {
      for (size_t i = 0; i + 2 < sub.indices.size(); i += 3) {
        const uint32_t a = sub.indices[i], b = sub.indices[i + 1], d = sub.indices[i + 2];
        const Vec3 face = glm::cross(mesh.positions[b] - mesh.positions[a],
                                     mesh.positions[d] - mesh.positions[a]);
        const Vec3 centroid = (mesh.positions[a] + mesh.positions[b] + mesh.positions[d]) / 3.0f;
        EXPECT_GT(glm::dot(face, centroid), 0.0f) << "triangle " << i << " faces inwards";
        for (uint32_t v : {a, b, d}) {
          EXPECT_GT(glm::dot(mesh.normals[v], face), 0.0f) << "vertex " << v << " at " << i;
        }
      }
    }
  }
}

TEST(MeshPrimitives, BoundsAndUvsCoverTheShape) {
  for (const ClosedCase& c : closedCases()) {
    SCOPED_TRACE(c.name);
    expectNear(c.mesh.bounds.min, -c.halfExtent);
    expectNear(c.mesh.bounds.max, c.halfExtent);
    ASSERT_EQ(c.mesh.uvs.size(), c.mesh.positions.size());
    for (const Vec2& uv : c.mesh.uvs) {
      EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1) << uv.x << "," << uv.y;
    }
  }
}

TEST(MeshPrimitives, PlaneFacesUp) {
  const Mesh plane = makePlane(Vec2(4, 2));
  expectNear(plane.bounds.min, {-2, 0, -1});
  expectNear(plane.bounds.max, {2, 0, 1});
  const std::vector<uint32_t>& indices = plane.subMeshes[0].indices;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vec3 face = glm::cross(plane.positions[indices[i + 1]] - plane.positions[indices[i]],
                                 plane.positions[indices[i + 2]] - plane.positions[indices[i]]);
    EXPECT_GT(face.y, 0.0f);
  }
}

// Smooth normals average the faces around a vertex, larger faces weighing more.
TEST(MeshNormals, ComputedNormalsAverageFacesByArea) {
  Mesh corner;
  corner.positions = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 1}, {1, 0, 0}};
  corner.subMeshes = {{{0, 1, 2, 0, 3, 4}, -1}};
  corner.computeNormals();
  ASSERT_EQ(corner.normals.size(), corner.positions.size());
  // Faces of area 50 facing +z and 0.5 facing +y share vertex 0.
  expectNear(corner.normals[0], glm::normalize(Vec3(0, 1, 100)));
  expectNear(corner.normals[1], {0, 0, 1});
  expectNear(corner.normals[3], {0, 1, 0});

  // A box whose corners are shared: each corner normal blends the three faces meeting there,
  // leaning out of the corner (not exactly along the diagonal: each face counts the area of
  // the one or two triangles touching the corner).
  Mesh box = makeBox();
  std::map<Point, uint32_t> first;
  for (SubMesh& sub : box.subMeshes) {
    for (uint32_t& index : sub.indices) {
      index = first.try_emplace(weld(box.positions[index]), index).first->second;
    }
  }
  box.computeNormals();
  for (const auto& [point, index] : first) {
    const Vec3 p = box.positions[index], n = box.normals[index];
    for (int axis = 0; axis < 3; ++axis) EXPECT_GT(n[axis] * p[axis], 0.0f) << index;
    EXPECT_GT(glm::dot(n, glm::normalize(p)), 0.9f) << index;
  }
}

}  // namespace
}  // namespace anatome
