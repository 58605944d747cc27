// The display switches (background, labels), the animation panel and the auto-rotation
// button, and the material effects: hover highlight, fixed second material, the pulse
// between two materials and the inside-out mesh, on screen through the real renderer.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "camera/smooth_orbit_cam.h"
#include "camera/smooth_orbit_viewchanger.h"
#include "platform/camera.h"
#include "platform/mesh.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/text.h"
#include "render/render_fixture.h"
#include "shell/animation_panel.h"
#include "shell/display_fixture.h"
#include "shell/display_modes.h"
#include "shell/material_effects.h"

namespace anatome::test {
namespace {

// Each test starts from the display scene after its first frame, with no panel holding the screen
// and an empty log, so sceneErrors() reports just what the test caused. The helpers look objects
// up by name, hidden ones included. Operations called directly on a component bypass the log,
// while those sent through call() leave a scene error there for the test to read.
class DisplayTest : public DisplayFixture {
 protected:
  background& bg() { return on<background>("BackgroundButton"); }
  Label_script& labels() { return on<Label_script>("LabelsButton"); }
  animationpanel& panel() { return on<animationpanel>("animation_Panel"); }
  animationsnd3dobj& autoRotate() { return on<animationsnd3dobj>("AutoRotateButton"); }
  Color clearColour() { return on<Camera>("Main Camera").backgroundColor; }
  // Gives the colour on show, whether the renderer uses its own copy or the shared asset. Reading
  // it this way makes no copy, so hasInstance() can still be checked afterwards.
  Color materialColour(const std::string& name) {
    return object(name).renderer()->material()->color;
  }
  // Which of the model and the two label sets are shown.
  std::vector<bool> labelView() {
    // The order matters to the expected values: {false, false, true} means that the model is
    // hidden and the white labels are shown.
    return {active("Model"), active("LabelsBlack"), active("LabelsWhite")};
  }
};

// Background.

TEST_F(DisplayTest, TheBackgroundFlipsBetweenWhiteAndDarkSlate) {
  const Color sceneColour = clearColour();
  EXPECT_FALSE(bg().backchange);
  EXPECT_TRUE(active("Main3dIcon"));
  EXPECT_FALSE(active("MainAnimationIcon"));

  bg().hidek();
  EXPECT_TRUE(bg().backchange);
  EXPECT_EQ(clearColour(), kWhite);
  EXPECT_FALSE(active("Main3dIcon"));
  EXPECT_TRUE(active("MainAnimationIcon"));

  bg().hidek();
  EXPECT_FALSE(bg().backchange);
  // This colour is divided by 255, giving about 0.12, 0.20 and 0.27, unlike the button tints,
  // which keep their byte-like values.
  EXPECT_EQ(clearColour(), Color(30.0f / 255.0f, 50.0f / 255.0f, 70.0f / 255.0f, 1.0f));
  EXPECT_TRUE(active("Main3dIcon"));
  EXPECT_FALSE(active("MainAnimationIcon"));
  EXPECT_NEAR(sceneColour.b, clearColour().b, 1e-3f) << "the fixture starts on the dark colour";
}

TEST_F(DisplayTest, WithoutAMainCameraTheBackgroundButtonIsASceneErrorAndKeepsItsState) {
  // hidek must find the camera before it changes anything. If it flipped backchange or the icons
  // first, a failed call would leave the button out of step with the background.
  object("Main Camera").setActive(false);
  call(bg(), "hidek");
  EXPECT_FALSE(bg().backchange);
  EXPECT_TRUE(active("Main3dIcon"));
  // Stops the test here when the log holds no error, because the next line reads the first entry.
  ASSERT_EQ(sceneErrors().size(), 1u);
  EXPECT_NE(sceneErrors()[0].find("\"Main Camera\""), std::string::npos) << sceneErrors()[0];
}

// Labels.

TEST_F(DisplayTest, LabelsReplaceTheModelAndFollowTheBackgroundWithinAFrame) {
  EXPECT_EQ(labelView(), (std::vector<bool>{true, false, false}));
  labels().hidek();
  EXPECT_TRUE(labels().conviewd);
  EXPECT_EQ(tint("LabelsButton"), kLabelTint);
  // The button itself does not look at the background: the black set appears even on the dark one,
  // and the next frame swaps it for the white set. That is why this is checked before a frame
  // runs.
  EXPECT_TRUE(active("LabelsBlack")) << "shown at once by the button";
  frames(1);
  EXPECT_EQ(labelView(), (std::vector<bool>{false, false, true})) << "light labels on dark";

  bg().hidek();
  // The background button does not switch the labels itself. The label script notices the new
  // background in its own update, so a frame has to pass.
  frames(1);
  EXPECT_EQ(labelView(), (std::vector<bool>{false, true, false})) << "dark labels on white";

  labels().hidek();
  EXPECT_FALSE(labels().conviewd);
  EXPECT_EQ(tint("LabelsButton"), kWhite);
  frames(1);
  EXPECT_EQ(labelView(), (std::vector<bool>{true, false, false}));
}

TEST_F(DisplayTest, TheLabelsButtonDoesNothingWhileHelpOrSearchIsOpen) {
  for (const char* blocker : {"helppanel", "Search"}) {
    SCOPED_TRACE(blocker);
    // findAny also returns a hidden object, so a blocker the fixture already holds is reused and
    // no second object of that name is created.
    GameObject* existing = scene().findAny(blocker);
    GameObject& shown = existing ? *existing : scene().createObject(blocker);
    shown.setActive(true);
    labels().hidek();
    frames(1);
    EXPECT_FALSE(labels().conviewd);
    EXPECT_EQ(labelView(), (std::vector<bool>{true, false, false}));
    // Hidden again before the next round, so that each blocker is tested alone and neither is open
    // for the final press.
    shown.setActive(false);
  }
  labels().hidek();
  EXPECT_TRUE(labels().conviewd) << "works again once both are closed";
}

// Animation panel.

TEST_F(DisplayTest, WalkAndRunSwitchClipsThroughChangeAndMoveTheHighlight) {
  Animator& model = on<Animator>("Walker");
  const Text& runLabel = on<Text>("RunButton");
  const Text& walkLabel = on<Text>("WalkButton");
  EXPECT_EQ(runLabel.color, kLabelTint) << "run is highlighted at start";
  EXPECT_EQ(model.state, "run");

  // No frame runs between the call and the checks: setting change moves the animator to its new
  // state at once.
  panel().walk();
  EXPECT_TRUE(model.getBool("change"));
  EXPECT_EQ(model.state, "walk");
  EXPECT_EQ(runLabel.color, kWhite);
  EXPECT_EQ(walkLabel.color, kLabelTint);

  panel().run();
  EXPECT_FALSE(model.getBool("change"));
  EXPECT_EQ(model.state, "run") << "the default clip takes over when change falls";
  EXPECT_EQ(runLabel.color, kLabelTint);
  EXPECT_EQ(walkLabel.color, kWhite);

  // The state name alone would not show that the clip moves anything, so a bone's rotation is
  // compared across five frames.
  const Quat before = object("Leg").localRotation();
  frames(5);
  EXPECT_NE(object("Leg").localRotation(), before) << "the run clip plays";
}

TEST_F(DisplayTest, Return3dShowsTheSkeletonViewAndGlidesButKeepsChange) {
  panel().walk();
  panel().return3d();
  for (const char* shown : {"Skeleton", "Sceletonmain", "Ligament"})
    EXPECT_TRUE(active(shown)) << shown;
  EXPECT_FALSE(active("Walker"));
  EXPECT_FALSE(active("animation_Panel"));
  EXPECT_EQ(on<Text>("RunButton").color, kLabelTint);
  EXPECT_EQ(on<Text>("WalkButton").color, kWhite);
  // The labels go back to run while change stays true, so the highlight and the animator's
  // parameter disagree after this call. Code that reopens the animation view cannot take the
  // highlight as proof of the clip.
  EXPECT_TRUE(on<Animator>("Walker").getBool("change")) << "left as it was";
  EXPECT_TRUE(game().smothzoom) << "the glide to G_isolet's preset runs";
  EXPECT_TRUE(sceneErrors().empty());
}

// The exit panel calls return3d whether or not the animation view is shown.
TEST_F(DisplayTest, Return3dWithTheAnimationViewClosedLeavesTheCameraAlone) {
  const auto& preset = on<SmoothOrbitViewchanger12>("G_isolet");
  panel().return3d();
  // The first return3d closes the animation view and starts a glide. These frames let it end, and
  // the assertion below makes sure that a sequence seen later could come only from the second
  // call.
  frames(200);
  ASSERT_FALSE(preset.sequenceRunning("ViewChange"));
  // Hidden by hand so that the second call has visible work to do: it must still bring the
  // skeleton back, though it starts no glide.
  object("Skeleton").setActive(false);
  panel().return3d();
  EXPECT_TRUE(active("Skeleton"));
  EXPECT_FALSE(game().smothzoom);
  EXPECT_FALSE(preset.sequenceRunning("ViewChange"));
  EXPECT_TRUE(sceneErrors().empty()) << sceneErrors().front();
}

// Auto-rotation.

TEST_F(DisplayTest, TheAutoRotationButtonFlipsOrbitingAndDismissesTheMenus) {
  SmoothOrbitCam& orbit = on<SmoothOrbitCam>("CameraSystem");
  struct Press {
    bool orbiting;
    Color icon;
  };
  // Three presses show a real toggle: on, off and on again. clicked runs opposite to the orbiting
  // flag, so it is false while the camera orbits.
  for (const Press& expected :
       {Press{true, kCyanTint}, Press{false, kWhite}, Press{true, kCyanTint}}) {
    // Reopened in each round, since the press before has already closed them.
    openMenus();
    autoRotate().click_();
    EXPECT_EQ(orbit.enableAutomaticOrbiting, expected.orbiting);
    EXPECT_EQ(autoRotate().clicked, !expected.orbiting);
    EXPECT_EQ(tint("AutoRotateButton"), expected.icon);
    EXPECT_TRUE(menusClosed());
  }
}

// Material effects.

TEST_F(DisplayTest, HoverReddensEveryListedObjectAndLeavingRestoresEachOwnColour) {
  const Color heart = materialColour("HoverHeart");
  const Color valve = materialColour("Valve");
  // The two colours must differ, or restoring one object's colour to both would pass unnoticed.
  ASSERT_NE(heart, valve);
  const Color sharedHeart = scene().material("heart")->color;
  const Vec3 at = on<Camera>("Main Camera").worldToScreenPoint(object("HoverHeart").position());

  runtime.input().mouseMoved(Vec2(at.x, at.y));
  frames(2);
  EXPECT_EQ(materialColour("HoverHeart"), Color(1, 0, 0, 1));
  // The pointer is over HoverHeart, yet Valve turns red too, because the effect covers its whole
  // list.
  EXPECT_EQ(materialColour("Valve"), Color(1, 0, 0, 1));
  EXPECT_TRUE(object("Valve").renderer()->hasInstance()) << "an own copy, not the asset";
  EXPECT_EQ(scene().material("heart")->color, sharedHeart);

  runtime.input().mouseMoved(Vec2(5.0f, 640.0f));
  frames(1);
  EXPECT_EQ(materialColour("HoverHeart"), heart);
  EXPECT_EQ(materialColour("Valve"), valve);
}

TEST_F(DisplayTest, MeterialcolorShowsTheSecondMaterialOnlyWhenThereAreTwo) {
  meterialcolor& effect = on<meterialcolor>("Tinted");
  Renderer& r = *object("Tinted").renderer();
  EXPECT_EQ(r.material()->name, "Nerve");
  struct Case {
    std::vector<Material*> materials;
    const char* shown;
  };
  Material* bone = scene().material("bone");
  Material* heart = scene().material("heart");
  for (const Case& c : {Case{{}, "Valve"}, Case{{bone}, "Valve"}, Case{{bone, heart}, "Heart"}}) {
    // Reset in each round so that a leftover material cannot pass for a result: with no material
    // or one, valve must stay, and with two, the second entry, heart, replaces it.
    r.setSharedMaterial(scene().material("valve"));
    effect.materials = c.materials;
    frames(1);
    EXPECT_EQ(r.material()->name, c.shown) << c.materials.size() << " materials";
    EXPECT_FALSE(r.hasInstance());
  }
}

TEST_F(DisplayTest, ThePulseRunsFromTheFirstMaterialToTheSecondAndBackInEightSeconds) {
  const Material& low = *scene().material("pulse-low");
  const Material& high = *scene().material("pulse-high");
  struct Case {
    double time;
    float toHigh;  // how far along from low to high
  };
  // Four seconds up and four down: 2 s is 2/4 = 0.5, 6 s is (8 - 6)/4 = 0.5, and 9 s is one second
  // into the next round, 1/4 = 0.25.
  for (const Case& c :
       {Case{2.0, 0.5f}, Case{4.0, 1.0f}, Case{6.0, 0.5f}, Case{8.0, 0.0f}, Case{9.0, 0.25f}}) {
    SCOPED_TRACE(fmt::format("at {} s", c.time));
    while (runtime.time().time < c.time - 1e-6) frames(1);
    const Material& shown = *object("Pulse").renderer()->material();
    const Color expected = low.color + (high.color - low.color) * c.toHigh;
    EXPECT_LT(glm::length(Vec4(shown.color - expected)), 1e-3f);
    EXPECT_NEAR(shown.opacity, low.opacity + (high.opacity - low.opacity) * c.toHigh, 1e-3f);
    EXPECT_TRUE(object("Pulse").renderer()->hasInstance());
  }
  EXPECT_EQ(low.color, Color(0.2f, 0.3f, 0.9f, 1.0f)) << "the assets stay as they are";

  on<smothmaterial>("Pulse").ok = false;
  // Stopping freezes the blend where it is and does not return to the first material.
  const Color held = object("Pulse").renderer()->material()->color;
  frames(30);
  EXPECT_EQ(object("Pulse").renderer()->material()->color, held) << "stopped";
}

TEST(LerpMaterial, InterpolatesColourAndOpacityWithTClamped) {
  Material a{"a", "A", Color(0, 0, 0, 1), 1.0f, "a.png", "lit"};
  Material b{"b", "B", Color(1, 0.5f, 0, 0), 0.0f, "b.png", "xray"};
  struct Case {
    float t;
    Color color;
    float opacity;
  };
  // Below 0 the result equals a and above 1 it equals b. Alpha is blended with the other channels,
  // while texture and shader come from a even when t reaches b.
  for (const Case& c :
       {Case{-1, a.color, 1}, Case{0.5f, Color(0.5f, 0.25f, 0, 0.5f), 0.5f}, Case{2, b.color, 0}}) {
    const Material m = lerpMaterial(a, b, c.t);
    EXPECT_EQ(m.color, c.color) << c.t;
    EXPECT_FLOAT_EQ(m.opacity, c.opacity) << c.t;
    EXPECT_EQ(m.texture, "a.png");
    EXPECT_EQ(m.shader, "lit");
  }
}

// Inside-out mesh.

TEST(ReverseNormalsMesh, NegatesNormalsAndReversesEveryTriangleOfEverySubMesh) {
  Mesh mesh;
  mesh.positions.assign(4, Vec3(0.0f));
  mesh.normals = {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, -1, 0), Vec3(0.6f, 0.8f, 0)};
  mesh.subMeshes = {{{0, 1, 2, 2, 3, 0}, 0}, {{1, 2, 3, 0, 1}, 1}};  // the second ends short
  reverseNormals(mesh);
  EXPECT_EQ(mesh.normals, (std::vector<Vec3>{Vec3(0, 0, -1), Vec3(-1, 0, 0), Vec3(0, 1, 0),
                                             Vec3(-0.6f, -0.8f, 0)}));
  // The first two indices of each triangle change places and the third stays: 0, 1, 2 becomes 1,
  // 0, 2, and 2, 3, 0 becomes 3, 2, 0. One swap is enough to turn the winding round.
  EXPECT_EQ(mesh.subMeshes[0].indices, (std::vector<uint32_t>{1, 0, 2, 3, 2, 0}));
  EXPECT_EQ(mesh.subMeshes[1].indices, (std::vector<uint32_t>{2, 1, 3, 0, 1}))
      << "the partial triangle is left as it is";
}

TEST_F(DisplayTest, ReverseNormalsWorksOnACopyAndKeepsPickingOnTheSharedMesh) {
  GameObject& cavity = object("Cavity");
  const Mesh& own = *cavity.mesh();
  // Taken from the collider because the object's own mesh is already the turned copy. Changing the
  // shared mesh in place would turn the collider's triangles too.
  const Mesh* shared = cavity.collider()->mesh;
  ASSERT_NE(shared, nullptr) << "the collider keeps the mesh it had";
  ASSERT_NE(shared, &own);
  ASSERT_EQ(own.normals.size(), shared->normals.size());
  for (size_t i = 0; i < own.normals.size(); ++i) ASSERT_EQ(own.normals[i], -shared->normals[i]);
  EXPECT_EQ(own.subMeshes[0].indices[0], shared->subMeshes[0].indices[1]);

  const Camera& camera = on<Camera>("Main Camera");
  const Vec3 at = camera.worldToScreenPoint(cavity.position());
  RaycastHit hit;
  ASSERT_TRUE(runtime.physics().raycast(camera.screenPointToRay(Vec2(at.x, at.y)), hit));
  EXPECT_EQ(hit.object, &cavity) << "still picked from outside";
}

TEST_F(DisplayTest, ReverseNormalsWithoutAMeshDoesNothing) {
  // A component added at run time gets its turn in the next frame. An object without a mesh is an
  // accepted case, so nothing may be logged.
  GameObject& bare = scene().createObject("Bare");
  bare.addComponent<ReverseNormals>();
  frames(1);
  EXPECT_EQ(bare.mesh(), nullptr);
  EXPECT_TRUE(runtime.log().lines().empty());
}

// On screen: a camera inside a sphere sees only the sphere's back faces, which are culled;
// turned inside out, the sphere's inner surface fills the view. A component enabled after
// the first frame shows the renderer takes the new mesh, not the one it already uploaded.
class InsideOut : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    screen(64, 64);
  }
  void loadSphere(bool reversed) {
    // Doubled braces are literal JSON braces for fmt, and the single {} receives reversed as true
    // or false. Neither object is given a position, so the camera sits inside the sphere of radius
    // 2.
    load(fmt::format(R"({{"materials": [{{"id": "wall", "color": [0.9, 0.3, 0.2, 1]}}],
      "objects": [
        {{"id": "cam", "name": "Camera", "components": [{{"type": "Camera",
           "fields": {{"fieldOfView": 60, "backgroundColor": [0, 0, 1, 1]}}}}]}},
        {{"id": "s", "name": "Cavity", "mesh": {{"primitive": "sphere", "radius": 2}},
          "renderer": {{"material": "wall"}},
          "components": [{{"type": "ReverseNormals", "enabled": {}}}]}}]}})",
                     reversed));
  }
};

TEST_F(InsideOut, TheInnerSurfaceIsDrawnOnlyOnceTheMeshIsTurned) {
  // Must match the camera's backgroundColor in loadSphere, since the checks tell wall from
  // background by the distance to this colour.
  const Color clear(0, 0, 1, 1);
  loadSphere(false);
  EXPECT_LT(colorDistance(pixelAt(frame(), 32, 32), clear), 0.02f) << "culled from inside";

  loadSphere(true);
  const Color inner = pixelAt(frame(), 32, 32);
  EXPECT_GT(colorDistance(inner, clear), 0.5f);
  EXPECT_GT(inner.r, inner.b) << "the wall's own colour, lit";

  loadSphere(false);
  // Drawn for its side effect: the renderer has to upload the original mesh before the component
  // is enabled, otherwise this would repeat the case above.
  frame();
  scene().findAny("Cavity")->getComponent<ReverseNormals>()->setEnabled(true);
  EXPECT_GT(colorDistance(pixelAt(frame(), 32, 32), clear), 0.5f)
      << "the turned copy reaches the screen after the original was drawn";
}

}  // namespace
}  // namespace anatome::test
