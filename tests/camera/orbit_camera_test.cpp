/*
 * Drives the orbit camera through touches and frames and checks where the rig, its child camera
 * and the orthographic size end up. A test describes its scene as JSON, start loads it and runs
 * one frame, and by the first check that frame has already applied velocities, limits and damping
 * once. Touches and fields changed afterwards show their effect in the next frame. Table tests
 * start a new scene for each row, so neither angles nor fingers carry over. Expected values are
 * worked out from the fixture's frame time of 1/60 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera/camera_fixture.h"
#include "platform/animator.h"
#include "platform/object.h"

namespace anatome::test {
namespace {

using OrbitCamera = CameraFixture;

// Compares axis by axis, so a failure names the component that is off. It is reported at the line
// in here, not at the caller's, which is why a trace helps where it is used in a loop.
void expectNearVec(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Two-finger gestures: the fingers' directions decide between pinch and pan.

struct TwoFingerCase {
  const char* name;
  Vec2 a, b;    // where the fingers go down
  Vec2 da, db;  // how far each moves in the next frame
  bool pan;     // the frame is classified as a pan
  float size;   // orthographic size afterwards (starts at 5)
};

// The directions decide, not the change of distance. With one finger still the separation grows by
// 25 px, yet the frame is a pan and the size stays 5. In a pinch 50 px are worth 1 unit: 100 to
// 150 px gives 4 and 100 to 50 px gives 6.
TEST_F(OrbitCamera, TwoFingersPinchOnlyWhenTheyMoveApartOrTogether) {
  const TwoFingerCase cases[] = {
      {"spread 100 to 150 px", {300, 600}, {400, 600}, {-25, 0}, {25, 0}, false, 4.0f},
      {"squeeze 100 to 50 px", {300, 600}, {400, 600}, {25, 0}, {-25, 0}, false, 6.0f},
      {"vertical spread 100 to 150", {300, 500}, {300, 600}, {0, -25}, {0, 25}, false, 4.0f},
      {"both move right", {300, 600}, {400, 600}, {20, 0}, {20, 0}, true, 5.0f},
      {"one finger still", {300, 600}, {400, 600}, {-25, 0}, {0, 0}, true, 5.0f},
      {"at right angles", {300, 600}, {400, 600}, {-25, 0}, {0, 40}, true, 5.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(rigScene());
    twoFingerStep(c.a, c.b, c.da, c.db);
    EXPECT_EQ(orbit().mavelupan, c.pan);
    // Compared exactly, so a pan must not touch the size even by a rounding error.
    EXPECT_EQ(mainCamera().orthographicSize, c.size);
  }
}

TEST_F(OrbitCamera, PinchingStaysWithinTheOrthographicLimits) {
  start(rigScene());
  Vec2 a{300, 600}, b{400, 600};
  touch(TouchPhase::Began, 0, a);
  touch(TouchPhase::Began, 1, b);
  frames(1);
  // From 5, five steps of 1 unit would already reach 0, so the remaining frames push against the
  // lower limit of 0.7.
  for (int i = 0; i < 10; ++i) {  // 50 px wider each frame: 1 unit in per frame
    a.x -= 25;
    b.x += 25;
    touch(TouchPhase::Moved, 0, a);
    touch(TouchPhase::Moved, 1, b);
    frames(1);
  }
  EXPECT_FLOAT_EQ(mainCamera().orthographicSize, 0.7f);
  lift(0, a);
  lift(1, b);
  // The fingers land again further apart to have room for squeezing. From the 600 px they had
  // opened to, closing fully would add only 12 units. From 1000 px, 19 steps leave them 50 px
  // apart without crossing and would give 19.7, which is held at 18.
  a = {0, 600};
  b = {1000, 600};
  touch(TouchPhase::Began, 0, a);
  touch(TouchPhase::Began, 1, b);
  frames(1);
  for (int i = 0; i < 19; ++i) {  // 50 px narrower a frame: 19 units out
    a.x += 25;
    b.x -= 25;
    touch(TouchPhase::Moved, 0, a);
    touch(TouchPhase::Moved, 1, b);
    frames(1);
  }
  EXPECT_FLOAT_EQ(mainCamera().orthographicSize, 18.0f);
}

TEST_F(OrbitCamera, PinchRangeIsResetAtInitialise) {
  // The values from the scene are replaced during the first frame, so a scene cannot choose its
  // own pinch range through these fields.
  start(rigScene({{"zoomOutMin", 2}, {"zoomOutMax", 3}}));
  EXPECT_FLOAT_EQ(orbit().zoomOutMin, 0.7f);
  EXPECT_FLOAT_EQ(orbit().zoomOutMax, 18.0f);
}

// One-finger orbit, limits, damping.

TEST_F(OrbitCamera, OneFingerDragTurnsTheRigTheWayOfTheFinger) {
  start(rigScene());
  const float yaw = orbit().rotationYAxis();
  const float pitch = orbit().rotationXAxis();
  dragOneFinger({300, 600}, {30, 0}, 1);
  EXPECT_GT(orbit().rotationYAxis(), yaw + 2.0f);  // right: yaw grows
  // A purely horizontal drag must leave the pitch as it was, since nothing else in this scene
  // moves it.
  EXPECT_FLOAT_EQ(orbit().rotationXAxis(), pitch);
  lift(0, {330, 600});
  // Read after the frame that lifts the finger. The yaw velocity is not zero yet at this point,
  // which the check after the second drag depends on.
  const float yawAfterRight = orbit().rotationYAxis();
  dragOneFinger({300, 600}, {0, 30}, 1);
  EXPECT_LT(orbit().rotationXAxis(), pitch - 2.0f);   // up: pitch falls
  EXPECT_GT(orbit().rotationYAxis(), yawAfterRight);  // still coasting from the first drag
  // The rig shows the orbit angles.
  const Vec3 e = rig().eulerAngles();
  // The orbit angles are running totals and can be negative or pass 360, while Euler angles read
  // back from the rig do not keep that. wrapDegrees brings both to the same range before they are
  // compared.
  EXPECT_NEAR(e.x, wrapDegrees(orbit().rotationXAxis()), 1e-2f);
  EXPECT_NEAR(e.y, wrapDegrees(orbit().rotationYAxis()), 1e-2f);
}

TEST_F(OrbitCamera, AxisLocksKeepDragsOffTheirAxis) {
  // Both locks are on and the drag is diagonal, so this shows that together they stop both angles.
  // It does not tell which lock holds which angle.
  start(rigScene({{"limitToXAxis", true}, {"limitToYAxis", true}}));
  const float yaw = orbit().rotationYAxis();
  const float pitch = orbit().rotationXAxis();
  dragOneFinger({300, 600}, {30, 30}, 3);
  EXPECT_FLOAT_EQ(orbit().rotationYAxis(), yaw);
  EXPECT_FLOAT_EQ(orbit().rotationXAxis(), pitch);
}

TEST_F(OrbitCamera, WithoutTouchesTheVelocitiesDecayByAFixedFactorPerFrame) {
  start(rigScene({{"velocityX", 3.0}, {"velocityY", -2.0}, {"smoothTime", 2.0}}));
  // The first frame already damped once.
  const float factor = 1.0f - static_cast<float>(kDt) * 2.0f;
  float vx = orbit().velocityX;
  float vy = orbit().velocityY;
  EXPECT_NEAR(vx, 3.0f * factor, 1e-5f);
  for (int i = 0; i < 120; ++i) {
    const float yaw = orbit().rotationYAxis();
    frames(1);
    // The turn uses the velocity from before this frame's damping. The yaw grows by 90 degrees in
    // total at most, from 30 towards 120, so the yaw limit does not disturb the comparison.
    EXPECT_NEAR(orbit().rotationYAxis(), yaw + vx, 1e-3f);  // this frame turned by vx
    EXPECT_NEAR(orbit().velocityX, vx * factor, 1e-6f);
    EXPECT_NEAR(orbit().velocityY, vy * factor, 1e-6f);
    vx = orbit().velocityX;
    vy = orbit().velocityY;
  }
  // After 121 frames about 1.7 percent of the start velocity is left, roughly 0.05, which is under
  // the 0.06 allowed here.
  EXPECT_LT(std::abs(vx), 3.0f * 0.02f);
}

// One row of the limit test. The fields are laid over the velocities both set for every row, so a
// row lists only the limits it changes.
struct LimitCase {
  const char* name;
  json fields;
  float pitch;  // rotationXAxis after one frame
  float yaw;    // rotationYAxis after one frame
};

// velocityY drives the pitch with its sign reversed and velocityX drives the yaw. Unlimited, the
// angles become 20 + 200 = 220 and 30 + 500 = 530; the usual limits hold them at 80 and 360. Two
// zeros switch a pair of limits off, but a single zero is an ordinary limit, so 0 to 50 gives 50.
TEST_F(OrbitCamera, OrbitAnglesStopAtTheirLimitsUnlessBothLimitsAreZero) {
  // One frame with velocityY -200 (pitch up by 200) and velocityX 500 (yaw by 500),
  // starting at pitch 20 and yaw 30; the first frame of a scene places the rig.
  const LimitCase cases[] = {
      {"default limits", json::object(), 80.0f, 360.0f},
      {"pitch unlimited", {{"yMinLimit", 0}, {"yMaxLimit", 0}}, 220.0f, 360.0f},
      {"yaw unlimited", {{"xMinLimit", 0}, {"xMaxLimit", 0}}, 80.0f, 530.0f},
      {"only the floor at 0 still limits", {{"yMinLimit", 0}, {"yMaxLimit", 50}}, 50.0f, 360.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json fields = {{"velocityX", 500}, {"velocityY", -200}};
    fields.update(c.fields);
    start(rigScene(fields));
    EXPECT_NEAR(orbit().rotationXAxis(), c.pitch, 1e-3f);
    EXPECT_NEAR(orbit().rotationYAxis(), c.yaw, 1e-3f);
  }
}

TEST_F(OrbitCamera, AutomaticOrbitingSettlesBelowItsSpeedAndHaltsAtTheYawLimit) {
  start(rigScene({{"enableAutomaticOrbiting", true}, {"orbitingSpeed", 1.0}}));
  // Long enough for the velocity to settle, short enough to stay below the yaw limit: the yaw is
  // then around 275. Pulling by 1/6 of the gap and damping by 1/30 balance at 29/35, about 0.83,
  // so the speed of 1 is not reached.
  frames(300);
  // Pulled towards 1 by frame time x 10 and damped by frame time x smoothTime each frame.
  const float rate = orbit().velocityX;
  EXPECT_GT(rate, 0.75f);
  EXPECT_LT(rate, 0.9f);
  const float yaw = orbit().rotationYAxis();
  frames(1);
  EXPECT_NEAR(orbit().rotationYAxis() - yaw, rate, 1e-3f);
  frames(600);  // well past the limit at about 0.83 degrees a frame
  EXPECT_FLOAT_EQ(orbit().rotationYAxis(), 360.0f);
  frames(10);
  // The velocity keeps being pulled towards its speed here, so the limit has to hold in every
  // frame and not just when it is first met.
  EXPECT_FLOAT_EQ(orbit().rotationYAxis(), 360.0f);
}

TEST_F(OrbitCamera, AutomaticOrbitingWithoutYawLimitsTurnsOnAndOn) {
  start(rigScene({{"enableAutomaticOrbiting", true},
                  {"orbitingSpeed", 5.0},
                  {"xMinLimit", 0},
                  {"xMaxLimit", 0}}));
  // The settled velocity is a bit over 4 degrees a frame. After 200 frames the yaw is far past
  // 360, which also shows that it is not wrapped back to 0, and ten more frames add about 40.
  frames(200);
  EXPECT_GT(orbit().rotationYAxis(), 400.0f);
  const float yaw = orbit().rotationYAxis();
  frames(10);
  EXPECT_GT(orbit().rotationYAxis(), yaw + 30.0f);
}

// Placement around the pivot.

TEST_F(OrbitCamera, TheRigLooksAtThePivotFromTheSmoothedRadius) {
  start(rigScene({{"distance", 5.0}, {"xOffset", 0.5}, {"yOffset", -0.25}}));
  const Vec3 pivot = object("transform_skeletontarget").position();
  const Quat q = eulerToQuat({20, 30, 0});
  // The offsets are added after the rotation, so they shift the rig along the world axes and do
  // not turn with it. The first frame uses the full distance at once, without easing from some
  // other radius.
  expectNearVec(rig().position(), pivot + q * Vec3(0, 0, -5) + Vec3(0.5f, -0.25f, 0));
  orbit().distance = 10.0f;
  frames(1);
  // The radius follows by smoothTime x frame time of the way each frame.
  const float radius = 5.0f + 5.0f * 2.0f * static_cast<float>(kDt);
  // A new distance does not apply at once: after one frame the radius is 5 + 5 x 2 / 60, about
  // 5.17. The placement has to use this eased radius and not the distance field.
  EXPECT_NEAR(orbit().lerpDistance(), radius, 1e-5f);
  expectNearVec(rig().position(), pivot + q * Vec3(0, 0, -radius) + Vec3(0.5f, -0.25f, 0));
  // The rig faces the pivot (apart from the offsets).
  const Vec3 toPivot = glm::normalize(pivot - (rig().position() - Vec3(0.5f, -0.25f, 0)));
  expectNearVec(rig().forward(), toPivot);
}

TEST_F(OrbitCamera, WithoutAPivotNothingMoves) {
  json scene = rigScene({{"velocityX", 4.0}, {"enablePanning", true}});
  // Relies on the order in rigScene: object 1 is the rig and its first component is the orbit
  // camera. The same indexes are used by the tests below that change the rig.
  scene["objects"][1]["components"][0]["fields"]["target"] = nullptr;
  start(scene);
  const Vec3 before = rig().position();
  const Vec3 angles = rig().eulerAngles();
  frames(10);
  expectNearVec(rig().position(), before);
  expectNearVec(rig().eulerAngles(), angles);
  // Damping would have brought the 4 down to about 3.87 after a single frame, so the exact value
  // shows that the whole update is skipped.
  EXPECT_FLOAT_EQ(orbit().velocityX, 4.0f);  // not even damped
}

TEST_F(OrbitCamera, APitchBelowTheHorizonIsKeptAtStart) {
  // Read back from the rig, -10 degrees is 350; the pitch range is -20 to 80.
  json scene = rigScene();
  // Taken as it is read back, 350 would be cut to the upper limit of 80 and the rig would jump at
  // start. The angle has to be brought to -10 before the limits apply.
  scene["objects"][1]["euler"] = {-10, 30, 0};
  start(scene);
  EXPECT_NEAR(orbit().rotationXAxis(), -10.0f, 1e-3f);
  frames(5);
  EXPECT_NEAR(rig().eulerAngles().x, 350.0f, 1e-2f);
}

// Obstacles and the ground.

TEST_F(OrbitCamera, AColliderBetweenPivotAndRigPullsTheRadiusIn) {
  json scene = rigScene({{"NoObjectsBetween", true}, {"distance", 10.0}});
  // With the pivot at the origin and no rotation, the line to the rig runs straight along negative
  // z. The wall is 1 deep around z -5, so its near face lies at 4.5 from the pivot.
  scene["objects"][0]["position"] = {0, 0, 0};
  scene["objects"][1]["euler"] = {0, 0, 0};
  scene["objects"][1]["position"] = {0, 0, -10};
  addObject(scene, sceneObject("wall", "Wall",
                               {{"position", {0, 0, -5}},
                                {"collider", {{"shape", "box"}, {"size", {1, 1, 1}}}}}));
  start(scene);
  // The segment from the pivot meets the wall 4.5 from the pivot.
  const float wanted = 10.0f - 4.5f;
  // The distance eases towards 5.5 by one frame time of the way, so the first frame gives 10 - 4.5
  // / 60 = 9.925 and not the final value.
  EXPECT_NEAR(orbit().distance, 10.0f + (wanted - 10.0f) * static_cast<float>(kDt), 1e-4f);
  for (int i = 0; i < 600; ++i) {
    frames(1);
    // Checked after every frame, since the radius could dip below 3 and recover before the end.
    // ASSERT stops at the first frame that breaks the bound.
    ASSERT_GE(orbit().distance, 3.0f);
  }
  EXPECT_LT(orbit().distance, 5.0f);
}

TEST_F(OrbitCamera, CloseToTheGroundThePitchCannotBeLowered) {
  struct Case {
    const char* name;
    float groundY;
    bool floorRaised;
  };
  const Case cases[] = {{"ground 2.7 below the rig", -0.5f, true},
                        {"ground far below", -100.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json scene = rigScene({{"GroundHoverDistance", 5.0}});
    // The collider sits on a child and the height on its parent, so the later move also checks
    // that a collider follows the object above it. The box is 1 high, so at -0.5 its top lies at y
    // 0, within the hover distance of 5.
    addObject(scene, sceneObject("floor", "Floor", {{"position", {0, c.groundY, 0}}}));
    addObject(scene, sceneObject("ground", "Ground",
                                 {{"parent", "floor"},
                                  {"collider", {{"shape", "box"}, {"size", {100, 1, 100}}}}}));
    start(scene);
    frames(1);  // the probe starts from where the first frame placed the rig
    // Near the ground the lower limit becomes the pitch the rig has at that moment, 20. Otherwise
    // it stays at -20.
    EXPECT_FLOAT_EQ(orbit().yMinLimit, c.floorRaised ? 20.0f : -20.0f);
    dragOneFinger({300, 600}, {0, 40}, 5);  // up lowers the pitch
    if (c.floorRaised) {
      EXPECT_NEAR(orbit().rotationXAxis(), 20.0f, 1e-3f);
      // Lowering the ground (through the object that carries it) restores the floor.
      object("Floor").setPosition({0, -100, 0});
      frames(1);
      EXPECT_FLOAT_EQ(orbit().yMinLimit, -20.0f);
    } else {
      EXPECT_LT(orbit().rotationXAxis(), 10.0f);
    }
  }
}

// Panning.

struct PanCase {
  const char* name;
  json fields;
  int fingers;
  bool pans;
};

TEST_F(OrbitCamera, PanningMovesTheChildCameraAgainstTheFingers) {
  const PanCase cases[] = {
      {"two fingers", {{"enablePanning", true}}, 2, true},
      {"panning off", {{"enablePanning", false}}, 2, false},
      {"two fingers while one-finger pan is chosen",
       {{"enablePanning", true}, {"panKey", 323}},
       2,
       false},
      {"one finger with one-finger pan", {{"enablePanning", true}, {"panKey", 323}}, 1, true},
      {"one finger with two-finger pan", {{"enablePanning", true}}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(rigScene(c.fields));
    // A still two-finger frame counts as pan, which one-finger panning also needs.
    touch(TouchPhase::Began, 0, {300, 600});
    touch(TouchPhase::Began, 1, {400, 600});
    frames(1);
    // The second finger leaves only after the still frame, which has set the pan reading. One
    // finger alone would not set it, and the one-finger rows would then test nothing but the
    // missing flag.
    if (c.fingers == 1) {
      lift(1, {400, 600});
    }
    for (int i = 1; i <= 5; ++i) {
      // In the two-finger rows both fingers move by the same 20 px, so the frames keep being read
      // as a pan and not as a pinch.
      touch(TouchPhase::Moved, 0, {300.0f + 20.0f * i, 600});
      if (c.fingers == 2) touch(TouchPhase::Moved, 1, {400.0f + 20.0f * i, 600});
      frames(1);
    }
    const Vec3 local = object("Main Camera").localPosition();
    if (c.pans) {
      // The velocity follows the finger and the target has the opposite sign. The child camera
      // eases towards that target, so after five frames only its direction is checked and not its
      // position.
      EXPECT_GT(orbit().velocityPanX, 0.0f);
      EXPECT_LT(orbit().tempPanPosition.x, 0.0f);  // right moves the carrier left
      EXPECT_LT(local.x, 0.0f);
      EXPECT_NEAR(local.y, 0.0f, 1e-6f);
    } else {
      EXPECT_NEAR(local.x, 0.0f, 1e-6f);
    }
  }
}

TEST_F(OrbitCamera, PanTargetScalesWithTheRadiusAndPanLimitsHoldTheCarrier) {
  start(rigScene(
      {{"enablePanning", true}, {"velocityPanX", 4.0}, {"velocityPanY", -2.0}, {"distance", 5.0}}));
  // At radius 5 the target is the velocity times -0.5: 4 gives -2 and -2 gives 1. The target is
  // there after the first frame, while the carrier needs the following frames to glide to it.
  expectNearVec(orbit().tempPanPosition, {-2.0f, 1.0f, 0.0f});
  frames(300);
  expectNearVec(object("Main Camera").localPosition(), {-2.0f, 1.0f, 0.0f}, 1e-3f);

  start(rigScene({{"enablePanning", true},
                  {"velocityPanX", 4.0},
                  {"velocityPanY", -2.0},
                  {"LimitPan", true},
                  {"PanLimitsLeftRight", {-1.0, 1.0}},
                  {"PanLimitsUpDown", {-0.5, 0.5}}}));
  frames(300);
  // The scene asks for a larger pan on both axes than the limits allow, so the carrier rests on
  // the limits themselves and a tighter tolerance fits.
  expectNearVec(object("Main Camera").localPosition(), {-1.0f, 0.5f, 0.0f}, 1e-5f);
}

TEST_F(OrbitCamera, WhileNotUseableTheRotationIsLeftToTheGlideAndPanStops) {
  start(rigScene({{"enablePanning", true}}));
  orbit().useable = false;
  const Quat preset = eulerToQuat({45, 90, 0});
  // With useable off, the rig takes its orientation from this field instead of the orbit angles.
  // Someone else is expected to write it, so the drag that follows must not change what is shown.
  orbit().rotation = preset;
  dragOneFinger({300, 600}, {30, 0}, 3);
  // A dot product of 1 or -1 means the same rotation, hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(rig().rotation(), preset)), 1.0f, 1e-5f);
  lift(0, {390, 600});
  twoFingerStep({300, 600}, {400, 600}, {20, 0}, {20, 0});
  EXPECT_FLOAT_EQ(orbit().velocityPanX, 0.0f);
  expectNearVec(object("Main Camera").localPosition(), {0, 0, 0});
}

// Interface blocking.

json withPanel(json scene) {
  // A panel over the left half of the screen above y = 200 (the mouse rests at the origin).
  addObject(scene, sceneObject("canvas", "Canvas", {{"components", {componentOf("Canvas")}}}));
  // Anchors and pivot at 0 make the position the lower left corner, so the panel covers x 0 to 360
  // and y 200 to 1280. The origin is outside it, and the resting mouse does not count as being
  // over the interface.
  addObject(scene, sceneObject("panel", "Panel",
                               {{"parent", "canvas"},
                                {"components",
                                 {componentOf("RectTransform", {{"anchorMin", {0, 0}},
                                                                {"anchorMax", {0, 0}},
                                                                {"pivot", {0, 0}},
                                                                {"anchoredPosition", {0, 200}},
                                                                {"sizeDelta", {360, 1080}}}),
                                  componentOf("Image")}}}));
  return scene;
}

TEST_F(OrbitCamera, ATouchOverTheInterfaceBlocksOrbitButNotPinch) {
  struct Case {
    const char* name;
    bool uiBlocks;
    Vec2 at;
    bool orbits;
  };
  // The drag covers 90 px, from 100 to 190 or from 500 to 590, so the finger stays on its side of
  // the panel's edge at 360. uiBlocking reports the panel in both rows that touch it;
  // UiBlocksInteraction decides whether that stops the orbit.
  const Case cases[] = {{"blocking, over the panel", true, {100, 600}, false},
                        {"blocking, beside the panel", true, {500, 600}, true},
                        {"not blocking, over the panel", false, {100, 600}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(withPanel(rigScene({{"UiBlocksInteraction", c.uiBlocks}})));
    const float yaw = orbit().rotationYAxis();
    dragOneFinger(c.at, {30, 0}, 3);
    EXPECT_EQ(orbit().uiBlocking(), c.at.x < 360);
    EXPECT_EQ(orbit().rotationYAxis() > yaw + 1.0f, c.orbits);
    lift(0, c.at + Vec2(90, 0));
    frames(2);
    // A pinch over the panel zooms whatever the setting.
    twoFingerStep({100, 600}, {200, 600}, {-25, 0}, {25, 0});
    EXPECT_FLOAT_EQ(mainCamera().orthographicSize, 4.0f);
  }
}

// Reset.

TEST_F(OrbitCamera, ResetTakesOverTheRigAndKeepsThePan) {
  start(rigScene({{"enablePanning", true}, {"velocityX", 2.0}}));
  // Turns the rig behind the orbit camera's back. Without the reset the next frame would put the
  // rig back to the camera's own angles, so ResetValues has to come after this and before the next
  // frame.
  rig().setRotation(eulerToQuat({35, 200, 0}));
  orbit().tempPanPosition = {1.5f, -0.5f, 0.0f};
  orbit().ResetValues();
  EXPECT_FLOAT_EQ(orbit().velocityX, 0.0f);
  frames(1);
  // A frame works the pan target out again from the pan velocities. That it is still the same
  // afterwards means the reset has set those velocities to match it.
  expectNearVec(orbit().tempPanPosition, {1.5f, -0.5f, 0.0f}, 1e-5f);
  EXPECT_NEAR(rig().eulerAngles().x, 35.0f, 1e-2f);
  EXPECT_NEAR(rig().eulerAngles().y, 200.0f, 1e-2f);
}

TEST_F(OrbitCamera, ResetWithAZeroRadiusLeavesThePanFinite) {
  // The pan target scales with the radius, so working velocities back from a kept target means
  // dividing by it. With a radius of 0 that would give infinity or NaN, which would then spread to
  // the child camera's position.
  start(rigScene({{"enablePanning", true}, {"distance", 0.0}}));
  orbit().tempPanPosition = {1.5f, -0.5f, 0.0f};
  orbit().ResetValues();
  frames(3);
  EXPECT_TRUE(std::isfinite(orbit().velocityPanX));
  EXPECT_TRUE(std::isfinite(orbit().velocityPanY));
  const Vec3 local = object("Main Camera").localPosition();
  EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y));
}

// The controls' "back" parameter.

TEST_F(OrbitCamera, FadevalSetsBackOnTheSelectedControlOnly) {
  json scene = rigScene({{"home", "homeBtn"}, {"INFOHI", "infoBtn"}, {"parent", "parentBtn"}});
  for (const char* id : {"homeBtn", "infoBtn", "parentBtn"})
    addObject(scene,
              sceneObject(id, id,
                          {{"components", {componentOf("Animator", {{"parameters", {"back"}}})}}}));
  struct Case {
    int selector;
    std::vector<bool> back;  // home, INFOHI, parent
  };
  // The selectors 0, 1 and 2 pick home, INFOHI and parent; 3 and -1 pick none and must be
  // harmless. Each row loads the scene again, so a flag set by one row cannot show up in the next.
  const Case cases[] = {{0, {true, false, false}},
                        {1, {false, true, false}},
                        {2, {false, false, true}},
                        {3, {false, false, false}},
                        {-1, {false, false, false}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    start(scene);
    orbit().fadeval(true, 7, c.selector);
    const char* ids[] = {"homeBtn", "infoBtn", "parentBtn"};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(object(ids[i]).getComponent<Animator>()->getBool("back"), c.back[i]) << ids[i];
    EXPECT_EQ(orbit().infofade, c.selector == 1);
  }
  orbit().fadeval(false, 1, 1);
  EXPECT_FALSE(object("infoBtn").getComponent<Animator>()->getBool("back"));
  EXPECT_FALSE(orbit().infofade);
}

TEST_F(OrbitCamera, FadevalSkipsAControlThatIsMissingOrHasNoAnimator) {
  json scene = rigScene({{"INFOHI", "plain"}});
  addObject(scene, sceneObject("plain", "Plain"));
  start(scene);
  orbit().fadeval(true, 1, 0);  // home unset
  orbit().fadeval(true, 1, 1);  // no animator
  // infofade follows the selector and not the animator, so it is set although the control has
  // nothing to play. The missing control before it must not raise a scene error either.
  EXPECT_TRUE(orbit().infofade);
  EXPECT_FALSE(logHas("Scene error"));
}

TEST_F(OrbitCamera, StartdoublezoomOpensItsFlagForHalfASecond) {
  start(rigScene());
  orbit().startdoublezoom();
  EXPECT_TRUE(orbit().dobletapzom);
  // Half a second is 30 frames. The checks after 29 and 31 leave out frame 30, where rounding in
  // the summed frame times could put the end on either side.
  frames(29);
  EXPECT_TRUE(orbit().dobletapzom);
  frames(2);
  EXPECT_FALSE(orbit().dobletapzom);
  EXPECT_TRUE(logHas("timr"));
}

}  // namespace
}  // namespace anatome::test
