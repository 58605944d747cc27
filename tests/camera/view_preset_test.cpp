/*
 * Checks the camera glides that a view preset or a self-starting transition performs on a rig
 * scene. The tests build a scene as JSON, start it, trigger a glide by a click or by activation,
 * then step frames and read back the pivot, the pan of the main camera, the zoom and the orbit
 * camera's useable flag. A glide locks the orbit camera and sets smothzoom on the selection
 * controller, and both are released when its fixed time is over. start has to come before any
 * lookup, because the helpers fetch objects and components from the running scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera/camera_fixture.h"
#include "camera/smooth_orbit_viewchanger.h"
#include "platform/object.h"
#include "platform/scene_error.h"
#include "scene/kmain.h"

namespace anatome::test {
namespace {

void expectNearVec(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The angle between two rotations, degrees (precise for small angles too).
float angleBetween(Quat a, Quat b) {
  a = glm::normalize(a);
  b = glm::normalize(b);
  // A quaternion and its negative are the same rotation. Without the flip, two nearly equal
  // rotations of opposite sign would have a chord near 2 and read as almost 360 degrees.
  if (glm::dot(a, b) < 0.0f) b = -b;
  const Quat d = a - b;
  const float chord = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
  // Unit quaternions of rotations t apart have a chord of 2 sin(t/4), hence the factor 4. For 90
  // degrees the chord is about 0.765, half of it 0.383, whose arcsine is 22.5 degrees. The min
  // keeps rounding from pushing the argument above 1, where asin gives NaN.
  return glm::degrees(4.0f * std::asin(std::min(1.0f, chord / 2.0f)));
}

class ViewPresets : public CameraFixture {
 protected:
  // The rig scene with panning on, "Game" with the selection controller, the part "Heart"
  // at (2, 3, 0) with its preset, and "G_isolet" with the overall view.
  static json presetScene(json heartPreset = json::object()) {
    json scene = rigScene({{"pancamera", "cam"}, {"enablePanning", true}});
    addObject(scene, sceneObject("game", "Game", {{"components", {componentOf("kmain")}}}));
    json fields = {{"CamRotation", {30, 60, 0}},
                   {"CamDistance", 2.5},
                   {"CamPanValues", {0.4, -0.2}},
                   {"CamMovingSpeed", 2}};
    // Keys given by the caller replace the defaults above one by one; the others stay, so a test
    // names just the field it varies.
    fields.update(heartPreset);
    addObject(scene,
              sceneObject("heart", "Heart",
                          {{"position", {2, 3, 0}},
                           {"components", {componentOf("SmoothOrbitViewchanger", fields)}}}));
    addObject(scene,
              sceneObject("whole", "G_isolet",
                          {{"components",
                            {componentOf("SmoothOrbitViewchanger12", {{"CamRotation", {10, 0, 0}},
                                                                      {"CamDistance", 6},
                                                                      {"CamPanValues", {0, 0}},
                                                                      {"CamMovingSpeed", 3}})}}}));
    return scene;
  }

  SmoothOrbitViewchanger& heartPreset() {
    return *object("Heart").getComponent<SmoothOrbitViewchanger>();
  }
  SmoothOrbitViewchanger12& overallView() {
    return *object("G_isolet").getComponent<SmoothOrbitViewchanger12>();
  }
  kmain& selection() { return *object("Game").getComponent<kmain>(); }
  GameObject& pivot() { return object("transform_skeletontarget"); }
  Vec3 carrier() { return object("Main Camera").localPosition(); }

  // Frames until the orbit camera is interactive again.
  int framesUntilUseable() {
    int n = 0;
    // The cap ends the loop if the camera never unlocks; the result is then 1000, which fails the
    // exact frame counts expected by the tests.
    while (!orbit().useable && n < 1000) {
      frames(1);
      ++n;
    }
    return n;
  }
};

TEST_F(ViewPresets, APartPresetGlidesSixTenthsOfTheWayPerFrameWhateverTheScene) {
  start(presetScene());
  // The scene asks for 2, yet the part preset runs at 0.6 after the start.
  EXPECT_FLOAT_EQ(heartPreset().CamMovingSpeed, 0.6f);
  const Vec3 from = pivot().position();
  heartPreset().onclick();
  EXPECT_TRUE(selection().smothzoom);
  EXPECT_FALSE(orbit().useable);
  frames(1);
  // One step covers 0.6 of the remaining distance: 5 + (2.5 - 5) * 0.6 = 3.5.
  EXPECT_NEAR(mainCamera().orthographicSize, 5.0f + (2.5f - 5.0f) * 0.6f, 1e-5f);
  expectNearVec(pivot().position(), from + (Vec3(2, 3, 0) - from) * 0.6f, 1e-5f);
  expectNearVec(carrier(), Vec3(0.4f, -0.2f, 0) * 0.6f, 1e-5f);
}

TEST_F(ViewPresets, OverallViewAndTransitionsTakATenthOfTheirSceneSpeed) {
  json scene = presetScene();
  addObject(scene,
            sceneObject("intro", "Intro",
                        {{"components",
                          {componentOf("transrorm_animation",
                                       {{"CamMovingSpeed", 4}, {"tempTarget", "pivot"}})}}}));
  start(scene);
  // Unlike the part preset, these two scale the scene's value: 3 becomes 0.3 here and 4 becomes
  // 0.4 below.
  EXPECT_FLOAT_EQ(overallView().CamMovingSpeed, 0.3f);
  EXPECT_FLOAT_EQ(object("Intro").getComponent<transrorm_animation>()->CamMovingSpeed, 0.4f);
}

TEST_F(ViewPresets, GlidesLockTheOrbitCameraForTheirFixedLength) {
  start(presetScene());
  heartPreset().onclick();
  EXPECT_EQ(framesUntilUseable(), 72);  // 1.2 s
  EXPECT_FALSE(selection().smothzoom);
  EXPECT_FALSE(heartPreset().moving);
  // The overall view: 1.5 s the first time, 2.5 s every later time.
  for (int expected : {90, 150, 150}) {
    // The first-time length depends on state kept between clicks, so 90 has to come first and all
    // three clicks must hit the same started scene. The heart glide before them does not use it
    // up.
    overallView().onclick();
    EXPECT_TRUE(selection().smothzoom);
    EXPECT_EQ(framesUntilUseable(), expected);
    EXPECT_FALSE(selection().smothzoom);
  }
}

struct ArrivalCase {
  const char* name;
  Vec3 presetRotation;
  Vec3 reached;  // Euler angles of the rig, [0, 360)
};

TEST_F(ViewPresets, AfterAGlideTheViewStaysAtThePresetAndADragContinuesFromIt) {
  // The expected angles differ from the preset where a pitch of -10 wraps to 350 and where the
  // roll of 45 is dropped.
  const ArrivalCase cases[] = {
      {"above the horizon", {30, 60, 0}, {30, 60, 0}},
      {"below the horizon", {-10, 60, 0}, {350, 60, 0}},
      {"with a roll", {30, 60, 45}, {30, 60, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(presetScene(
        {{"CamRotation", {c.presetRotation.x, c.presetRotation.y, c.presetRotation.z}}}));
    heartPreset().onclick();
    framesUntilUseable();
    const Quat reached = rig().rotation();
    EXPECT_LT(angleBetween(reached, eulerToQuat(c.reached)), 0.5f);
    const Vec3 place = rig().position();
    const Vec3 pan = carrier();
    expectNearVec(pan, {0.4f, -0.2f, 0.0f}, 1e-4f);
    expectNearVec(pivot().position(), {2, 3, 0}, 1e-4f);
    // The orbit camera is in control again during these frames. Had it kept its angles or pan from
    // before the glide, the view would jump back here.
    frames(30);
    EXPECT_LT(angleBetween(rig().rotation(), reached), 0.01f);
    expectNearVec(rig().position(), place, 1e-4f);
    expectNearVec(carrier(), pan, 1e-5f);
    // A small drag turns the view a little from where it is.
    dragOneFinger({300, 600}, {10, 0}, 1);
    const float turned = angleBetween(rig().rotation(), reached);
    // The lower bound proves the drag is accepted, the upper one that it continues from the
    // reached view instead of jumping to another.
    EXPECT_GT(turned, 0.1f);
    EXPECT_LT(turned, 3.0f);
  }
}

TEST_F(ViewPresets, APresetZoomOutsideThePinchRangeIsReachedAndThenPinchedBack) {
  start(presetScene({{"CamDistance", 25}}));
  heartPreset().onclick();
  framesUntilUseable();
  EXPECT_NEAR(mainCamera().orthographicSize, 25.0f, 1e-3f);
  twoFingerStep({300, 600}, {400, 600}, {-25, 0}, {25, 0});
  // The glide itself does not limit the zoom to the pinch range, so 25 was held until the first
  // pinch step brought it to 18.
  EXPECT_FLOAT_EQ(mainCamera().orthographicSize, 18.0f);
}

TEST_F(ViewPresets, ClearingMovingStopsTheStepButTheGlideStillEnds) {
  start(presetScene());
  heartPreset().onclick();
  frames(1);
  heartPreset().moving = false;  // as a new selection does
  const Vec3 pivotAt = pivot().position();
  const float size = mainCamera().orthographicSize;
  frames(10);
  expectNearVec(pivot().position(), pivotAt, 1e-6f);
  EXPECT_FLOAT_EQ(mainCamera().orthographicSize, size);
  EXPECT_FALSE(orbit().useable);
  // The lock runs on its own timer, whatever moving says: 72 frames less the 1 and 10 already run.
  EXPECT_EQ(framesUntilUseable(), 61);
  // The end of the glide hands the preset's full pan to the orbit camera even though the steps
  // stopped early.
  expectNearVec(orbit().tempPanPosition, {0.4f, -0.2f, 0.0f}, 1e-6f);
}

TEST_F(ViewPresets, WithoutPivotOrOrbitCameraTheRestOfTheGlideRuns) {
  json noPivot = presetScene();
  noPivot["objects"][0]["name"] = "Elsewhere";
  start(noPivot);
  heartPreset().onclick();
  frames(5);
  // Five steps leave 0.4^5, about 0.01, of the way: 2.5 + 2.5 * 0.01 is roughly 2.53.
  EXPECT_LT(mainCamera().orthographicSize, 3.0f);
  EXPECT_EQ(framesUntilUseable(), 67);

  json noOrbit = presetScene();
  noOrbit["objects"][1]["components"] = json::array();
  start(noOrbit);
  heartPreset().onclick();
  frames(5);
  EXPECT_GT(glm::length(pivot().position() - Vec3(0, 1, 0)), 1.0f);
  // With no orbit component there is no useable flag to poll, so the test runs 75 frames in total,
  // past the 72 of the glide.
  frames(70);
  EXPECT_FALSE(selection().smothzoom);
  EXPECT_FALSE(logHas("Scene error"));
}

TEST_F(ViewPresets, APresetWithoutTheSelectionControllerIsASceneError) {
  json scene = presetScene();
  // Index 3 is the "Game" object, the first one presetScene adds to the rig scene.
  scene["objects"][3]["name"] = "NotGame";
  start(scene);
  EXPECT_THROW(heartPreset().onclick(), SceneError);
  frames(1);
  // The failed click must leave nothing half done: no locked camera and no glide still marked as
  // moving.
  EXPECT_TRUE(orbit().useable);
  EXPECT_FALSE(heartPreset().moving);
}

// The self-starting transition.

json withTransition(json scene, bool active) {
  // The pivot starts at the origin, apart from the position of "Intro", which is where the
  // transition carries it.
  addObject(scene, sceneObject("pivot2", "Pivot2", {{"position", {0, 0, 0}}}));
  addObject(scene,
            sceneObject("intro", "Intro",
                        {{"active", active},
                         {"position", {-1, 2, 0}},
                         {"components",
                          {componentOf("transrorm_animation", {{"CamRotation", {15, 90, 0}},
                                                               {"CamDistance", 8},
                                                               {"CamMovingSpeed", 1},
                                                               {"tempTarget", "pivot2"}})}}}));
  return scene;
}

TEST_F(ViewPresets, ATransitionStartsByItselfAndCarriesThePivotAndTheRadius) {
  json scene = rigScene({{"distance", 5}});
  start(withTransition(scene, true));
  EXPECT_EQ(orbit().target, &object("Pivot2"));
  EXPECT_FALSE(orbit().useable);
  // The first step ran in the first frame's tick.
  EXPECT_NEAR(orbit().distance, 5.0f + (8.0f - 5.0f) * 0.1f, 1e-5f);
  EXPECT_EQ(framesUntilUseable(), 72);
  // At a tenth per step the approach is slow: after some 72 steps about 0.0005 of the 3 units
  // remains, hence the wider tolerance.
  EXPECT_NEAR(orbit().distance, 8.0f, 0.01f);
  expectNearVec(object("Pivot2").position(), {-1, 2, 0}, 0.01f);
  EXPECT_LT(angleBetween(rig().rotation(), eulerToQuat({15, 90, 0})), 0.5f);
}

TEST_F(ViewPresets, ATransitionDoesNotStartWhileTheMouseIsOverBlockingInterface) {
  struct Case {
    const char* name;
    bool uiBlocks;
    Vec2 mouse;
    bool glides;
  };
  const Case cases[] = {{"blocking, mouse over the panel", true, {100, 600}, false},
                        {"blocking, mouse elsewhere", true, {500, 600}, true},
                        {"not blocking, mouse over the panel", false, {100, 600}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json scene = rigScene({{"UiBlocksInteraction", c.uiBlocks}});
    addObject(scene, sceneObject("canvas", "Canvas", {{"components", {componentOf("Canvas")}}}));
    // The panel spans x from 0 to 360, so a mouse at x 100 is over it and one at 500 is beside it.
    addObject(scene, sceneObject("panel", "Panel",
                                 {{"parent", "canvas"},
                                  {"components",
                                   {componentOf("RectTransform", {{"anchorMin", {0, 0}},
                                                                  {"anchorMax", {0, 0}},
                                                                  {"pivot", {0, 0}},
                                                                  {"anchoredPosition", {0, 200}},
                                                                  {"sizeDelta", {360, 1080}}}),
                                    componentOf("Image")}}}));
    start(withTransition(scene, false));
    // The mouse is placed and a frame run while "Intro" is still inactive, because the transition
    // decides whether to glide when it starts.
    runtime.input().mouseMoved(c.mouse);
    frames(1);
    object("Intro").setActive(true);
    frames(1);
    EXPECT_EQ(!orbit().useable, c.glides);
    // A blocked transition must also leave the orbit target alone, not just the lock.
    EXPECT_EQ(orbit().target == &object("Pivot2"), c.glides);
  }
}

}  // namespace
}  // namespace anatome::test
