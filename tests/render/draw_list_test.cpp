// The CPU side of drawing a camera's view: which renderers draw, in what look, sorted and
// batched how. No GL needed.
#include "render/draw_list.h"

#include "platform/camera.h"
#include "platform/object.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

// Loads one small JSON scene through the runtime fixture, changes something about it, then calls
// build() to run a frame and collect a DrawList whose items, order, colours and batches are
// compared with fixed expectations. Two plain tests skip the scene and pass hand-made materials
// straight to lookOf. Items are identified by object name. Scene changes have to come after load
// and before build, because the list is computed inside build.
class DrawListTest : public RuntimeFixture {
 protected:
  // The three parts lie side by side at z = 0, five units in front of the camera, so all of them
  // start in view. No object uses "xray" or "gone" at load; tests assign them by id.
  const char* kScene = R"({"materials": [
      {"id": "bone", "color": [0.9, 0.9, 0.8, 1]},
      {"id": "xray", "color": [0.6, 0.8, 1, 1], "opacity": 0.3, "shader": "xray"},
      {"id": "gone", "color": [1, 1, 1, 0]}],
    "objects": [
      {"id": "cam", "name": "Camera", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
      {"id": "root", "name": "Root"},
      {"id": "a", "name": "A", "parent": "root", "position": [0, 0, 0],
       "mesh": {"primitive": "sphere", "radius": 0.5}, "renderer": {"material": "bone"}},
      {"id": "b", "name": "B", "parent": "root", "position": [1, 0, 0],
       "mesh": {"primitive": "box"}, "renderer": {"material": "bone"}},
      {"id": "c", "name": "C", "parent": "root", "position": [-1, 0, 0],
       "mesh": {"primitive": "box"}, "renderer": {"material": "bone"}}]})";

  // Needs a loaded scene with a main camera, since the result of Camera::main is dereferenced
  // unchecked. The projection multiplies the view from the left, so points go through the view
  // matrix first.
  DrawList build() {
    frames(1);
    const Camera& camera = *Camera::main(scene());
    DrawList list;
    const Mat4 view = camera.worldToCameraMatrix();
    buildDrawList(scene(), view, camera.projectionMatrix() * view, list);
    return list;
  }
  // Keeps the list's own order, so it suits checks on sorting.
  static std::vector<std::string> names(const std::vector<DrawItem>& items) {
    std::vector<std::string> out;
    for (const DrawItem& d : items) out.push_back(d.object->name());
    return out;
  }
  // Drops the draw order, for tests that only ask which objects are present.
  static std::vector<std::string> sortedNames(const std::vector<DrawItem>& items) {
    std::vector<std::string> out = names(items);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST(MaterialLook, ShaderAndOpacityChooseTheLook) {
  struct Case {
    const char* shader;
    float opacity;
    float alpha;
    Shading shading;
    bool transparent;
  };
  // The xray shader is transparent even at full opacity. For "lit", an opacity or an alpha of 0.5
  // is each enough to switch to XRay, while "unlit" keeps its shading and only becomes
  // transparent. A shader name that is not recognised falls back to Lit.
  const Case cases[] = {
      {"lit", 1.0f, 1.0f, Shading::Lit, false},     {"unlit", 1.0f, 1.0f, Shading::Unlit, false},
      {"xray", 1.0f, 1.0f, Shading::XRay, true},    {"lit", 0.5f, 1.0f, Shading::XRay, true},
      {"lit", 1.0f, 0.5f, Shading::XRay, true},     {"unlit", 0.5f, 1.0f, Shading::Unlit, true},
      {"unknown", 1.0f, 1.0f, Shading::Lit, false},
  };
  for (const Case& c : cases) {
    Material m;
    m.shader = c.shader;
    m.opacity = c.opacity;
    m.color = Color(0.5f, 0.5f, 0.5f, c.alpha);
    const MaterialLook look = lookOf(m);
    EXPECT_EQ(look.shading, c.shading) << c.shader << " " << c.opacity << " " << c.alpha;
    EXPECT_EQ(look.transparent, c.transparent) << c.shader << " " << c.opacity << " " << c.alpha;
  }
}

TEST(MaterialLook, ColoursClampPerComponent) {
  Material m;
  // Values above 1 are cut to 1, not rescaled: 150 gives 1, where dividing by 255 would give about
  // 0.59.
  m.color = Color(0.0f, 150.0f, 255.0f, 255.0f);
  EXPECT_EQ(lookOf(m).color, Color(0.0f, 1.0f, 1.0f, 1.0f));
}

TEST_F(DrawListTest, OnlyEnabledRenderersOnActiveObjectsInViewDraw) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
  };
  // Each change must take B, and only B, out of the opaque list. At z = -10 it is five units
  // behind the camera; at x = 50 it is fifty units sideways at a depth of five.
  const Case cases[] = {
      {"renderer disabled", [](Scene& s) { s.findAny("B")->renderer()->enabled = false; }},
      {"object inactive", [](Scene& s) { s.findAny("B")->setActive(false); }},
      {"hidden by a clear material",
       [](Scene& s) { s.findAny("B")->renderer()->setSharedMaterial(s.material("gone")); }},
      {"behind the camera", [](Scene& s) { s.findAny("B")->setPosition(Vec3(1, 0, -10)); }},
      {"far to the side", [](Scene& s) { s.findAny("B")->setPosition(Vec3(50, 0, 0)); }},
  };
  for (const Case& c : cases) {
    // Reloading for each case keeps one change from carrying over into the next.
    load(kScene);
    c.change(scene());
    EXPECT_EQ(sortedNames(build().opaque), (std::vector<std::string>{"A", "C"})) << c.what;
  }
  load(kScene);
  // The parts stay active themselves; being children of Root is what removes them.
  object("Root").setActive(false);
  EXPECT_TRUE(build().opaque.empty()) << "parent inactive";
}

TEST_F(DrawListTest, InstanceMaterialDrawsForItsObjectOnly) {
  load(kScene);
  // A, B and C share "bone", so writing to the shared material would recolour all three. The green
  // of 2 also has to arrive clamped to 1.
  object("B").renderer()->materialInstance().color = Color(0.0f, 2.0f, 0.0f, 1.0f);
  const DrawList list = build();
  for (const DrawItem& d : list.opaque) {
    const Color expected = d.object->name() == "B" ? Color(0, 1, 0, 1) : Color(0.9f, 0.9f, 0.8f, 1);
    EXPECT_EQ(d.look.color, expected) << d.object->name();
  }
}

TEST_F(DrawListTest, SameMeshAndLookBatchAcrossColours) {
  load(kScene);
  // Gives both objects the same mesh explicitly, so the result does not depend on whether two
  // separately declared boxes share one.
  object("C").setMesh(object("B").mesh());
  object("C").renderer()->materialInstance().color = Color(1, 0, 0, 1);
  const DrawList list = build();
  // B and C share a mesh: one instanced call; A's sphere another.
  ASSERT_EQ(list.opaqueBatches.size(), 2u);
  EXPECT_EQ(list.drawCalls(), 2u);
  // Three items in two batches can only split as 2 and 1, so a largest count of 2 is the expected
  // grouping.
  size_t largest = 0;
  for (const DrawBatch& b : list.opaqueBatches) largest = std::max(largest, b.count);
  EXPECT_EQ(largest, 2u);
}

TEST_F(DrawListTest, SeeThroughPartsSortBackToFront) {
  load(kScene);
  // Creation order A, B, C; depths from the camera at z = -5: B farthest, then A, then C.
  object("B").setPosition(Vec3(1, 0, 3));
  object("C").setPosition(Vec3(-1, 0, -2));
  // The depths are 8 for B, 5 for A and 3 for C, so neither creation order nor its reverse would
  // pass the check below.
  for (const char* name : {"A", "B", "C"})
    object(name).renderer()->setSharedMaterial(scene().material("xray"));
  const DrawList list = build();
  EXPECT_TRUE(list.opaque.empty());
  EXPECT_EQ(names(list.transparent), (std::vector<std::string>{"B", "A", "C"}));
}

}  // namespace
}  // namespace anatome::test
