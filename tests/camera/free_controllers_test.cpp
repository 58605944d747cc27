// The stand-alone pan, zoom and rotate controllers: the free map camera's pan and
// field-of-view zoom and their bounds, the orthographic pinch and drag, the drag on a plane,
// the pinch and turn detector, and the small rotate, arm and spin components.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/script_runner.h"
#include "camera/camera_fixture.h"
#include "camera/free_controllers.h"
#include "camera/touch_rotators.h"
#include "platform/component_type.h"
#include "platform/graphic.h"
#include "platform/value.h"

namespace anatome::test {
namespace {

// Default tolerance for world units, degrees and field of view. Checks that go through Euler
// angles or a turn added up over many frames pass a wider one of their own.
constexpr float kEps = 1e-3f;

// Degrees between two rotations.
float degreesBetween(Quat a, Quat b) {
  // A quaternion and its negative are the same rotation, so the absolute dot product is used and
  // the result lies between 0 and 180: a turn of 300 degrees reads as 60. The min holds the value
  // at 1 when rounding pushes it slightly above, where acos would give NaN. 57.29578 is degrees
  // per radian.
  return 2.0f * std::acos(std::min(std::abs(glm::dot(a, b)), 1.0f)) * 57.29578f;
}

// Adds scene and call helpers for controllers that work without the orbit rig. Each test states
// its own scene, so the rig and orbit camera accessors inherited from CameraFixture are usable
// only where a test puts those objects in.
class FreeControllersTest : public CameraFixture {
 protected:
  // A perspective camera "MapCam" at (x, 10, z) carrying camerademo16119.
  void startMapCamera(float x = 0.0f, float z = -10.0f) {
    // Builds the scene from nothing rather than from rigScene, so no orbit camera reads the same
    // touches. The height stays at 10, and the defaults put the camera inside its pan bounds with
    // room to move in every direction.
    json scene = {{"objects", json::array()}};
    addObject(scene, sceneObject("map", "MapCam",
                                 {{"position", {x, 10, z}},
                                  {"components",
                                   {componentOf("Camera", {{"fieldOfView", 60}, {"isMain", true}}),
                                    componentOf("camerademo16119")}}}));
    start(scene);
  }
  GameObject& map() { return object("MapCam"); }
  // Looks the camera up again on each call instead of keeping a reference, so it also reads the
  // right camera after a loop has started a new scene.
  float fov() { return map().getComponent<Camera>()->fieldOfView; }

  // Calls a bound operation the way a button does: a scene error goes to the log.
  void call(Component& c, const std::string& op, std::vector<Value> args = {}) {
    // The lambda refers to the parameters of this function, so it relies on being run before
    // guarded returns. An error inside the operation does not reach the test as an exception; a
    // test that cares must look at the result or the log.
    scene().guarded(c, op, [&] { invokeOperation(c, op, args); });
  }
  void lift(int finger, Vec2 at) {
    touch(TouchPhase::Ended, finger, at);
    frames(1);
  }
};

// Free map camera.

TEST_F(FreeControllersTest, APinchZoomsFromItsSecondFrameAndKeepsTheFieldOfViewInBounds) {
  // The fingers start 520 px apart and a pixel of change is worth 0.1 degrees. Spreading by 100
  // gives 60 - 10 = 50 and squeezing by 100 gives 70. Spreading by 600 would reach 0 and is held
  // at 10, while squeezing by 500 would reach 110 and is held at 85.
  struct Case {
    float spread;  // pixels the fingers move apart on the second frame
    float fov;
  };
  for (const Case c : {Case{100, 50}, Case{-100, 70}, Case{600, 10}, Case{-500, 85}}) {
    SCOPED_TRACE(c.spread);
    // A fresh scene per case puts the field of view back to 60. Its start also lifts the two
    // fingers the previous case left down, so the new touches begin a new pinch.
    startMapCamera();
    touch(TouchPhase::Began, 0, {100, 640});
    touch(TouchPhase::Began, 1, {620, 640});
    frames(1);
    EXPECT_FLOAT_EQ(fov(), 60.0f) << "the first two-finger frame only records";
    // Half the spread goes to each finger, so the separation changes by exactly the spread. At
    // -500 the fingers end at 350 and 370, still 20 px apart and not crossed over.
    touch(TouchPhase::Moved, 0, {100 - c.spread / 2, 640});
    touch(TouchPhase::Moved, 1, {620 + c.spread / 2, 640});
    frames(1);
    EXPECT_NEAR(fov(), c.fov, kEps);
  }
}

// Horizontal drag moves x and vertical drag moves z. The screen is 720 by 1280 px and each full
// side is worth 20 units, so 72 px across or 128 px up is 2 units. Starting at x 0 and z -10, the
// long drags run into the bounds: x stays within -10 to 5 and z within -18 to -4.
TEST_F(FreeControllersTest, AOneFingerDragPansOverTheGroundWithinTheBounds) {
  struct Case {
    Vec2 drag;  // pixels
    Vec3 position;
  };
  // A full screen width of drag is 20 world units; the camera moves against the finger.
  const Case cases[] = {{{72, 0}, {-2, 10, -10}},
                        {{0, -128}, {0, 10, -8}},
                        {{-720, 0}, {5, 10, -10}},
                        {{720, 1280}, {-10, 10, -18}},
                        {{0, -1280}, {0, 10, -4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drag.x << ", " << c.drag.y);
    startMapCamera();
    // One step means one frame to land and one frame to move, so the whole drag arrives at once
    // and a bound has to hold even for a jump of a full screen.
    dragOneFinger({360, 640}, c.drag, 1);
    // The distance covers all three axes, so this also checks that panning leaves the height at
    // 10.
    EXPECT_NEAR(glm::distance(map().position(), c.position), 0.0f, kEps);
    EXPECT_FLOAT_EQ(fov(), 60.0f);
    lift(0, Vec2(360, 640) + c.drag);
  }
}

TEST_F(FreeControllersTest, AfterAPinchOnlyTheFingerThatBeganLastPansFromWhereItBegan) {
  // Finger 0 begins (pan finger), finger 1 joins and pinches, then one of them lifts and the
  // other moves to (432, 640).
  for (int lifted : {0, 1}) {
    SCOPED_TRACE(lifted);
    startMapCamera();
    // Finger 0 gets a frame alone before finger 1 joins. That frame makes it the pan finger and
    // records (360, 640) as the point it drags from.
    touch(TouchPhase::Began, 0, {360, 640});
    frames(1);
    touch(TouchPhase::Began, 1, {500, 640});
    frames(1);
    // Moves the pan finger away from where it began while two fingers are down, which separates
    // the two possible starting points of the later drag. Measured from 300 instead of 360, the
    // move to 432 would be 132 px and give about -3.67 rather than -2.
    touch(TouchPhase::Moved, 0, {300, 640});
    frames(1);
    lift(lifted, lifted == 0 ? Vec2(300, 640) : Vec2(500, 640));
    // Turns 0 into 1 and 1 into 0, the finger that is still down.
    const int remaining = 1 - lifted;
    touch(TouchPhase::Moved, remaining, {432, 640});
    frames(1);
    // Finger 0 pans from (360, 640), where it began: 72 px is 2 units; finger 1 never pans.
    EXPECT_NEAR(map().position().x, remaining == 0 ? -2.0f : 0.0f, kEps);
    lift(remaining, {432, 640});
  }
}

// No touch is sent in this test, so the mouse path is the one that runs. One unit on the scroll
// axis narrows the field of view by 0.5 degrees, from 60 to 59.5, and a mouse drag uses the same
// scale as a finger: 72 px is 2 units against the movement.
TEST_F(FreeControllersTest, WithoutTouchesTheMouseDragsAndItsWheelZooms) {
  startMapCamera();
  runtime.input().mouseWheel(0.0f);
  frames(1);
  EXPECT_FLOAT_EQ(fov(), 60.0f) << "a scroll of 0 leaves the field of view";
  runtime.input().mouseWheel(10.0f);  // scroll axis 1
  frames(1);
  EXPECT_NEAR(fov(), 59.5f, kEps);

  runtime.input().mouseMoved({360, 640});
  runtime.input().mouseButton(0, true);
  // The press needs a frame of its own before the pointer moves, so that the drag has a starting
  // point at (360, 640).
  frames(1);
  runtime.input().mouseMoved({432, 640});
  frames(1);
  EXPECT_NEAR(map().position().x, -2.0f, kEps);
  runtime.input().mouseButton(0, false);
  frames(1);
}

// Orthographic pinch and drag.

class PanZoomOrthoTest : public FreeControllersTest {
 protected:
  // Runs once per test, not once per case. A test that loops over cases keeps the same camera and
  // controller and has to undo what the previous case changed.
  void SetUp() override {
    json scene = {{"objects", json::array()}};
    addObject(scene, sceneObject("cam", "Main Camera",
                                 {{"position", {0, 0, -10}},
                                  {"components",
                                   {componentOf("Camera", {{"orthographic", true},
                                                           {"orthographicSize", 5},
                                                           {"isMain", true}}),
                                    componentOf("panzoomotho")}}}));
    start(scene);
  }
  Camera& camera() { return mainCamera(); }
  panzoomotho& controller() { return *object("Main Camera").getComponent<panzoomotho>(); }
};

// The second frame leaves the fingers 530 px apart, and the spread is counted from there. A spread
// of 100 gives 5 - 1 = 4 and a squeeze of 100 gives 6. A spread of 1000 would reach -5 and stops
// at 1; a squeeze of 400 would reach 9 and stops at 8.
TEST_F(PanZoomOrthoTest, APinchChangesTheSizeWithinItsBounds) {
  struct Case {
    float spread;
    float size;
  };
  // Fingers that land still read as a pan; their first opposite moves make the next frame
  // a pinch, which changes the size by the change of separation times 0.01.
  for (const Case c : {Case{100, 4}, Case{-100, 6}, Case{1000, 1}, Case{-400, 8}}) {
    SCOPED_TRACE(c.spread);
    touch(TouchPhase::Began, 0, {100, 640});
    touch(TouchPhase::Began, 1, {620, 640});
    frames(1);
    // Five pixels outwards on each side is enough to be read as opposite movement, which clears
    // mavelupan for the frame after.
    touch(TouchPhase::Moved, 0, {95, 640});
    touch(TouchPhase::Moved, 1, {625, 640});
    frames(1);
    EXPECT_FALSE(controller().mavelupan);
    // The scene is kept between cases, so the size still holds the last result, such as 4 after
    // the first case. Setting it here, after the frame that only switches to pinch, makes each
    // expected size count from 5.
    camera().orthographicSize = 5.0f;
    const Vec2 end0(95 - c.spread / 2, 640), end1(625 + c.spread / 2, 640);
    touch(TouchPhase::Moved, 0, end0);
    touch(TouchPhase::Moved, 1, end1);
    frames(1);
    EXPECT_NEAR(camera().orthographicSize, c.size, kEps);
    // Both fingers have to go up before the next case, since its first step expects two fingers
    // that have just landed.
    touch(TouchPhase::Ended, 0, end0);
    touch(TouchPhase::Ended, 1, end1);
    frames(1);
  }
}

TEST_F(PanZoomOrthoTest, ATwoFingerDragPansFromItsSecondFrameKeepingTheFirstPointUnderTheFinger) {
  touch(TouchPhase::Began, 0, {300, 640});
  touch(TouchPhase::Began, 1, {420, 640});
  frames(1);
  // Taken after the landing frame and before any drag, this is the world point the finger holds.
  // With the camera still at x 0 it lies at (300 - 360) / 128, about -0.47.
  const Vec3 first = camera().screenToWorldPoint({300, 640, 0});
  EXPECT_TRUE(controller().mavelupan) << "fingers landing still read as a pan";
  // 128 px per world unit: the camera moves so that the first point stays under the finger.
  for (float x : {340.0f, 428.0f}) {
    touch(TouchPhase::Moved, 0, {x, 640});
    // The second finger keeps its distance of 120 px, so the separation never changes and the size
    // must stay at 5.
    touch(TouchPhase::Moved, 1, {x + 120, 640});
    frames(1);
    EXPECT_NEAR(camera().screenToWorldPoint({x, 640, 0}).x, first.x, kEps);
    // The shift is counted from the first point, not from the previous frame: at 340 the camera is
    // at -0.3125 and at 428 it is at -68 / 128 further, at -1.
    EXPECT_NEAR(camera().gameObject().position().x, (300 - x) / 128, kEps);
    EXPECT_FLOAT_EQ(camera().orthographicSize, 5.0f);
    EXPECT_TRUE(controller().mavelupan);
  }
}

// Drag on a plane.

TEST_F(FreeControllersTest, ThePlaneDragMovesOnlyWhileTheOrbitCameraReadsAPan) {
  // Same scene and same drag with the flag both ways. At 128 px per unit a drag of 128 px to the
  // right moves the rig to x -1 while the flag says pan, and leaves it at 0 while it says pinch.
  for (bool pan : {false, true}) {
    SCOPED_TRACE(pan ? "pan" : "pinch");
    json scene = {{"objects", json::array()}};
    addObject(scene,
              sceneObject("rig", "CameraSystem",
                          {{"position", {0, 0, -10}},
                           {"components",
                            {componentOf("SmoothOrbitCam"),
                             componentOf("pantaeget", {{"cam", "cam"}, {"Gam", "rig"}})}}}));
    addObject(scene, sceneObject("cam", "Main Camera",
                                 {{"parent", "rig"},
                                  {"components",
                                   {componentOf("Camera", {{"orthographic", true},
                                                           {"orthographicSize", 5},
                                                           {"isMain", true}})}}}));
    start(scene);
    // Has to follow start, because the scene and its component exist only from then on, and come
    // before the drag that reads the flag.
    orbit().mavelupan = pan;  // the orbit camera has no target, so it leaves the flag
    dragOneFinger({360, 640}, {128, 0}, 1);
    EXPECT_NEAR(rig().position().x, pan ? -1.0f : 0.0f, kEps);
    touch(TouchPhase::Ended, 0, {488, 640});
    frames(1);
  }
}

// Pinch and turn detector.

TEST_F(FreeControllersTest, TheDetectorMeasuresOnlyMovingTwoFingerFrames) {
  start({{"objects", {sceneObject("d", "Detector", {{"components", {componentOf("example")}}})}}});
  auto measure = [&] {
    // The outputs are static, so they outlive a call. Filling two of them with 99 shows whether
    // Calculate really writes zeros on frames it does not measure, instead of leaving earlier
    // values. The vector holds distance, distance change, angle and angle change in that order.
    example::pinchDistance = example::turnAngle = 99.0f;
    call(*object("Detector").getComponent<example>(), "Calculate");
    return std::vector<float>{example::pinchDistance, example::pinchDistanceDelta,
                              example::turnAngle, example::turnAngleDelta};
  };
  const std::vector<float> zero{0, 0, 0, 0};
  EXPECT_EQ(measure(), zero) << "no touch";
  touch(TouchPhase::Began, 0, {100, 100});
  frames(1);
  EXPECT_EQ(measure(), zero) << "one touch";
  touch(TouchPhase::Began, 1, {200, 100});
  // The frame makes the input layer take in the new touch. Calculate is then called by hand
  // between frames and sees the touches as that frame left them.
  frames(1);
  EXPECT_EQ(measure(), zero) << "two touches, none moving";
  touch(TouchPhase::Moved, 1, {200, 200});  // 100 -> 141 px apart, the line turned 0 -> 45
  frames(1);
  const std::vector<float> m = measure();
  EXPECT_NEAR(m[0], 141.421f, kEps);
  EXPECT_NEAR(m[1], 41.421f, kEps);
  EXPECT_NEAR(m[2], 45.0f, kEps);
  // The angle change is the turn of 45 degrees times 1.5707964, about 70.69, whereas the angle
  // itself stays in plain degrees.
  EXPECT_NEAR(m[3], 45.0f * 1.5707964f, kEps);
  touch(TouchPhase::Began, 2, {600, 600});
  frames(1);
  EXPECT_EQ(measure(), zero) << "three touches";
}

TEST(ExampleAngle, MeasuresCounterClockwiseFromXInZeroTo360) {
  struct Case {
    // Offset from the first point. That point is (5, 5) rather than the origin, so a result based
    // on the second point alone would not pass. Directions below the x axis come out as 270 and
    // 315, not -90 and -45, and two equal points give 0.
    Vec2 to;
    float degrees;
  };
  for (const Case c : {Case{{1, 0}, 0}, Case{{1, 1}, 45}, Case{{0, 1}, 90}, Case{{-1, 0}, 180},
                       Case{{0, -1}, 270}, Case{{1, -1}, 315}, Case{{0, 0}, 0},
                       Case{{1, -1e-9f}, 0}}) {
    SCOPED_TRACE(testing::Message() << c.to.x << ", " << c.to.y);
    EXPECT_NEAR(example::Angle({5, 5}, Vec2(5, 5) + c.to), c.degrees, kEps);
  }
}

// Rotate, arm and spin.

TEST_F(FreeControllersTest, ASwipeKeepsItsObjectSpinningAtTheSwipesLengthUntilTheNextTouch) {
  json scene = {{"objects", json::array()}};
  addObject(scene, sceneObject("spun", "Spun"));
  addObject(scene, sceneObject("s", "Spinner",
                               {{"components", {componentOf("magnitude", {{"g", "spun"}})}}}));
  start(scene);
  touch(TouchPhase::Began, 0, {100, 100});
  frames(1);
  // The move is 60 across and 80 up, so its length is 100 px. That length turns the object by 300
  // degrees a frame, 3 degrees per pixel, and keeps doing so after the finger is lifted.
  touch(TouchPhase::Moved, 0, {160, 180});  // 100 px
  frames(1);
  touch(TouchPhase::Ended, 0, {160, 180});
  frames(1);
  auto& m = *object("Spinner").getComponent<magnitude>();
  EXPECT_FLOAT_EQ(m.swipeMagnitude, 100.0f);
  for (int i = 0; i < 3; ++i) {
    const Quat before = object("Spun").rotation();
    frames(1);
    EXPECT_NEAR(degreesBetween(before, object("Spun").rotation()), 60.0f, kEps)
        << "300 degrees a frame, the short way round";
    // The check above cannot tell 300 degrees forwards from 60, so this one compares the yaw. From
    // 300 to 240, for example, the difference is -60; adding 720 gives 660, and the remainder by
    // 360 is 300. The 720 keeps the argument of fmod positive.
    EXPECT_NEAR(std::fmod(object("Spun").eulerAngles().y - quatToEuler(before).y + 720.0f,
                          360.0f),
                300.0f, 0.01f);
  }
  touch(TouchPhase::Began, 0, {400, 400});
  frames(1);
  EXPECT_FLOAT_EQ(m.swipeMagnitude, 0.0f) << "a new touch starts a new swipe";
}

TEST_F(FreeControllersTest, AFingerHeldStillArmsTheTwoFingerMoveWhileTheToggleIsOff) {
  json scene = {{"objects", json::array()}};
  addObject(scene, sceneObject("cam", "Main Camera", {{"components", {componentOf("Camera")}}}));
  addObject(scene, sceneObject("toggle", "Img_Audio",
                               {{"components", {componentOf("Image"), componentOf("rotatechk")}}}));
  addObject(scene, sceneObject("model", "Model",
                               {{"components", {componentOf("rotatetuch"), componentOf("move")}}}));
  start(scene);
  auto& toggle = *object("Img_Audio").getComponent<rotatechk>();
  auto& hold = *object("Model").getComponent<rotatetuch>();
  EXPECT_TRUE(toggle.conview);
  EXPECT_EQ(object("Img_Audio").getComponent<Image>()->color, Color(1, 0, 0, 1));

  touch(TouchPhase::Began, 0, {100, 100});
  // 150 frames are 2.5 s, longer than the 2 s that arm the move, so the toggle and not the time is
  // what keeps it off.
  frames(150);
  EXPECT_FALSE(hold.isTicking) << "switched off while the toggle shows red";
  touch(TouchPhase::Ended, 0, {100, 100});
  frames(1);

  call(toggle, "hidek");
  EXPECT_FALSE(toggle.conview);
  EXPECT_EQ(object("Img_Audio").getComponent<Image>()->color, Color(1.0f));
  touch(TouchPhase::Began, 0, {100, 100});
  // 110 frames are about 1.83 s, just short of the limit, and the 15 that follow bring it to about
  // 2.08 s. The margins on both sides keep the test clear of the exact frame at which the limit
  // falls.
  frames(110);
  EXPECT_FALSE(hold.move1);
  frames(15);
  EXPECT_TRUE(hold.move1) << "held for more than 2 s";
  EXPECT_EQ(mainCamera().backgroundColor, Color(0, 0, 1, 1));

  touch(TouchPhase::Began, 1, {300, 100});
  frames(1);
  touch(TouchPhase::Moved, 0, {130, 100});
  frames(1);
  // 30 px times 6 units a second times a frame of 1/60 s is 3 units. The second finger stays
  // still, so the movement comes from finger 0.
  EXPECT_NEAR(object("Model").position().x, 30.0f * 6.0f / 60.0f, kEps);
  touch(TouchPhase::Ended, 1, {300, 100});
  frames(1);
  touch(TouchPhase::Ended, 0, {130, 100});
  frames(1);
  EXPECT_FALSE(hold.move1) << "lifting disarms";
}

TEST_F(FreeControllersTest, TheOneStepRotatorsTurnAsTold) {
  json scene = {{"objects", json::array()}};
  addObject(scene, sceneObject("t", "Target", {{"position", {0, 0, 0}}}));
  addObject(scene, sceneObject("spin", "Spinner",
                               {{"position", {0, 0, -4}},
                                {"components", {componentOf("rotate1", {{"target", "t"}})}}}));
  addObject(scene, sceneObject("orbit", "Orbiter",
                               {{"position", {0, 0, -5}},
                                {"components", {componentOf("CameraOrbit", {{"target", "t"}})}}}));
  addObject(scene,
            sceneObject("look", "Looker",
                        {{"position", {5, 0, 0}},
                         {"components", {componentOf("ChangeCameraTargets", {{"target", "t"}})}}}));
  start(scene);

  // rotate1: 200 degrees a second about the vertical through the target.
  const Vec3 before = object("Spinner").position();
  frames(1);
  const Vec3 after = object("Spinner").position();
  EXPECT_NEAR(glm::length(after), 4.0f, kEps);
  EXPECT_NEAR(std::acos(glm::dot(before, after) / 16.0f) * 57.29578f, 200.0f / 60.0f, 0.01f);

  // CameraOrbit: a step of 15 degrees up or down about the target, none sideways.
  auto& step = *object("Orbiter").getComponent<CameraOrbit>();
  call(step, "MoveVertical", {Value(true)});
  EXPECT_NEAR(glm::length(object("Orbiter").position()), 5.0f, kEps);
  // 15 degrees on a radius of 5 lifts the object by about 1.29. The absolute value accepts either
  // direction; the opposite step then has to bring it back to where it started.
  EXPECT_NEAR(std::abs(object("Orbiter").position().y), 5.0f * std::sin(15.0f / 57.29578f), kEps);
  call(step, "MoveVertical", {Value(false)});
  call(step, "MoveHorizental", {Value(true)});
  EXPECT_NEAR(glm::distance(object("Orbiter").position(), Vec3(0, 0, -5)), 0.0f, kEps);

  // ChangeCameraTargets: (time since start x 0.01) degrees a frame towards the target, which
  // lies 90 degrees off its forward axis.
  float turned = static_cast<float>(runtime.time().time) * 0.01f;  // the start frame
  for (int i = 0; i < 600; ++i) {
    frames(1);
    turned += static_cast<float>(runtime.time().time) * 0.01f;
  }
  const Quat facing = lookRotation({-1, 0, 0});
  EXPECT_NEAR(degreesBetween(kIdentity, object("Looker").rotation()), turned, 0.05f);
  // The angle from the start and the angle left to the target add up to 90, which holds only if
  // the turn took the direct way.
  EXPECT_NEAR(degreesBetween(facing, object("Looker").rotation()), 90.0f - turned, 0.05f);
}

TEST_F(FreeControllersTest, ADialTurnsInTheScreenPlaneWithThePointerAroundIt) {
  json scene = {{"objects", json::array()}};
  addObject(scene, sceneObject("cam", "Main Camera",
                               {{"position", {0, 0, -10}},
                                {"components",
                                 {componentOf("Camera", {{"orthographic", true},
                                                         {"orthographicSize", 5},
                                                         {"isMain", true}})}}}));
  addObject(scene, sceneObject("dial", "Dial",
                               {{"euler", {0, 0, 30}},
                                {"mesh", {{"primitive", "box"}, {"size", {3, 3, 0.2}}}},
                                {"collider", {{"shape", "mesh"}}},
                                {"components", {componentOf("rotate")}}}));
  start(scene);
  // Pressed 1 unit right of the centre (128 px), then dragged a quarter turn round to above
  // it: the dial keeps its 30 degree offset from the pointer and turns with it.
  touch(TouchPhase::Began, 0, {488, 640});
  frames(1);
  // The pointer is at 0 degrees and the dial at 30, so the stored offset is 0 - 30 = -30. At the
  // end the pointer is at 90 and the dial shows 90 + 30 = 120.
  EXPECT_NEAR(object("Dial").getComponent<rotate>()->baseAngle, -30.0f, kEps);
  for (Vec2 at : {Vec2(450.5f, 730.5f), Vec2(360, 768)}) {
    touch(TouchPhase::Moved, 0, at);
    frames(1);
  }
  EXPECT_NEAR(object("Dial").eulerAngles().z, 120.0f, 0.01f);
  touch(TouchPhase::Ended, 0, {360, 768});
  frames(1);
}

TEST_F(FreeControllersTest, TheDeclaredEmptyControllersLoadAndDoNothing) {
  json scene = {{"objects", json::array()}};
  addObject(scene, sceneObject("a", "Anchor"));
  addObject(scene, sceneObject("e", "Empty",
                               {{"components",
                                 {componentOf("postransform", {{"g", "a"}}), componentOf("Panzoom"),
                                  componentOf("organadjust")}}}));
  start(scene);
  touch(TouchPhase::Began, 0, {100, 100});
  frames(2);
  // The reference in the scene is given as an id, and the field has to hold the object itself
  // after loading. The positions below are compared exactly, since nothing may shift them at all.
  EXPECT_EQ(object("Empty").getComponent<postransform>()->g, &object("Anchor"));
  EXPECT_EQ(object("Empty").position(), Vec3(0.0f));
  EXPECT_EQ(object("Anchor").position(), Vec3(0.0f));
}

// The free camera example through the runner: pinches far out and in, and drags far off,
// leave both cameras at their bounds.
TEST_F(FreeControllersTest, TheFreeCameraExampleStopsAtEveryBound) {
  std::string error;
  const auto script = readScript(
      std::filesystem::path(ANATOME_SOURCE_DIR) / "examples/free_camera/free_camera.script.json",
      error);
  ASSERT_TRUE(script) << error;
  ASSERT_TRUE(runtime.loadSceneFile(script->scene));
  const auto out = tempFolder("free_camera");
  ScriptRunner runner(runtime, kDt, out);
  // An empty result means every step ran. The dumps read below come from this run, so going on
  // after a failed step would only check files that were not written.
  ASSERT_EQ(runner.run(script->steps), "");

  struct Stage {
    const char* dump;
    float fov, size, x, z;
  };
  // The stages build on each other: the pinch leaves 85 and 8, which the drags must not touch, and
  // both drags move only MapCam from x 0 and z -14 to opposite corners of its bounds.
  const Stage stages[] = {{"free-01-spread", 10, 1, 0, -14},
                          {"free-02-pinch", 85, 8, 0, -14},
                          {"free-03-drag-right-up", 85, 8, -10, -18},
                          {"free-04-drag-left-down", 85, 8, 5, -4}};
  for (const Stage& s : stages) {
    SCOPED_TRACE(s.dump);
    std::ifstream in(out / (std::string(s.dump) + ".json"));
    const json d = json::parse(in);
    std::map<std::string, json> objects;
    for (const json& o : d["objects"]) objects[o["name"]] = o;
    // Gives null when the object is not in the dump or has no Camera. Reading a number from that
    // null throws, so a missing camera fails the test instead of passing as 0.
    auto camera = [&](const std::string& name) {
      for (const json& c : objects[name]["components"]) {
        if (c["type"] == "Camera") return c["fields"];
      }
      return json();
    };
    EXPECT_NEAR(camera("MapCam")["fieldOfView"].get<float>(), s.fov, kEps);
    EXPECT_NEAR(camera("OrthoCam")["orthographicSize"].get<float>(), s.size, kEps);
    const json p = objects["MapCam"]["position"];
    EXPECT_NEAR(p[0].get<float>(), s.x, kEps);
    EXPECT_NEAR(p[1].get<float>(), 12.0f, kEps);
    EXPECT_NEAR(p[2].get<float>(), s.z, kEps);
  }
}

}  // namespace
}  // namespace anatome::test
