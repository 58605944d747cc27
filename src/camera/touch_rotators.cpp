/*
 * Turns, moves or tints objects from touches, the pointer or elapsed time, through small
 * components that mostly work alone. Three of them form a chain: the conview flag of rotatechk on
 * "Img_Audio" decides whether rotatetuch reads touches, a long press there sets move1, and move
 * then lets two fingers shift the object that carries both components. The pinch and turn detector
 * computes its values when Calculate is called and keeps nothing it needs from earlier frames.
 */
#include "camera/touch_rotators.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/graphic.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace anatome {

namespace {

constexpr float kDegrees = 57.29578f;
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kWhite{1.0f};
const Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// Unsigned angle in degrees between two vectors; 0 when either is too short.
float unsignedAngle(Vec2 a, Vec2 b) {
  const float lengths = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (lengths < 1e-15f) return 0.0f;
  // Rounding can push the cosine slightly past 1 or -1, where acos gives NaN, hence the clamp.
  return std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)) * kDegrees;
}

// The shortest signed turn in degrees from `current` to `target`, in [-180, 180].
float deltaAngle(float current, float target) {
  // From 350 to 10 the difference of -340 comes out as a turn of 20; from 10 to 350 it comes out
  // as -20.
  float d = wrapDegrees(target - current);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// Degrees of the 2D vector, counter-clockwise from +x, in (-180, 180].
float heading(Vec2 v) { return std::atan2(v.y, v.x) * kDegrees; }

// Turns `from` towards `to` by at most `maxDegrees`, about the axis of the turn between them.
Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
  // The turn is expressed in the outer frame, so it has to be multiplied on the left of `from`
  // again below.
  Quat turn = to * glm::inverse(from);
  if (turn.w < 0.0f) turn = -turn;  // the shorter way round
  // w is the cosine of half the angle. After the flip it is not negative, so just the upper end
  // needs a limit before acos.
  const float angle = 2.0f * std::acos(std::min(turn.w, 1.0f)) * kDegrees;
  // Returning `to` itself ends the turn exactly on target, and the tiny-angle test avoids using an
  // axis of almost no length.
  if (angle <= maxDegrees || angle <= 1e-4f) return to;
  const Vec3 axis(turn.x, turn.y, turn.z);
  return glm::normalize(angleAxis(maxDegrees, axis) * from);
}

float frameTime(const Component& c) { return static_cast<float>(c.runtime().time().deltaTime); }

}  // namespace

// Pinch and turn detector.

float example::Angle(Vec2 pos1, Vec2 pos2) {
  // The order of the points matters: swapping them turns the result by 180 degrees. With pos2
  // straight below pos1 the unsigned angle is 90, and the negative y makes it 270.
  const Vec2 from = pos2 - pos1;
  float angle = unsignedAngle(kRight, from);
  if (from.y < 0.0f) angle = 360.0f - angle;
  // A vector just below +x would read 360; the result stays in [0, 360).
  return angle >= 360.0f ? 0.0f : angle;
}

void example::Calculate(const Input& input) {
  // Cleared first, so a frame without two touches, or with neither of them moving, reports no
  // gesture.
  pinchDistance = pinchDistanceDelta = turnAngle = turnAngleDelta = 0.0f;
  if (input.touchCount() != 2) return;
  const Touch& t0 = input.getTouch(0);
  const Touch& t1 = input.getTouch(1);
  if (t0.phase != TouchPhase::Moved && t1.phase != TouchPhase::Moved) return;
  // Last frame's positions are rebuilt from the deltas, so a finger that stayed still simply
  // contributes its current place.
  const Vec2 before0 = t0.position - t0.deltaPosition;
  const Vec2 before1 = t1.position - t1.deltaPosition;

  pinchDistance = glm::distance(t0.position, t1.position);
  // Positive when the fingers spread: from 90 to 100 pixels apart gives 10.
  pinchDistanceDelta = pinchDistance - glm::distance(before0, before1);
  // An unchanged distance also zeroes pinchDistance, so a non-zero value there means that a pinch
  // took place this frame.
  if (pinchDistanceDelta == 0.0f) pinchDistance = pinchDistanceDelta = 0.0f;

  turnAngle = Angle(t0.position, t1.position);
  // The shortest turn is needed at the wrap: from 350 to 10 degrees counts as 20, not -340.
  turnAngleDelta = deltaAngle(Angle(before0, before1), turnAngle);
  if (turnAngleDelta == 0.0f) {
    turnAngle = turnAngleDelta = 0.0f;
  } else {
    // The ratio scales the change alone; turnAngle stays in plain degrees.
    turnAngleDelta *= pinchTurnRatio;
  }
}

void example::calculateNow() { Calculate(runtime().input()); }

void example::describe(FieldVisitor& v) {
  v.field("pinchDistance", pinchDistance);
  v.field("pinchDistanceDelta", pinchDistanceDelta);
  v.field("turnAngle", turnAngle);
  v.field("turnAngleDelta", turnAngleDelta);
}

void example::describeOps(Ops<example>& ops) { ops.add("Calculate", &example::calculateNow); }

// Rotate by pointer.

bool rotate::pointerAngle(float& degrees) const {
  // The angle is measured on the screen, around the object's projected position. Without a main
  // camera `degrees` is left untouched and callers must not use it.
  const Camera* camera = Camera::main(scene());
  if (camera == nullptr) return false;
  const Vec3 at = camera->worldToScreenPoint(gameObject().position());
  degrees = heading(runtime().input().pointerPosition() - Vec2(at));
  return true;
}

void rotate::pointerPressed() {
  float a = 0.0f;
  if (!pointerAngle(a)) return;
  const Vec3 right = gameObject().right();
  // Keeps the offset between pointer and object, so the object does not jump when grabbed. Pressed
  // at 30 degrees with the object at 10, the offset is 20; dragging to 50 then sets the object to
  // 30.
  baseAngle = a - heading(Vec2(right));
}

void rotate::pointerDragged() {
  float a = 0.0f;
  if (!pointerAngle(a)) return;
  // Sets the whole rotation, so any tilt about x or y is lost on the first drag.
  gameObject().setRotation(angleAxis(a - baseAngle, kForward));
}

void rotate::describe(FieldVisitor& v) { v.field("baseAngle", baseAngle); }

// Spin about the target.

void rotate1::initialise() {
  if (target == nullptr) return;
  // The centre is taken once; a target that moves later does not shift the orbit.
  point = target->position();
  gameObject().lookAt(point);
}

void rotate1::tick() {
  if (target == nullptr) return;
  gameObject().rotateAround(point, Vec3(0.0f, 75.0f, 0.0f),
                            frameTime(*this) * kDegreesPerSecondPerSpeed * speedMod);
}

void rotate1::describe(FieldVisitor& v) {
  v.field("target", target);
  v.field("speedMod", speedMod);
  v.field("point", point);
}

// Red/white toggle.

void rotatechk::initialise() {
  i = gameObject().getComponent<Image>();
  // Starting at true means that rotatetuch ignores touches until the first hidek call.
  conview = true;
  tint(kRed);
}

void rotatechk::hidek() {
  conview = !conview;
  tint(conview ? kRed : kWhite);
}

void rotatechk::tint(Color colour) {
  if (i != nullptr) i->color = colour;
}

void rotatechk::describe(FieldVisitor& v) { v.field("conview", conview); }

void rotatechk::describeOps(Ops<rotatechk>& ops) { ops.add("hidek", &rotatechk::hidek); }

// Long-press arming.

bool rotatetuch::switchedOff() const {
  GameObject* toggle = scene().find("Img_Audio");
  const auto* check = toggle != nullptr ? toggle->getComponent<rotatechk>() : nullptr;
  // Without the toggle there is nothing saying the gesture is allowed.
  return check == nullptr || check->conview;
}

// The hold timer runs before the touch checks, so it keeps counting when a second finger lands.
// Phases are read for a single touch alone, so move1 stays set during the two-finger gesture that
// move waits for.
void rotatetuch::tick() {
  if (isTicking) {
    timer += frameTime(*this);
    if (timer > kHoldToArm) {
      move1 = true;
      if (GameObject* main = scene().find("Main Camera")) {
        if (auto* camera = main->getComponent<Camera>()) camera->backgroundColor = kBlue;
      }
    }
  }
  const Input& input = runtime().input();
  if (switchedOff() || input.touchCount() != 1) return;
  const Touch& t = input.getTouch(0);
  switch (t.phase) {
    case TouchPhase::Began:
      isTicking = true;
      fingerStartTime = static_cast<float>(runtime().time().time);
      fingerStartPos = t.position;
      break;
    case TouchPhase::Moved:
      // A drag disarms the hold; what a drag itself should turn is left open.
      isTicking = false;
      timer = 0.0f;
      break;
    case TouchPhase::Ended:
      isTicking = move1 = false;
      timer = 0.0f;
      break;
    default:
      break;
  }
}

void rotatetuch::describe(FieldVisitor& v) {
  v.field("fingerStartTime", fingerStartTime);
  v.field("fingerStartPos", fingerStartPos);
  v.field("target", target);
  v.field("horizentalMove", horizentalMove);
  v.field("vertMove", vertMove);
  v.field("timer", timer);
  v.field("isTicking", isTicking);
  v.field("move1", move1);
  v.field("minSwipeDist", minSwipeDist);
  v.field("maxSwipeTime", maxSwipeTime);
}

// Two-finger move.

void move::tick() {
  const Input& input = runtime().input();
  if (input.touchCount() != 2) return;
  const auto* hold = gameObject().getComponent<rotatetuch>();
  if (hold == nullptr || !hold->move1) return;
  // The first finger alone steers. Its delta is applied along the object's own axes, so the
  // direction on screen depends on how the object is turned.
  const Vec2 d = input.getTouch(0).deltaPosition * (kSpeed * frameTime(*this));
  gameObject().translate({d.x, d.y, 0.0f}, Space::Self);
}

// Swipe spinner.

void magnitude::tick() {
  // swipeMagnitude is the length of the path swiped since the last touch began: two deltas of (3,
  // 4) add up to 10. All touches share it, so a second finger landing restarts the sum.
  for (const Touch& t : runtime().input().touches()) {
    if (t.phase == TouchPhase::Began) {
      coordinates.clear();
      swipeMagnitude = glm::length(t.deltaPosition);
      coordinates.push_back(t.position);
    } else if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Ended) {
      swipeMagnitude += glm::length(t.deltaPosition);
      coordinates.push_back(t.position);
    }
  }
  // Runs every frame, also with no touch, so the spin goes on at the last swipe's rate until a new
  // touch replaces it.
  if (g != nullptr) g->rotate({0.0f, swipeMagnitude * kDegreesPerPixel, 0.0f}, Space::Self);
}

void magnitude::describe(FieldVisitor& v) {
  v.field("swipeMagnitude", swipeMagnitude);
  v.field("g", g);
}

// Stepwise orbit.

void CameraOrbit::MoveHorizental(bool) {}

void CameraOrbit::MoveVertical(bool up) {
  if (target == nullptr) return;
  GameObject& self = gameObject();
  // Using the object's own right axis keeps the step vertical from its point of view, whatever its
  // heading.
  self.rotateAround(target->position(), self.right(), up ? vertMove : -vertMove);
}

void CameraOrbit::describe(FieldVisitor& v) {
  v.field("target", target);
  v.field("horizentalMove", horizentalMove);
  v.field("vertMove", vertMove);
}

void CameraOrbit::describeOps(Ops<CameraOrbit>& ops) {
  ops.add("MoveHorizental", &CameraOrbit::MoveHorizental);
  ops.add("MoveVertical", &CameraOrbit::MoveVertical);
}

// Slow look-at.

void ChangeCameraTargets::tick() {
  if (target == nullptr) return;
  GameObject& self = gameObject();
  relPos = target->position() - self.position();
  if (glm::length(relPos) <= 1e-9f) return;  // on the target: no direction to look along
  newRot = lookRotation(relPos, kUp);
  // The limit grows with the running time, so the same turn takes more frames early in the run
  // than later, when one step may cover it whole.
  const float step = static_cast<float>(runtime().time().time) * kDegreesPerSecondOfRun;
  self.setRotation(rotateTowards(self.rotation(), newRot, step));
}

void ChangeCameraTargets::GetNewTarget() {}

void ChangeCameraTargets::describe(FieldVisitor& v) {
  v.field("target", target);
  v.field("newRot", newRot);
  v.field("relPos", relPos);
}

void ChangeCameraTargets::describeOps(Ops<ChangeCameraTargets>& ops) {
  ops.add("GetNewTarget", &ChangeCameraTargets::GetNewTarget);
}

}  // namespace anatome
