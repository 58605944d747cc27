// The content builder's core: iso-surfaces and swept tubes are closed and face outward,
// smoothing keeps the volume, simplification keeps to its budget, and the glb writer's
// files are deterministic and read back through the runtime's glTF import.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "body/shapes.h"
#include "core/asset_writer.h"
#include "core/grid_mesher.h"
#include "core/simplify.h"
#include "platform/gltf_import.h"

namespace anatome::test {
namespace {

namespace cb = anatome::content;

// Every edge is used as often in one direction as in the other: closed (no hole) and
// consistently wound. Surface nets may join two sheets at one edge where a feature is
// thinner than a cell; such an edge then has two uses each way, which is still closed.
bool closedAndConsistent(const cb::TriMesh& mesh) {
  std::map<std::pair<uint32_t, uint32_t>, int> directed;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    for (int e = 0; e < 3; ++e)
      ++directed[{mesh.indices[t + e], mesh.indices[t + (e + 1) % 3]}];
  for (const auto& [edge, count] : directed) {
    const auto reverse = directed.find({edge.second, edge.first});
    if (reverse == directed.end() || reverse->second != count) return false;
  }
  return true;
}

// Signed volume: positive when the triangles face outward.
float volume(const cb::TriMesh& mesh) {
  float v = 0.0f;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    v += glm::dot(mesh.positions[mesh.indices[t]],
                  glm::cross(mesh.positions[mesh.indices[t + 1]], mesh.positions[mesh.indices[t + 2]])) /
         6.0f;
  return v;
}

float sphereVolume(float r) { return 4.0f / 3.0f * float(M_PI) * r * r * r; }

TEST(ContentCore, IsoSurfacesAreClosedOutwardAndKeepTheirVolume) {
  const glm::vec3 centre(0.1f, 0.2f, -0.05f);
  const float r = 0.05f;
  cb::TriMesh sphere = cb::meshField([&](glm::vec3 p) { return cb::sdf::sphere(p, centre, r); },
                                     centre - glm::vec3(r), centre + glm::vec3(r), 0.004f);
  ASSERT_GT(sphere.triangleCount(), 500u);
  EXPECT_TRUE(closedAndConsistent(sphere));
  EXPECT_NEAR(volume(sphere), sphereVolume(r), 0.03f * sphereVolume(r));
  for (size_t i = 0; i < sphere.positions.size(); ++i)
    ASSERT_GT(glm::dot(sphere.normals[i], sphere.positions[i] - centre), 0.0f);
  // Taubin smoothing removes the grid steps without shrinking the shape.
  cb::smoothTaubin(sphere, 6);
  EXPECT_NEAR(volume(sphere), sphereVolume(r), 0.03f * sphereVolume(r));
  EXPECT_TRUE(closedAndConsistent(sphere));
  // A shape cut hollow is two closed surfaces, the inner one facing into the hollow.
  cb::TriMesh shell = cb::meshField(
      [&](glm::vec3 p) {
        return cb::sdf::smoothSubtract(cb::sdf::sphere(p, centre, r),
                                       cb::sdf::sphere(p, centre, r * 0.7f), 0.0f);
      },
      centre - glm::vec3(r), centre + glm::vec3(r), 0.004f);
  EXPECT_TRUE(closedAndConsistent(shell));
  EXPECT_NEAR(volume(shell), sphereVolume(r) - sphereVolume(0.7f * r), 0.05f * sphereVolume(r));
}

TEST(ContentCore, SweptTubesAndBodyShapesAreClosedAndOutward) {
  struct Case {
    const char* name;
    cb::TriMesh mesh;
  };
  const Case cases[] = {
      {"tube", cb::sweepTube({{0, 100, 0}, {3, 90, 2}, {2, 80, 5}, {0, 70, 4}}, {1.0f, 0.8f, 0.8f, 0.5f})},
      {"flat tube", cb::sweepTube({{0, 100, 0}, {5, 100, 3}}, {0.6f, 0.6f}, 12, {0.5f, 1.3f})},
      {"blended shape", cb::buildShape(cb::parseShapeSpec(nlohmann::json::parse(R"({"shapes": [
         {"e": [0, 100, 0], "r": [3, 2, 2], "rot": [0, 30, 0]},
         {"c": [[2, 100, 0], [6, 96, 1]], "r": [0.8, 0.5]},
         {"cut": [-2, 100, 0], "r": [1, 1, 1]}]})"), "test"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(closedAndConsistent(c.mesh));
    EXPECT_GT(volume(c.mesh), 0.0f);
    EXPECT_GT(cb::minTriangleArea(c.mesh), 0.0f);
  }
}

// Shapes combine in list order: what a cut takes away stays away from the shapes before it
// only, a kept region trims what came before it, "mirror" adds the other side's copy and
// "k" sets a shape's own blend width.
TEST(ContentCore, ShapesCombineInListOrder) {
  const auto build = [](const char* text) {
    return cb::buildShape(cb::parseShapeSpec(nlohmann::json::parse(text), "test"));
  };
  const float cm = 0.01f;
  const float hollow = sphereVolume(3 * cm) - sphereVolume(2 * cm);
  struct Case {
    const char* name;
    const char* spec;
    float expected;  // m^3
  };
  const Case cases[] = {
      {"a cut hollows what came before it",
       R"({"shapes": [{"e": [0, 100, 0], "r": [3, 3, 3]},
                      {"cut": [0, 100, 0], "r": [2, 2, 2], "k": 0}], "cell": 0.12})",
       hollow},
      {"a solid after the cut fills the hollow again",
       R"({"shapes": [{"e": [0, 100, 0], "r": [3, 3, 3]},
                      {"cut": [0, 100, 0], "r": [2, 2, 2], "k": 0},
                      {"e": [0, 100, 0], "r": [1, 1, 1], "k": 0}], "cell": 0.12})",
       hollow + sphereVolume(1 * cm)},
      {"a solid before the cut is taken away with it",
       R"({"shapes": [{"e": [0, 100, 0], "r": [3, 3, 3]},
                      {"e": [0, 100, 0], "r": [1, 1, 1], "k": 0},
                      {"c": [[0, 100, 0], [0, 100, 0.01]], "r": 2, "sub": true, "k": 0}],
           "cell": 0.12})",
       hollow},
      {"a kept ellipsoid trims the sphere to itself",
       R"({"shapes": [{"e": [0, 100, 0], "r": [3, 3, 3]},
                      {"keep": [0, 100, 0], "r": [1.5, 2, 1.5]}], "blend": 0, "cell": 0.12})",
       sphereVolume(1 * cm) * 1.5f * 2.0f * 1.5f},
      {"a mirrored shape adds the other side",
       R"({"shapes": [{"e": [4, 100, 0], "r": [2, 2, 2], "mirror": true}],
           "blend": 0, "cell": 0.12})",
       2 * sphereVolume(2 * cm)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const cb::TriMesh mesh = build(c.spec);
    EXPECT_TRUE(closedAndConsistent(mesh));
    EXPECT_NEAR(volume(mesh), c.expected, 0.08f * c.expected);
  }
  // The mirrored copy is the other side's image.
  const cb::TriMesh pair = build(
      R"({"shapes": [{"e": [4, 100, 0], "r": [2, 1, 1], "rot": [0, 0, 30], "mirror": true}],
          "blend": 0, "cell": 0.12})");
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const auto& p : pair.positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  EXPECT_NEAR(lo.x, -hi.x, 0.002f);
  EXPECT_NEAR(hi.x, 0.058f, 0.003f);
  // ... turned the other way: each copy's highest point lies at the other's mirrored x.
  glm::vec3 topRight(0.0f, -1e9f, 0.0f), topLeft(0.0f, -1e9f, 0.0f);
  for (const auto& p : pair.positions) {
    glm::vec3& top = p.x > 0.0f ? topRight : topLeft;
    if (p.y > top.y) top = p;
  }
  EXPECT_NEAR(topLeft.x, -topRight.x, 0.002f);
  EXPECT_GT(std::abs(topRight.x - 0.04f), 0.003f);
  // A wide blend of a shape of its own joins two spheres that a narrow one leaves apart.
  const auto joined = [&](float k) {
    const std::string spec = R"({"cell": 0.1, "shapes": [{"e": [-2.2, 100, 0], "r": [2, 2, 2]},
                                                     {"e": [2.2, 100, 0], "r": [2, 2, 2], "k": )" +
                             std::to_string(k) + "}]}";
    const cb::TriMesh mesh = build(spec.c_str());
    // Joined means a surface vertex near the midplane.
    for (const auto& p : mesh.positions)
      if (std::abs(p.x) < 0.002f) return true;
    return false;
  };
  EXPECT_FALSE(joined(0.1f));
  EXPECT_TRUE(joined(2.0f));
}

TEST(ContentCore, ShapeSpecsRejectBadDataNamingThePart) {
  const char* bad[] = {
      R"({})",
      R"({"shapes": [{"q": [0, 0, 0]}]})",
      R"({"shapes": [{"e": [0, 0], "r": [1, 1, 1]}]})",
      R"({"shapes": [{"e": [0, 0, 0], "r": [1, 0, 1]}]})",
      R"({"shapes": [{"t": [[0, 0, 0], [1, 1, 1]], "r": -1}]})",
      R"({"shapes": [{"c": [[0, 0, 0]], "r": 1}]})",
      R"({"shapes": [{"e": [0, 0, 0], "r": [1, 1, 1], "k": -1}]})",
      R"({"shapes": [{"e": [0, 0, 0], "r": [1, 1, 1]},
                     {"keep": [0, 0, 0], "r": [1, 1, 1], "sub": true}]})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    try {
      cb::parseShapeSpec(nlohmann::json::parse(text), "skeleton.json: part Femur");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("skeleton.json: part Femur", 0), 0u) << e.what();
    }
  }
}

TEST(ContentCore, SimplificationKeepsToTheBudget) {
  for (size_t budget : {2000u, 300u, 40u}) {
    SCOPED_TRACE(budget);
    cb::TriMesh mesh = cb::meshField(
        [](glm::vec3 p) { return cb::sdf::ellipsoid(p, glm::vec3(0.0f), {0.1f, 0.05f, 0.03f}); },
        glm::vec3(-0.1f), glm::vec3(0.1f), 0.003f);
    ASSERT_GT(mesh.triangleCount(), budget);
    cb::finishMesh(mesh, budget);
    EXPECT_LE(mesh.triangleCount(), budget);
    EXPECT_GT(mesh.triangleCount(), budget / 4);
    EXPECT_GT(cb::minTriangleArea(mesh), 0.0f);
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    for (uint32_t i : mesh.indices) ASSERT_LT(i, mesh.positions.size());
  }
}

TEST(ContentCore, GlbFilesAreDeterministicAndReadBack) {
  const auto write = [] {
    cb::GlbWriter w;
    const int material = w.addMaterial("Bone", {0.9f, 0.8f, 0.7f, 1.0f});
    cb::TriMesh tube = cb::sweepTube({{0, 0, 0}, {0, 10, 0}}, {1.0f, 1.0f});
    cb::computeSmoothNormals(tube);
    const int mesh = w.addMesh("Femur", tube, material);
    const int root = w.addNode("Body");
    const int femur = w.addNode("Femur", mesh, root, {0.1f, 0.5f, 0.0f});
    w.addAnimation("walk", {{femur, false, {0.0f, 1.0f}, {{0, 0, 0, 0}, {0, 0.1f, 0, 0}}},
                            {femur, true, {0.0f, 0.5f}, {{0, 0, 0, 1}, {0, 0.7071f, 0, 0.7071f}}}});
    return w.bytes();
  };
  const std::vector<uint8_t> bytes = write();
  EXPECT_EQ(bytes, write());
  const GltfResult result = importGltf(bytes, "test.glb");
  ASSERT_TRUE(result.asset) << result.error;
  const GltfAsset& asset = *result.asset;
  ASSERT_EQ(asset.nodes.size(), 2u);
  EXPECT_EQ(asset.nodes[1].name, "Femur");
  EXPECT_EQ(asset.nodes[1].parent, 0);
  EXPECT_NEAR(asset.nodes[1].translation.y, 0.5f, 1e-6f);
  ASSERT_EQ(asset.meshes.size(), 1u);
  EXPECT_GT(asset.meshes[0].triangleCount(), 20u);
  ASSERT_EQ(asset.materials.size(), 1u);
  EXPECT_NEAR(asset.materials[0].baseColor.r, 0.9f, 1e-6f);
  ASSERT_EQ(asset.animations.size(), 1u);
  ASSERT_EQ(asset.animations[0].channels.size(), 2u);
  EXPECT_EQ(asset.animations[0].channels[1].path, "rotation");
  EXPECT_EQ(asset.animations[0].channels[1].times, (std::vector<float>{0.0f, 0.5f}));
}

}  // namespace
}  // namespace anatome::test
