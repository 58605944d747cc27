/*
 * Checks how scene objects keep local and world transforms in step, how they are found by name, id
 * and component type, and how renderers hand out materials. The transform and lookup tests load a
 * small JSON scene through the fixture, take objects by id, change them and read the result back
 * at once, with no frame run in between. The material test builds its renderers directly and needs
 * no scene.
 */
#include <gtest/gtest.h>

#include "support/fixture.h"

namespace anatome::test {
namespace {

void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

using Transforms = RuntimeFixture;

TEST_F(Transforms, WorldAndLocalAgreeUnderARotatedScaledParent) {
  Scene& s = load(R"({"objects": [
    {"id": "p", "name": "Parent", "position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2]},
    {"id": "c", "name": "Child", "parent": "p", "position": [1, 0, 0]}]})");
  GameObject& child = *s.findById("c");
  expectNear(child.position(), {1, 2, 1});  // local +x turns to world -z, doubled
  child.setPosition({0, 0, 0});
  expectNear(child.position(), {0, 0, 0});
  // Going to local space undoes the parent: the offset (-1, -2, -3) turned back by 90 degrees
  // about y is (3, -2, -1), and halving it for the scale gives these numbers.
  expectNear(child.localPosition(), {1.5f, -1.0f, -0.5f});
  child.setEulerAngles({0, 0, 0});
  expectNear(child.eulerAngles(), {0, 0, 0}, 1e-3f);
  // The parent already turns by 90, so the child needs -90 to face world zero; the angle is
  // reported as 270, not as a negative.
  expectNear(child.localEulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST_F(Transforms, TranslateRotateAroundAndLookAt) {
  Scene& s = load(R"({"objects": [{"id": "o", "name": "O", "euler": [0, 90, 0]}]})");
  GameObject& o = *s.findById("o");
  o.translate({0, 0, 1});  // own forward is world +x
  expectNear(o.position(), {1, 0, 0});
  o.translate({0, 0, 1}, Space::World);
  expectNear(o.position(), {1, 0, 1});
  o.rotateAround({0, 0, 1}, kUp, 90.0f);  // about a vertical axis through (0,0,1)
  // The offset from the pivot, (1, 0, 0), turns to (0, 0, -1) and so lands on the origin, while
  // the heading grows from 90 to 180.
  expectNear(o.position(), {0, 0, 0});
  expectNear(o.eulerAngles(), {0, 180, 0}, 1e-3f);
  o.lookAt({0, 0, 5});
  expectNear(o.forward(), kForward);
  o.lookAt({-3, 0, 0});
  expectNear(o.forward(), {-1, 0, 0});
}

TEST_F(Transforms, ReparentingKeepsTheWorldPlacement) {
  Scene& s = load(R"({"objects": [
    {"id": "a", "name": "A", "position": [5, 0, 0], "euler": [0, 45, 0]},
    {"id": "b", "name": "B", "position": [1, 1, 1]}]})");
  GameObject& b = *s.findById("b");
  b.setParent(s.findById("a"));
  expectNear(b.position(), {1, 1, 1});
  // Only the missing parent is checked after this call, not where b ends up.
  b.setParent(nullptr, false);
  EXPECT_EQ(b.parent(), nullptr);
}

using Lookups = RuntimeFixture;

TEST_F(Lookups, FindSeesOnlyObjectsActiveInTheHierarchy) {
  Scene& s = load(R"({"objects": [
    {"id": "root", "name": "Root", "active": false},
    {"id": "kid", "name": "Kid", "parent": "root"},
    {"id": "twin1", "name": "Twin", "active": false},
    {"id": "twin2", "name": "Twin"}]})");
  EXPECT_EQ(s.find("Kid"), nullptr);
  // The kid's own flag stays true; it is inactive only through its root.
  EXPECT_TRUE(s.findById("kid")->activeSelf());
  EXPECT_FALSE(s.findById("kid")->activeInHierarchy());
  EXPECT_EQ(s.findAny("Kid"), s.findById("kid"));
  EXPECT_EQ(s.find("Twin"), s.findById("twin2"));  // the active one of the two
  EXPECT_EQ(s.find("twin"), nullptr);              // exact, case-sensitive
  s.findById("root")->setActive(true);
  EXPECT_EQ(s.find("Kid"), s.findById("kid"));
  s.findById("kid")->setName("Renamed");
  EXPECT_EQ(s.find("Kid"), nullptr);
  EXPECT_EQ(s.find("Renamed"), s.findById("kid"));
}

TEST_F(Lookups, ComponentsByClassAndByName) {
  Scene& s = load(R"({"objects": [{"id": "g", "name": "Game",
    "components": [{"type": "Stepper"}, {"type": "Recorder"}]}]})");
  GameObject& g = *s.findById("g");
  EXPECT_NE(g.getComponent<Recorder>(), nullptr);
  EXPECT_EQ(g.getComponent("Stepper"), g.getComponent<Stepper>());
  EXPECT_EQ(g.getComponent("Turntable"), nullptr);
}

TEST(Renderers, InstanceAndSharedMaterials) {
  // Declared before the renderers, which keep its address, so it is destroyed after them.
  Material shared;
  shared.name = "Skin";
  shared.color = Color(1, 0, 0, 1);
  Renderer a, b;
  a.setSharedMaterial(&shared);
  b.setSharedMaterial(&shared);
  a.materialInstance().color = Color(0, 1, 0, 1);  // only a's copy changes
  EXPECT_TRUE(a.hasInstance());
  EXPECT_EQ(b.material()->color, Color(1, 0, 0, 1));
  EXPECT_EQ(a.material()->name, "Skin");
  a.setSharedMaterial(&shared);  // the asset itself again
  EXPECT_FALSE(a.hasInstance());
  EXPECT_EQ(a.material(), &shared);
  // Setting a material this way gives b its own copy, yet the shared asset it came from is still
  // remembered.
  b.setMaterial(&shared);
  EXPECT_NE(b.material(), &shared);
  EXPECT_EQ(b.sharedMaterial(), &shared);
}

}  // namespace
}  // namespace anatome::test
