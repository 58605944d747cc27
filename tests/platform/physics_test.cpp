/*
 * Tests ray queries against colliders and the pointer hooks built on top of them. Most query tests
 * load a small scene, cast a ray whose hit distance can be worked out by hand, then change an
 * object and ask again, either at once or after a frame, since some changes are seen immediately
 * and others only at the next frame or after noteChange. The pointer tests feed mouse or touch
 * input, run one frame and compare the exact list of hooks that came out. That list depends on
 * state carried between frames, namely which object is pressed and which is hovered, so the order
 * of the steps matters.
 */
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

constexpr float kTolerance = 1e-4f;

void expectNear(Vec3 actual, Vec3 expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PhysicsTest : public RuntimeFixture {
 protected:
  // Runs before a derived fixture's constructor and before the test body, so the types are
  // registered ahead of the first scene load.
  PhysicsTest() { registerPhysicsComponents(runtime.types()); }

  Physics& physics() { return runtime.physics(); }

  // The name of the closest object on the ray, or "" when nothing is hit.
  std::string hitName(Vec3 origin, Vec3 direction, float maxDistance = kInfinity) {
    RaycastHit hit;
    // The hit's object is read only after raycast has answered true, so a miss never touches it.
    return physics().raycast(Ray(origin, direction), hit, maxDistance) ? hit.object->name() : "";
  }

  std::vector<std::string> allNames(Vec3 origin, Vec3 direction) {
    std::vector<std::string> names;
    // Keeps the order raycastAll returns, so comparing the list checks the order along with the
    // names.
    for (const RaycastHit& h : physics().raycastAll(Ray(origin, direction)))
      names.push_back(h.object->name());
    return names;
  }
};

// Two boxes on the z axis, Front nearer to a ray from -z than Back.
const char* kFrontAndBack = R"({"objects": [
  {"id": "p", "name": "Parent"},
  {"id": "f", "name": "Front", "parent": "p", "position": [0, 0, 0],
   "mesh": {"primitive": "box"}, "collider": {"shape": "mesh"}},
  {"id": "b", "name": "Back", "position": [0, 0, 3],
   "mesh": {"primitive": "box"}, "collider": {"shape": "mesh"}}]})";

// Slightly off centre, with x and y unequal, so the ray avoids the middle and the diagonals of a
// box face. The unit box at the origin starts at z = -0.5, which makes the distance 9.5.
const Vec3 kFromFront{0.05f, 0.07f, -10.0f};

TEST_F(PhysicsTest, PicksTheNearerOfTwoOverlappingParts) {
  load(R"({"objects": [
    {"id": "a", "name": "A", "mesh": {"primitive": "sphere", "radius": 1},
     "collider": {"shape": "mesh"}},
    {"id": "b", "name": "B", "position": [0, 0, 0.5],
     "mesh": {"primitive": "sphere", "radius": 1}, "collider": {"shape": "mesh"}}]})");
  // Both spheres have radius 1 and their centres are 0.5 apart, so each ray enters one just before
  // the other: at z = -1 against -0.5 from the front, and at 1.5 against 1 from behind.
  RaycastHit hit;
  // From -z the first surface is A's (z = -1), from +z it is B's (z = 1.5).
  ASSERT_TRUE(physics().raycast(Ray({0.013f, 0.021f, -5.0f}, kForward), hit));
  EXPECT_EQ(hit.object->name(), "A");
  // The looser tolerance allows for the flat facets, which lie a little inside the true sphere.
  EXPECT_NEAR(hit.distance, 4.0f, 0.01f);
  expectNear(hit.point, hit.distance * kForward + Vec3(0.013f, 0.021f, -5.0f));
  // The face normal of a facet next to the pole of the 24 x 16 sphere.
  EXPECT_GT(glm::dot(hit.normal, -kForward), 0.98f);
  ASSERT_TRUE(physics().raycast(Ray({0.013f, 0.021f, 5.0f}, -kForward), hit));
  EXPECT_EQ(hit.object->name(), "B");
  EXPECT_NEAR(hit.distance, 3.5f, 0.01f);
  EXPECT_GT(glm::dot(hit.normal, kForward), 0.98f);
}

TEST_F(PhysicsTest, InactiveObjectsAndDisabledCollidersAreNeverHit) {
  struct Case {
    const char* what;
    void (*hide)(Scene&);
    void (*show)(Scene&);
  };
  // The actions look the object up in the scene they are given, because each case loads a new one.
  // They use findAny since find skips inactive objects, and show could then not reach what hide
  // switched off.
  const Case cases[] = {
      {"object inactive", [](Scene& s) { s.findAny("Front")->setActive(false); },
       [](Scene& s) { s.findAny("Front")->setActive(true); }},
      {"parent inactive", [](Scene& s) { s.findAny("Parent")->setActive(false); },
       [](Scene& s) { s.findAny("Parent")->setActive(true); }},
      {"collider disabled by code",
       [](Scene& s) { s.findAny("Front")->collider()->enabled = false; },
       [](Scene& s) { s.findAny("Front")->collider()->enabled = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(kFrontAndBack);
    ASSERT_EQ(hitName(kFromFront, kForward), "Front");
    // Each change is seen by the very next query, without a frame in between.
    c.hide(scene());
    EXPECT_EQ(hitName(kFromFront, kForward), "Back");
    EXPECT_EQ(allNames(kFromFront, kForward), std::vector<std::string>{"Back"});
    // Asked again after a frame, so that whatever the frame refreshes does not bring the hidden
    // collider back.
    frames(1);
    EXPECT_EQ(hitName(kFromFront, kForward), "Back");
    c.show(scene());
    EXPECT_EQ(hitName(kFromFront, kForward), "Front");
  }
}

TEST_F(PhysicsTest, ColliderDisabledInTheSceneFileStartsUnhittable) {
  load(R"({"objects": [{"id": "a", "name": "A", "mesh": {"primitive": "box"},
                        "collider": {"shape": "box", "enabled": false}}]})");
  EXPECT_EQ(hitName(kFromFront, kForward), "");
  // Enabling is seen by the next query without a frame, even for a collider that has been off
  // since loading.
  object("A").collider()->enabled = true;
  EXPECT_EQ(hitName(kFromFront, kForward), "A");
}

TEST_F(PhysicsTest, MovedObjectsAreHitAtTheirNewPlaceInTheSameFrame) {
  load(kFrontAndBack);
  RaycastHit hit;
  ASSERT_TRUE(physics().raycast(Ray(kFromFront, kForward), hit));
  EXPECT_NEAR(hit.distance, 9.5f, kTolerance);
  // Move Front aside: the ray now reaches Back; a ray at the new place finds Front.
  object("Front").setPosition({5.0f, 0.0f, 0.0f});
  EXPECT_EQ(hitName(kFromFront, kForward), "Back");
  EXPECT_EQ(hitName(kFromFront + Vec3(5.0f, 0.0f, 0.0f), kForward), "Front");
  // Moving the parent carries the child's collider along.
  object("Parent").setPosition({-5.0f, 0.0f, 0.0f});
  // Front stood at world x = 5 and its parent moved by -5, so it is back at 0 and in front of Back
  // again.
  EXPECT_EQ(hitName(kFromFront, kForward), "Front");
  // Scale: a box scaled 4 times along z starts 2 units nearer.
  object("Parent").setPosition({0.0f, 0.0f, 0.0f});
  // Set after the parent has returned to the origin, because moving the parent later would carry
  // Front away from this place.
  object("Front").setPosition({0.0f, 0.0f, 0.0f});
  object("Front").setLocalScale({1.0f, 1.0f, 4.0f});
  ASSERT_TRUE(physics().raycast(Ray(kFromFront, kForward), hit));
  // A depth of 4 puts the front face at z = -2, and 10 - 2 = 8, against 9.5 before.
  EXPECT_NEAR(hit.distance, 8.0f, kTolerance);
}

TEST_F(PhysicsTest, OtherColliderFieldsAreSeenNextFrameOrAfterANotedChange) {
  load(kFrontAndBack);
  GameObject& front = object("Front");
  RaycastHit hit;
  ASSERT_TRUE(physics().raycast(Ray(kFromFront, kForward), hit));
  EXPECT_NEAR(hit.distance, 9.5f, kTolerance);
  // The collider names no mesh of its own, so it follows the object's. The new box reaches z = -2,
  // hence 8 after the frame.
  front.setMesh(&scene().addMesh(makeBox(Vec3(4.0f))));
  frames(1);
  ASSERT_TRUE(physics().raycast(Ray(kFromFront, kForward), hit));
  EXPECT_NEAR(hit.distance, 8.0f, kTolerance);
  front.collider()->shape = ColliderShape::Sphere;
  front.collider()->radius = 1.0f;
  // Writing the fields directly tells nobody; this call makes the change visible to the next query
  // without waiting for a frame.
  scene().noteChange();
  // This ray runs along the axis, where the sphere's distance is exactly 10 - 1 = 9. From the
  // off-centre start it would be about 9.0037, outside the tolerance.
  ASSERT_TRUE(physics().raycast(Ray({0.0f, 0.0f, -10.0f}, kForward), hit));
  EXPECT_NEAR(hit.distance, 9.0f, kTolerance);
  front.collider()->radius = 2.0f;
  frames(1);
  ASSERT_TRUE(physics().raycast(Ray({0.0f, 0.0f, -10.0f}, kForward), hit));
  EXPECT_NEAR(hit.distance, 8.0f, kTolerance);
}

TEST_F(PhysicsTest, RaycastAllListsEachObjectOnceNearestFirst) {
  // C is listed first in the scene but lies farthest away, so the expected A, B, C cannot come
  // from the order of creation. Off stands aside at x = 3 and must not appear.
  load(R"({"objects": [
    {"id": "c", "name": "C", "position": [0, 0, 6], "mesh": {"primitive": "sphere"},
     "collider": {"shape": "mesh"}},
    {"id": "a", "name": "A", "position": [0, 0, 2], "collider": {"shape": "box"}},
    {"id": "b", "name": "B", "position": [0, 0, 4], "collider": {"shape": "sphere"}},
    {"id": "off", "name": "Off", "position": [3, 0, 4], "collider": {"shape": "box"}}]})");
  const Ray ray({0.01f, 0.02f, 0.0f}, kForward);
  const std::vector<RaycastHit> hits = physics().raycastAll(ray);
  ASSERT_EQ(hits.size(), 3u);
  const char* order[] = {"A", "B", "C"};
  // Each shape reaches 0.5 towards the ray from its centre at z = 2, 4 and 6.
  const float distances[] = {1.5f, 3.5f, 5.5f};
  for (size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(hits[i].object->name(), order[i]);
    EXPECT_NEAR(hits[i].distance, distances[i], 0.01f);
    // Normals point against the ray, meaning that the entry surface is reported and not the exit.
    EXPECT_LT(glm::dot(hits[i].normal, ray.direction), 0.0f);
  }
  // A limit of 4 keeps the hits at 1.5 and 3.5 and drops the one at 5.5.
  EXPECT_EQ(physics().raycastAll(ray, 4.0f).size(), 2u);
  EXPECT_TRUE(physics().raycastAll(ray, 1.0f).empty());
  EXPECT_TRUE(physics().raycastAll(Ray({0.0f, 5.0f, 0.0f}, kForward)).empty());
}

TEST_F(PhysicsTest, LinecastFindsTheFirstColliderOnTheSegmentOnly) {
  load(kFrontAndBack);
  RaycastHit hit;
  // Nine units from z = -10 end at -1, half a unit short of Front's face.
  EXPECT_FALSE(physics().linecast(kFromFront, kFromFront + Vec3(0.0f, 0.0f, 9.0f), hit));
  ASSERT_TRUE(physics().linecast(kFromFront, kFromFront + Vec3(0.0f, 0.0f, 20.0f), hit));
  EXPECT_EQ(hit.object->name(), "Front");
  // The distance is a length from the start of the segment, not a fraction of it.
  EXPECT_NEAR(hit.distance, 9.5f, kTolerance);
  // From behind, Back's far face is first.
  ASSERT_TRUE(physics().linecast({0.05f, 0.07f, 10.0f}, {0.05f, 0.07f, -10.0f}, hit));
  EXPECT_EQ(hit.object->name(), "Back");
  expectNear(hit.point, {0.05f, 0.07f, 3.5f});
  // A segment without length has no direction and hits nothing.
  EXPECT_FALSE(physics().linecast(kFromFront, kFromFront, hit));
}

TEST(Plane, RaycastReportsWhereTheRayMeetsThePlane) {
  struct Case {
    const char* what;
    Ray ray;
    bool hits;
    float enter;
  };
  // The plane is given by its normal and a point on it. For the slanted case the ray drops 2 while
  // moving 2 forward, so the distance along it is 2 * sqrt(2), which holds because Ray brings its
  // direction to unit length.
  const Plane floor(kUp, Vec3(0.0f, 1.0f, 0.0f));  // y = 1
  const Case cases[] = {
      {"in front", Ray({0.0f, 5.0f, 0.0f}, -kUp), true, 4.0f},
      {"in front, slanted", Ray({0.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 1.0f}), true,
       2.0f * std::sqrt(2.0f)},
      {"from below", Ray({0.0f, -1.0f, 0.0f}, kUp), true, 2.0f},
      {"behind", Ray({0.0f, 5.0f, 0.0f}, kUp), false, -4.0f},
      {"parallel", Ray({0.0f, 5.0f, 0.0f}, kForward), false, 0.0f},
      {"parallel in the plane", Ray({0.0f, 1.0f, 0.0f}, kRight), false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A value no case expects, so a miss that left enter untouched would be noticed: behind the
    // ray it is negative, and for a parallel ray it is 0.
    float enter = 123.0f;
    EXPECT_EQ(floor.raycast(c.ray, enter), c.hits);
    EXPECT_NEAR(enter, c.enter, kTolerance);
    // An expected 0 marks the parallel cases, where there is no meeting point to check. The case
    // behind the ray is checked too, since its negative distance still leads to the plane.
    if (c.enter != 0.0f) {
      EXPECT_NEAR(floor.distanceToPoint(c.ray.point(enter)), 0.0f, kTolerance);
    }
  }
  // Only the normal is brought to unit length and the -1 is taken as it is: 3 - 1 = 2. With the
  // raw normal the result would be 6 - 1 = 5.
  EXPECT_NEAR(Plane(Vec3(0.0f, 2.0f, 0.0f), -1.0f).distanceToPoint({0.0f, 3.0f, 0.0f}), 2.0f,
              kTolerance);
  float enter = 1.0f;
  // A zero normal describes no plane, so the ray must miss instead of dividing by zero.
  EXPECT_FALSE(Plane(Vec3(0.0f), 0.0f).raycast(Ray({0.0f, 1.0f, 0.0f}, -kUp), enter));
}

TEST_F(PhysicsTest, BoxSphereAndCapsuleCollidersFollowTheirTransform) {
  struct Case {
    const char* what;
    const char* object;  // JSON of an object named "S"
    Ray ray;
    float distance;  // < 0: no hit
    Vec3 normal;
  };
  // For the turned box, the edge facing the ray is sqrt(0.5) from the centre and the surface
  // recedes by 0.2 at x = 0.2, giving 10 - sqrt(0.5) + 0.2. A sphere takes the largest scale, 0.5
  // * 3 = 1.5. A capsule's height includes its caps, so height 4 ends at y = 2 and the ray at 2.2
  // misses. In the last case the x scale widens the radius to 1.5, leaving a straight part of 0.5
  // either way, so y = 0.3 still meets the side.
  const Case cases[] = {
      {"box with center and size",
       R"("position": [1, 0, 0],
          "collider": {"shape": "box", "center": [0, 0, 1], "size": [2, 2, 4]})",
       Ray({1.2f, 0.3f, -10.0f}, kForward), 9.0f, -kForward},
      {"box from the side", R"("collider": {"shape": "box", "size": [2, 2, 2]})",
       Ray({10.0f, 0.2f, 0.1f}, -kRight), 9.0f, kRight},
      {"box turned 45 degrees about y", R"("euler": [0, 45, 0], "collider": {"shape": "box"})",
       Ray({0.2f, 0.1f, -10.0f}, kForward), 10.2f - std::sqrt(0.5f),
       Vec3(std::sqrt(0.5f), 0.0f, -std::sqrt(0.5f))},
      {"box mirrored by a negative scale", R"("scale": [-1, 1, 1], "collider": {"shape": "box"})",
       Ray({0.1f, 0.1f, -10.0f}, kForward), 9.5f, -kForward},
      {"flat box", R"("collider": {"shape": "box", "size": [2, 0, 2]})",
       Ray({0.1f, 5.0f, 0.2f}, -kUp), 5.0f, kUp},
      {"ray starting inside a box",
       R"("collider": {"shape": "box", "size": [2, 2, 2]})",
       Ray({0.0f, 0.0f, 0.0f}, kForward),
       -1.0f,
       {}},
      {"sphere", R"("position": [0, 2, 0], "collider": {"shape": "sphere", "radius": 1})",
       Ray({0.0f, 2.0f, -10.0f}, kForward), 9.0f, -kForward},
      {"sphere scaled by the largest axis",
       R"("scale": [1, 3, 2], "collider": {"shape": "sphere"})",
       Ray({0.0f, 0.0f, -10.0f}, kForward), 8.5f, -kForward},
      {"sphere off center, missed",
       R"("collider": {"shape": "sphere", "center": [0, 2, 0]})",
       Ray({0.0f, 0.0f, -10.0f}, kForward),
       -1.0f,
       {}},
      {"ray starting inside a sphere",
       R"("collider": {"shape": "sphere", "radius": 2})",
       Ray({0.5f, 0.0f, 0.0f}, kForward),
       -1.0f,
       {}},
      {"sphere behind the ray",
       R"("collider": {"shape": "sphere"})",
       Ray({0.0f, 0.0f, 5.0f}, kForward),
       -1.0f,
       {}},
      {"capsule side", R"("collider": {"shape": "capsule", "radius": 0.5, "height": 4})",
       Ray({0.0f, 1.2f, -10.0f}, kForward), 9.5f, -kForward},
      {"capsule cap", R"("collider": {"shape": "capsule", "radius": 0.5, "height": 4})",
       Ray({0.0f, 10.0f, 0.0f}, -kUp), 8.0f, kUp},
      {"capsule beyond its cap",
       R"("collider": {"shape": "capsule", "radius": 0.5, "height": 4})",
       Ray({0.0f, 2.2f, -10.0f}, kForward),
       -1.0f,
       {}},
      {"capsule along x", R"("collider": {"shape": "capsule", "height": 4, "direction": 0})",
       Ray({10.0f, 0.0f, 0.0f}, -kRight), 8.0f, kRight},
      {"capsule turned onto z",
       R"("euler": [90, 0, 0], "collider": {"shape": "capsule", "height": 4})",
       Ray({0.0f, 0.0f, -10.0f}, kForward), 8.0f, -kForward},
      {"capsule shorter than its width is a sphere",
       R"("collider": {"shape": "capsule", "radius": 1, "height": 0.5})",
       Ray({0.0f, 10.0f, 0.0f}, -kUp), 9.0f, kUp},
      {"capsule radius scaled by the other axes",
       R"("scale": [3, 1, 1], "collider": {"shape": "capsule", "radius": 0.5, "height": 4})",
       Ray({0.0f, 0.3f, -10.0f}, kForward), 8.5f, -kForward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fragment supplies only the fields that differ; the id and name are put around it here,
    // so that the object can be found as S.
    load(std::string(R"({"objects": [{"id": "s", "name": "S", )") + c.object + "}]}");
    RaycastHit hit;
    const bool hits = physics().raycast(c.ray, hit);
    // An ASSERT, because the checks below would read an unfilled hit if the two disagreed.
    ASSERT_EQ(hits, c.distance >= 0.0f);
    // Both queries must agree on every shape, including the misses and the rays that start inside.
    EXPECT_EQ(physics().raycastAll(c.ray).size(), hits ? 1u : 0u);
    if (!hits) continue;
    EXPECT_EQ(hit.object, &object("S"));
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    expectNear(hit.point, c.ray.point(c.distance), 1e-3f);
    expectNear(hit.normal, c.normal, 1e-3f);
  }
}

TEST_F(PhysicsTest, MeshCollidersHitFrontFacesOnly) {
  load(R"({"objects": [
    {"id": "s", "name": "S", "mesh": {"primitive": "sphere", "radius": 2},
     "collider": {"shape": "mesh"}},
    {"id": "m", "name": "Mirrored", "position": [10, 0, 0], "scale": [-1, 1, 1],
     "mesh": {"primitive": "box"}, "collider": {"shape": "mesh"}}]})");
  // From inside the sphere only its back faces lie ahead.
  EXPECT_EQ(hitName({0.01f, 0.02f, 0.0f}, kForward), "");
  EXPECT_TRUE(allNames({0.01f, 0.02f, 0.0f}, kForward).empty());
  RaycastHit hit;
  // A negative scale reverses the winding of the triangles, so without allowing for it the near
  // face would count as a back face and the far one would be hit.
  ASSERT_TRUE(physics().raycast(Ray({10.1f, 0.1f, -10.0f}, kForward), hit));
  EXPECT_EQ(hit.object->name(), "Mirrored");
  EXPECT_NEAR(hit.distance, 9.5f, kTolerance);
  expectNear(hit.normal, -kForward);
}

TEST_F(PhysicsTest, ObjectsSharingAMeshShareItsStructure) {
  Scene& s = load(R"({"objects": []})");
  // The objects get the address of the scene's mesh, not copies, so one structure can serve the
  // three of them.
  const Mesh& mesh = s.addMesh(makeSphere(0.5f));
  for (int i = 0; i < 3; ++i) {
    GameObject& o = s.createObject("Ball" + std::to_string(i));
    o.setMesh(&mesh);
    o.addCollider(ColliderShape::Mesh);
    o.setPosition({2.0f * static_cast<float>(i), 0.0f, 0.0f});
  }
  // Ball2 stands at x = 2 * 2 = 4. Finding it and Ball0 through the same mesh shows that the
  // placement is kept per object.
  EXPECT_EQ(hitName({4.01f, 0.02f, -5.0f}, kForward), "Ball2");
  EXPECT_EQ(hitName({0.01f, 0.02f, -5.0f}, kForward), "Ball0");
  EXPECT_EQ(physics().builtMeshCount(), 1u);
}

TEST_F(PhysicsTest, BadCollidersAreReportedByObjectAndNeverHit) {
  Scene& s = load(R"({"objects": [
    {"id": "z", "name": "ZeroSphere", "collider": {"shape": "sphere", "radius": 0}}]})");
  Mesh broken;
  broken.name = "broken";
  // Three vertices allow the indices 0 to 2, so the 7 below points past the end and has to be
  // caught before any triangle is read.
  broken.positions = {Vec3(0.0f), kRight, kUp};
  broken.subMeshes = {SubMesh{{0, 1, 7}, -1}};
  const Mesh& bad = s.addMesh(broken);
  GameObject& a = s.createObject("BadIndices");
  // This sets the collider's own mesh, since the object itself has none. NoMesh below is left
  // without either.
  a.addCollider(ColliderShape::Mesh).mesh = &bad;
  GameObject& b = s.createObject("NoMesh");
  b.addCollider(ColliderShape::Mesh);
  GameObject& c = s.createObject("NotFinite");
  c.addCollider(ColliderShape::Box);
  c.setPosition({std::nanf(""), 0.0f, 0.0f});
  // This query brings out the four reports checked below, so it has to come first.
  EXPECT_EQ(hitName({0.1f, 0.1f, -5.0f}, kForward), "");
  EXPECT_TRUE(logHas("\"ZeroSphere\" cannot be hit: the radius must be above 0"));
  EXPECT_TRUE(logHas("\"BadIndices\" cannot be hit: the mesh \"broken\" has a vertex index 7"));
  EXPECT_TRUE(logHas("\"NoMesh\" cannot be hit: a mesh collider needs a mesh"));
  EXPECT_TRUE(logHas("\"NotFinite\" cannot be hit: the object's transform is not finite"));
  // Reported once, not at every query; mended colliders are hit.
  const size_t lines = runtime.log().lines().size();
  EXPECT_EQ(hitName({0.1f, 0.1f, -5.0f}, kForward), "");
  EXPECT_EQ(runtime.log().lines().size(), lines);
  // Mending needs a frame here, because the radius is written directly and no change is noted.
  object("ZeroSphere").collider()->radius = 1.0f;
  frames(1);
  EXPECT_EQ(hitName({0.1f, 0.1f, -5.0f}, kForward), "ZeroSphere");
  RaycastHit hit;
  // A ray without direction misses even with the mended sphere straight ahead of it.
  EXPECT_FALSE(physics().raycast(Ray({0.0f, 0.0f, -5.0f}, Vec3(0.0f)), hit));
}

TEST_F(PhysicsTest, DestroyedObjectsAndReplacedScenesAreForgotten) {
  load(kFrontAndBack);
  ASSERT_EQ(hitName(kFromFront, kForward), "Front");
  scene().destroy(object("Front"));
  frames(1);
  EXPECT_EQ(hitName(kFromFront, kForward), "Back");
  // The same file again: new objects, perhaps at the old addresses.
  load(kFrontAndBack);
  RaycastHit hit;
  ASSERT_TRUE(physics().raycast(Ray(kFromFront, kForward), hit));
  // Compared by address with the object of the new scene: a result kept from the old one would
  // still carry the right name.
  EXPECT_EQ(hit.object, &object("Front"));
  load(R"({"objects": []})");
  EXPECT_EQ(hitName(kFromFront, kForward), "");
}

// The world in a grid of parts: the answer follows disabling and moving at once.
TEST_F(PhysicsTest, GridOfPartsFollowsChangesWithinAFrame) {
  Scene& s = load(R"({"objects": []})");
  // Radius 0.4 on a grid spaced 1 apart leaves gaps, so with one part disabled the ray meets
  // nothing instead of a neighbour.
  const Mesh& mesh = s.addMesh(makeSphere(0.4f, 32, 16));
  std::vector<GameObject*> parts;
  for (int i = 0; i < 100; ++i) {
    GameObject& o = s.createObject("Part" + std::to_string(i));
    o.setMesh(&mesh);
    o.addCollider(ColliderShape::Mesh);
    o.setPosition({static_cast<float>(i % 10), static_cast<float>(i / 10), 0.0f});
    parts.push_back(&o);
  }
  // Column 3 of row 4 is index 4 * 10 + 3 = 43, and the small offsets keep the ray away from the
  // pole of the sphere.
  const Vec3 at(3.01f, 4.02f, -5.0f);
  EXPECT_EQ(hitName(at, kForward), "Part43");
  parts[43]->collider()->enabled = false;
  EXPECT_EQ(hitName(at, kForward), "");
  parts[43]->collider()->enabled = true;
  // Enabled and moved with no query in between, so the answer must take in both changes. Part7
  // then fills the empty place, one unit deeper.
  parts[43]->setPosition({20.0f, 0.0f, 0.0f});
  parts[7]->setPosition({3.0f, 4.0f, 1.0f});
  EXPECT_EQ(hitName(at, kForward), "Part7");
  EXPECT_EQ(hitName({20.01f, 0.02f, -5.0f}, kForward), "Part43");
}

// Pointer hooks.

class PointerProbe : public Component {
 public:
  // The name by which a scene file asks for this component.
  static constexpr const char* kTypeName = "PointerProbe";
  // Static because the scene loader creates the probes, which leaves a test no chance to hand each
  // one a list. It must be set before any hook runs, as note does not check for null.
  static std::vector<std::string>* journal;
  void pointerPressed() override { note("pressed"); }
  void pointerDragged() override { note("dragged"); }
  void pointerHover() override { note("hover"); }
  void pointerLeft() override { note("left"); }

 private:
  void note(const char* hook) { journal->push_back(gameObject().name() + ":" + hook); }
};
std::vector<std::string>* PointerProbe::journal = nullptr;

class PointerHooks : public PhysicsTest {
 protected:
  PointerHooks() {
    // The type has to be registered before load, which creates the probes by name, and the journal
    // is set before any of them can be called.
    runtime.types().add<PointerProbe>();
    PointerProbe::journal = &journal;
    load(R"({"objects": [
      {"id": "cam", "name": "Main Camera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "fields": {"isMain": true}}]},
      {"id": "t", "name": "Target", "collider": {"shape": "box", "size": [2, 2, 2]},
       "components": [{"type": "PointerProbe"}]},
      {"id": "o", "name": "Other", "position": [0, 3, 0], "collider": {"shape": "box"},
       "components": [{"type": "PointerProbe"}]}]})");
  }
  // The static pointer outlives the fixture, so it is cleared here and cannot lead to a list that
  // no longer exists.
  ~PointerHooks() override { PointerProbe::journal = nullptr; }

  // Runs one frame and returns the hooks it dispatched.
  std::vector<std::string> frame() {
    // Emptied first, so the result holds this frame's hooks and nothing older.
    journal.clear();
    frames(1);
    return journal;
  }

  Vec2 screenPoint(Vec3 world) {
    // Going through the camera keeps the points right for whatever view size the fixture uses; the
    // conversion to Vec2 drops the depth.
    return Vec2(object("Main Camera").getComponent<Camera>()->worldToScreenPoint(world));
  }
  // A point on the front face of Target, whose size of 2 puts that face at z = -1. Other's face
  // lies at -0.5 and covers y from 2.5 to 3.5.
  Vec2 onTarget() { return screenPoint({0.3f, 0.2f, -1.0f}); }
  Vec2 onOther() { return screenPoint({0.1f, 3.2f, -0.5f}); }
  const Vec2 offEverything{10.0f, 10.0f};
};

using Hooks = std::vector<std::string>;

TEST_F(PointerHooks, PressDragHoverAndLeaveFollowThePointer) {
  Input& input = runtime.input();
  struct Step {
    const char* what;
    std::function<void()> act;
    Hooks expected;
  };
  // Within a frame, pressed or dragged comes before left and hover. Dragged goes to the object
  // that took the press, wherever the pointer is, while hover follows the pointer. A press that
  // began over nothing belongs to no object, so moving onto Target with the button held gives
  // hover alone.
  const Step steps[] = {
      {"pointer moves over", [&] { input.mouseMoved(onTarget()); }, {"Target:hover"}},
      {"stays", [] {}, {"Target:hover"}},
      {"presses", [&] { input.mouseButton(0, true); }, {"Target:pressed", "Target:hover"}},
      {"holds", [] {}, {"Target:dragged", "Target:hover"}},
      {"drags off", [&] { input.mouseMoved(offEverything); }, {"Target:dragged", "Target:left"}},
      {"drags over another",
       [&] { input.mouseMoved(onOther()); },
       {"Target:dragged", "Other:hover"}},
      {"releases", [&] { input.mouseButton(0, false); }, {"Other:hover"}},
      {"presses off everything",
       [&] {
         input.mouseMoved(offEverything);
         input.mouseButton(0, true);
       },
       {"Other:left"}},
      {"moves over while held", [&] { input.mouseMoved(onTarget()); }, {"Target:hover"}},
      {"releases", [&] { input.mouseButton(0, false); }, {"Target:hover"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Input is only queued up by the action; the hooks come out of the frame that follows, so each
    // step is exactly one frame.
    s.act();
    EXPECT_EQ(frame(), s.expected);
  }
}

TEST_F(PointerHooks, ATouchPressesAndDragsLikeTheMouse) {
  std::vector<int> asked;
  // The callback refers to the local list, so frames may run only while this test body is alive.
  runtime.physics().setPointerOverUi([&](int pointer) {
    asked.push_back(pointer);
    return false;
  });
  Input& input = runtime.input();
  input.touchEvent(TouchPhase::Began, 3, onTarget());
  EXPECT_EQ(frame(), (Hooks{"Target:pressed", "Target:hover"}));
  // The finger's own id is passed on, and it is asked once for the press.
  EXPECT_EQ(asked, std::vector<int>{3});
  input.touchEvent(TouchPhase::Moved, 3, offEverything);
  EXPECT_EQ(frame(), (Hooks{"Target:dragged", "Target:left"}));
  // The finger lifts over Target, yet no drag is sent for that frame; the hover returns and the
  // pressed object is forgotten.
  input.touchEvent(TouchPhase::Ended, 3, onTarget());
  EXPECT_EQ(frame(), Hooks{"Target:hover"});
  EXPECT_EQ(runtime.physics().pressed(), nullptr);
}

TEST_F(PointerHooks, AnObjectThatStopsBeingHitIsLeft) {
  runtime.input().mouseMoved(onTarget());
  ASSERT_EQ(frame(), Hooks{"Target:hover"});
  object("Target").collider()->enabled = false;
  // The object is told that the pointer left although its collider is already off. That happens
  // once, as the empty frame after it shows.
  EXPECT_EQ(frame(), Hooks{"Target:left"});
  EXPECT_EQ(frame(), Hooks{});
  object("Target").collider()->enabled = true;
  EXPECT_EQ(frame(), Hooks{"Target:hover"});
  // Another object moved in front takes over.
  object("Other").setPosition({0.0f, 0.0f, -3.0f});
  EXPECT_EQ(frame(), (Hooks{"Target:left", "Other:hover"}));
  // An inactive object gets no hooks, not even the leave.
  object("Other").setActive(false);
  EXPECT_EQ(frame(), Hooks{"Target:hover"});
}

TEST_F(PointerHooks, DestroyingThePressedObjectEndsTheDrag) {
  Input& input = runtime.input();
  input.mouseMoved(onTarget());
  input.mouseButton(0, true);
  ASSERT_EQ(frame(), (Hooks{"Target:pressed", "Target:hover"}));
  // Destroyed while both pressed and hovered: neither a drag nor a leave may reach it, and the
  // pressed object must be forgotten.
  scene().destroy(object("Target"));
  EXPECT_EQ(frame(), Hooks{});
  EXPECT_EQ(frame(), Hooks{});
  EXPECT_EQ(runtime.physics().pressed(), nullptr);
}

TEST_F(PointerHooks, NoPressWhileThePointerIsOverTheInterface) {
  bool overUi = true;
  std::vector<int> asked;
  runtime.physics().setPointerOverUi([&](int pointer) {
    asked.push_back(pointer);
    return overUi;
  });
  Input& input = runtime.input();
  input.mouseMoved(onTarget());
  input.mouseButton(0, true);
  // The interface blocks the press but not the hover.
  EXPECT_EQ(frame(), Hooks{"Target:hover"});
  EXPECT_EQ(frame(), Hooks{"Target:hover"});  // no drag without a press
  // Two frames have passed with the button held, yet there is one question: it is asked when the
  // button goes down, not on each frame.
  EXPECT_EQ(asked, std::vector<int>{-1});     // the mouse
  input.mouseButton(0, false);
  // A frame between release and new press lets the button be seen as up first; the press then
  // counts as a new one and the callback is asked again.
  frame();
  overUi = false;
  input.mouseButton(0, true);
  EXPECT_EQ(frame(), (Hooks{"Target:pressed", "Target:hover"}));
}

TEST_F(PointerHooks, WithoutACameraNothingIsPicked) {
  runtime.input().mouseMoved(onTarget());
  ASSERT_EQ(frame(), Hooks{"Target:hover"});
  // Without a camera there is no ray for the pointer, so the hovered object is left in the same
  // way as when the pointer moves off it.
  object("Main Camera").getComponent<Camera>()->setEnabled(false);
  EXPECT_EQ(frame(), Hooks{"Target:left"});
  EXPECT_EQ(runtime.physics().hovered(), nullptr);
}

class Thrower : public Component {
 public:
  static constexpr const char* kTypeName = "Thrower";
  // The required object is null, so the hook fails each time it is called.
  void pointerHover() override { require(static_cast<GameObject*>(nullptr), "object \"Gone\""); }
};

TEST_F(PointerHooks, HookErrorsAreLoggedAndDispatchGoesOn) {
  object("Target").addComponent<Thrower>();
  runtime.input().mouseMoved(onTarget());
  // The probe on the same object still gets its hover, so one component's failure does not cost
  // the other its hook.
  EXPECT_EQ(frame(), Hooks{"Target:hover"});
  EXPECT_TRUE(logHas("Thrower.pointerHover on \"Target\""));
}

}  // namespace
}  // namespace anatome::test
