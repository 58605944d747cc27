/*
 * Orbits a rig around `target`: in `lateTick`, touches feed velocities, velocities feed two
 * angles, and the rig's pose is rebuilt from the angles, the target's position and a smoothed
 * distance. The velocities then decay, so the view coasts after the finger lifts. Panning is
 * separate: its accumulators do not decay and are mapped to a local offset of the camera found
 * under the rig. A pinch changes the main camera's orthographic size and leaves `distance` alone.
 * `initialise` must run first, as it takes the starting angles from the object and finds that
 * camera.
 */
#include "camera/smooth_orbit_cam.h"

#include <fmt/format.h>

#include <vector>

#include "platform/animator.h"
#include "platform/event_system.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/rigid_body.h"
#include "platform/runtime.h"
#include "platform/text.h"

namespace anatome {

namespace {

// lo when v < lo, else hi when v > hi, else v (defined even when lo > hi).
float clampValue(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

// A 2D direction of unit length; shorter than 0.00001 gives (0, 0).
Vec2 direction(Vec2 v) {
  const float length = glm::length(v);
  return length < 0.00001f ? Vec2(0.0f) : v / length;
}

// An angle read back from a rotation, in [0, 360), as the signed angle in (-180, 180]:
// limits are signed, so a view pitched 10 degrees below the horizon must read as -10,
// not 350 (which the pitch limit would clamp to the top of the range).
float signedDegrees(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// The first enabled camera on an active object, `object` first, then its children depth
// first.
GameObject* firstActiveCamera(GameObject& object) {
  // An inactive object ends its whole branch, since its children are inactive in the hierarchy
  // too. An active object whose camera is disabled still has its children searched.
  if (!object.activeInHierarchy()) return nullptr;
  if (Camera* camera = object.getComponent<Camera>(); camera && camera->enabled()) return &object;
  for (GameObject* child : object.children()) {
    if (GameObject* found = firstActiveCamera(*child)) return found;
  }
  return nullptr;
}

// Frame time over the finger's own time since its data last changed.
float touchRate(float frameTime, const Touch& touch) {
  // The 0.001 prevents a division by zero when the touch has no elapsed time yet. A frame of 0.016
  // s and a touch time of 0.015 s give a rate of 1.
  return frameTime / (touch.deltaTime + 0.001f);
}

}  // namespace

void SmoothOrbitCam::initialise() {
  objectcanselect = true;
  objclickcalltoknow = dobletapzom = allhidetap = infofade = mavelupan = false;
  uiBlockingforallmenu = false;
  fadenum = 0.0f;
  CountTime = 0.0f;
  // These limits and the flags above are set here whatever they held before.
  zoomOutMin = 0.7f;
  zoomOutMax = 18.0f;
  // Starting from the object's present rotation keeps the view from jumping in the first frame.
  const Vec3 angles = gameObject().eulerAngles();
  rotationYAxis_ = signedDegrees(angles.y);
  rotationXAxis_ = signedDegrees(angles.x);
  // Starting at the full distance avoids a glide outwards when the scene opens.
  lerpDistance_ = distance;
  // Physics must never turn the rig.
  if (auto* body = gameObject().getComponent<RigidBody>()) body->freezeRotation = true;
  // Kept for `hoverGround`, which overwrites `yMinLimit` near the ground and restores it from
  // here. With hovering on, a later change to `yMinLimit` alone is therefore replaced.
  storedLimit_ = yMinLimit;
  // Stays null when no active camera is found, and `applyPan` then does nothing.
  targetPanCam = firstActiveCamera(gameObject());
  eventSystem_ = &runtime().eventSystem();
}

void SmoothOrbitCam::tick() {
  if (eventSystem_ == nullptr) return;
  const EventSystem& events = *eventSystem_;
  // Asks about the mouse and fingers 0 to 2; further fingers are not considered.
  uiBlocking_ = events.isPointerOverUI(EventSystem::kMouse) || events.isPointerOverUI(0) ||
                events.isPointerOverUI(1) || events.isPointerOverUI(2);
}

void SmoothOrbitCam::lateTick() {
  if (target == nullptr) return;
  const float frameTime = static_cast<float>(runtime().time().deltaTime);
  // Has to come before `pinch` and `panFromTouches`, which both read its result, so a gesture is
  // acted on in the frame that classifies it.
  classifyTwoFingers();
  pinch();
  dragOrbit(frameTime);
  integrateAngles();
  // While orbiting is off the last rotation is held, although the angles go on being integrated.
  if (useable && EnableOrbiting) rotation = eulerToQuat({rotationXAxis_, rotationYAxis_, 0.0f});
  panFromTouches(frameTime);
  pullIn(frameTime);
  hoverGround();
  // Comes after `pullIn`, so a shortened distance counts in this frame. The physics queries before
  // it still use the rig position of the previous frame.
  place(frameTime);
  damp(frameTime);
  // The negative divisor moves the camera against the drag, so the picture follows the finger, and
  // the distance scales the pan: an accumulator of 2 at distance 5 gives -1.
  tempPanPosition = {velocityPanX * distance / -10.0f, velocityPanY * distance / -10.0f, 0.0f};
  applyPan(frameTime);
}

void SmoothOrbitCam::classifyTwoFingers() {
  const Input& input = runtime().input();
  // With any other number of fingers the last class is kept, and the one-finger pan relies on it.
  if (input.touchCount() != 2) return;
  const Vec2 a = direction(input.getTouch(0).deltaPosition);
  const Vec2 b = direction(input.getTouch(1).deltaPosition);
  // Movements of (3, 0) and (-2, 0) have a product of -1 and are a pinch; (3, 0) and (2, 0) give 1
  // and are a pan. A resting finger gives 0, also a pan.
  mavelupan = glm::dot(a, b) >= 0.0f;
}

void SmoothOrbitCam::pinch() {
  const Input& input = runtime().input();
  if (input.touchCount() != 2 || mavelupan) return;
  const Touch& t0 = input.getTouch(0);
  const Touch& t1 = input.getTouch(1);
  const float before =
      glm::length((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition));
  const float now = glm::length(t0.position - t1.position);
  // Fingers spreading from 100 to 150 pixels give an increment of 1, which makes the orthographic
  // size 1 smaller and the picture larger.
  zoom((now - before) * 0.02f);
}

void SmoothOrbitCam::zoom(float increment) {
  // Without a main camera there is nothing to zoom.
  Camera* camera = Camera::main(scene());
  if (camera == nullptr) return;
  camera->orthographicSize =
      clampValue(camera->orthographicSize - increment, zoomOutMin, zoomOutMax);
}

void SmoothOrbitCam::dragOrbit(float frameTime) {
  const Input& input = runtime().input();
  if (input.touchCount() != 1 || blocked()) return;
  const Touch& touch = input.getTouch(0);
  // A finger that rests adds nothing, but velocity gained earlier keeps turning the view until it
  // is damped.
  if (touch.phase != TouchPhase::Moved) return;
  const float r = touchRate(frameTime, touch);
  // With `xSpeed` 10, a movement of 20 pixels and a rate of 1, this adds 2. The velocity is in
  // degrees per frame, as it is later added to the angle without a time factor.
  if (!limitToXAxis) velocityX += xSpeed * touch.deltaPosition.x * r * 0.01f;
  if (!limitToYAxis) velocityY += ySpeed * touch.deltaPosition.y * r * 0.01f;
}

void SmoothOrbitCam::integrateAngles() {
  // Horizontal drags turn about the y axis and vertical ones about the x axis. The second is
  // subtracted, so dragging up lowers the pitch angle.
  rotationYAxis_ += velocityX;
  rotationXAxis_ -= velocityY;
  // Both limits at 0 leave the axis unlimited.
  if (yMinLimit != 0.0f || yMaxLimit != 0.0f)
    rotationXAxis_ = clampValue(rotationXAxis_, yMinLimit, yMaxLimit);
  if (xMinLimit != 0.0f || xMaxLimit != 0.0f)
    rotationYAxis_ = clampValue(rotationYAxis_, xMinLimit, xMaxLimit);
}

void SmoothOrbitCam::panFromTouches(float frameTime) {
  if (!enablePanning || !mavelupan || !useable) return;
  const Input& input = runtime().input();
  const float scale = 0.05f * panSpeed;
  // `panKey` decides the number of fingers: the left mouse key means a one-finger pan, any other
  // key a two-finger one.
  if (input.touchCount() == 2 && panKey != kLeftMouseKey) {
    // Touch 0's own delta time serves both fingers.
    const float r = touchRate(frameTime, input.getTouch(0));
    // The average of both fingers: at `panSpeed` 1 and a rate of 1, movements of 10 and 6 pixels
    // give 0.5 and 0.3, so a step of 0.4.
    const Vec2 step = 0.5f * (scale * input.getTouch(0).deltaPosition * r +
                              scale * input.getTouch(1).deltaPosition * r);
    CalcPanMobile(step.x, step.y);
  } else if (input.touchCount() == 1 && panKey == kLeftMouseKey) {
    const Touch& touch = input.getTouch(0);
    const Vec2 step = scale * touch.deltaPosition * touchRate(frameTime, touch);
    CalcPanMobile(step.x, step.y);
  }
}

void SmoothOrbitCam::CalcPan() {
  if (blocked()) return;
  const Input& input = runtime().input();
  velocityPanX += panSpeed * input.getAxis("Mouse X") * 0.2f;
  velocityPanY += panSpeed * input.getAxis("Mouse Y") * 0.2f;
}

void SmoothOrbitCam::CalcPanMobile(float deltaX, float deltaY) {
  if (blocked()) return;
  velocityPanX += deltaX;
  velocityPanY += deltaY;
}

void SmoothOrbitCam::pullIn(float frameTime) {
  if (!NoObjectsBetween) return;
  RaycastHit hit;
  if (!runtime().physics().linecast(target->position(), gameObject().position(), hit)) return;
  float wanted = distance - hit.distance;
  if (wanted < distanceMin) wanted = distanceMin;
  // Eases towards the wanted distance instead of snapping: a 0.02 s frame with `smoothTime` 5
  // covers 5% of the gap. `place` then smooths the result once more.
  distance = lerp(distance, wanted, frameTime * smoothTime * 0.5f);
}

void SmoothOrbitCam::hoverGround() {
  if (!EnableGroundHovering) return;
  RaycastHit hit;
  if (!runtime().physics().raycast(Ray(gameObject().position(), -kUp), hit)) return;
  // Close to the ground the current pitch becomes the floor; exactly at it nothing changes.
  if (hit.distance > GroundHoverDistance) yMinLimit = storedLimit_;
  // Takes effect in the next frame, since `integrateAngles` has already run in this one. From then
  // on the view can rise but not dip further.
  if (hit.distance < GroundHoverDistance) yMinLimit = rotationXAxis_;
}

void SmoothOrbitCam::place(float frameTime) {
  // The drawn distance trails `distance`: with `smoothTime` 5 and a 0.02 s frame it closes a tenth
  // of the gap.
  lerpDistance_ = lerp(lerpDistance_, distance, smoothTime * frameTime);
  // The rig sits behind the pivot along its own z axis and so faces it: with no rotation and a
  // distance of 10 the offset is (0, 0, -10). `xOffset` and `yOffset` are added afterwards along
  // the world axes and do not turn with the view.
  const Vec3 offset = rotation * Vec3(0.0f, 0.0f, -lerpDistance_);
  const Vec3 pivot = target->position();
  gameObject().setRotation(rotation);
  gameObject().setPosition(
      {pivot.x + offset.x + xOffset, pivot.y + offset.y + yOffset, pivot.z + offset.z});
}

void SmoothOrbitCam::damp(float frameTime) {
  // The damping on the next line pulls against this, so the spin settles below `orbitingSpeed`. At
  // 0.02 s and `smoothTime` 5 the two shares are 0.2 and 0.1, which balance at about 64% of it.
  if (enableAutomaticOrbiting) velocityX = lerp(velocityX, orbitingSpeed, frameTime * 10.0f);
  velocityX = lerp(velocityX, 0.0f, frameTime * smoothTime);
  velocityY = lerp(velocityY, 0.0f, frameTime * smoothTime);
}

void SmoothOrbitCam::applyPan(float frameTime) {
  if (targetPanCam == nullptr || !useable || !enablePanning) return;
  // Capping the share at 1 stops a long frame from overshooting the pan target.
  const float k = clampValue(frameTime * smoothTime * 1.5f, 0.0f, 1.0f);
  const Vec3 from = targetPanCam->localPosition();
  // The pan target has z = 0, so the camera's local z is drawn to 0 as well, whatever it was
  // placed at.
  Vec3 p = from + (tempPanPosition - from) * k;
  if (LimitPan) {
    p.x = clampValue(p.x, PanLimitsLeftRight.x, PanLimitsLeftRight.y);
    p.y = clampValue(p.y, PanLimitsUpDown.x, PanLimitsUpDown.y);
  }
  targetPanCam->setLocalPosition(p);
}

// Takes the angles back from the object, for use after something else has turned the rig;
// otherwise the next `lateTick` would return it to the old angles. Clearing the velocities stops
// any coasting.
void SmoothOrbitCam::ResetValues() {
  const Vec3 angles = gameObject().eulerAngles();
  rotationYAxis_ = signedDegrees(angles.y);
  rotationXAxis_ = signedDegrees(angles.x);
  velocityX = velocityY = 0.0f;
  // The inverse of the pan target, so the next lateTick keeps the pan where it is. A zero
  // radius maps every pan to the origin; the accumulators then start from zero instead of
  // becoming infinite.
  if (distance == 0.0f) {
    velocityPanX = velocityPanY = 0.0f;
    return;
  }
  // With a pan of -1 at distance 5 this gives 1 / 0.5 = 2, the accumulator that maps back to -1.
  // Recomputing it also keeps the pan in place when `distance` has changed since the last frame.
  velocityPanX = -tempPanPosition.x / (distance / 10.0f);
  velocityPanY = -tempPanPosition.y / (distance / 10.0f);
}

void SmoothOrbitCam::fadeval(bool fade0boolf, int fadenumptof, int fadenumberf) {
  (void)fadenumptof;
  GameObject* control = nullptr;
  // The last argument picks the control to fade: 0, 1 or 2, and any other value does nothing.
  // `infofade` follows case 1 even when `INFOHI` is not set.
  switch (fadenumberf) {
    case 0:
      control = home;
      break;
    case 1:
      control = INFOHI;
      infofade = fade0boolf;
      break;
    case 2:
      control = parent;
      break;
    default:
      return;
  }
  if (control == nullptr) return;
  if (auto* animator = control->getComponent<Animator>()) animator->setBool("back", fade0boolf);
}

void SmoothOrbitCam::startdoublezoom() {
  // Stays set until the sequence started here clears it, half a second later.
  dobletapzom = true;
  startSequence("Example", Example());
}

// A coroutine: it hands control back at `co_await` and resumes in a later frame, so the members it
// touches may have changed in between.
Sequence SmoothOrbitCam::Example() {
  log(fmt::format("{}", static_cast<float>(runtime().time().time)));
  co_await seconds(0.5);
  log(fmt::format("timr{}", static_cast<float>(runtime().time().time)));
  dobletapzom = false;
}

void SmoothOrbitCam::stop() {
  RealTime = static_cast<float>(runtime().time().time) - StartTime;
  CountTime = 0.0f;
  log(fmt::format("{}", RealTime));
  // Needs strictly more than 11 seconds, and a shorter time leaves the flag as it was. The
  // measured time is cleared right after, so only the log keeps it.
  if (RealTime > 11.0f) dobletapzom = true;
  RealTime = 0.0f;
}

// Casts at the moment of the call and at the mouse position, whereas `uiBlocking_` holds what the
// last `tick` found for the mouse and the fingers. Gives false before `initialise`.
bool SmoothOrbitCam::IsPointerOverUIObject() const {
  if (eventSystem_ == nullptr) return false;
  return !eventSystem_->raycastAll(runtime().input().mousePosition()).empty();
}

// The names are the keys under which the state dump shows the values. Private members are listed
// too, without their trailing underscore.
void SmoothOrbitCam::describe(FieldVisitor& v) {
  v.field("target", target);
  v.field("damytarget", damytarget);
  v.field("pancamera", pancamera);
  v.field("useable", useable);
  v.field("objectcanselect", objectcanselect);
  v.field("objclickcalltoknow", objclickcalltoknow);
  v.field("dobletapzom", dobletapzom);
  v.field("allhidetap", allhidetap);
  v.field("objectname", objectname);
  v.field("Gameobject_main", Gameobject_main);
  v.field("INFOHI", INFOHI);
  v.field("home", home);
  v.field("parent", parent);
  v.field("Gameo", Gameo);
  v.field("EnableOrbiting", EnableOrbiting);
  v.field("orbitKey", orbitKey);
  v.field("xSpeed", xSpeed);
  v.field("ySpeed", ySpeed);
  v.field("distance", distance);
  v.field("lerpDistance", lerpDistance_);
  v.field("distanceMin", distanceMin);
  v.field("distanceMax", distanceMax);
  v.field("limitToXAxis", limitToXAxis);
  v.field("limitToYAxis", limitToYAxis);
  v.field("yMinLimit", yMinLimit);
  v.field("yMaxLimit", yMaxLimit);
  v.field("xMinLimit", xMinLimit);
  v.field("xMaxLimit", xMaxLimit);
  v.field("storedLimit", storedLimit_);
  v.field("smoothTime", smoothTime);
  v.field("rotationYAxis", rotationYAxis_);
  v.field("rotationXAxis", rotationXAxis_);
  v.field("rotation", rotation);
  v.field("velocityX", velocityX);
  v.field("velocityY", velocityY);
  v.field("enableZooming", enableZooming);
  v.field("zoomSpeed", zoomSpeed);
  v.field("enablePanning", enablePanning);
  v.field("targetPanCam", targetPanCam);
  v.field("gamemain", gamemain);
  v.field("panKey", panKey);
  v.field("panSpeed", panSpeed);
  v.field("LimitPan", LimitPan);
  v.field("infofade", infofade);
  v.field("PanLimitsLeftRight", PanLimitsLeftRight);
  v.field("PanLimitsUpDown", PanLimitsUpDown);
  v.field("PanLimitsLeftRighttarget", PanLimitsLeftRighttarget);
  v.field("PanLimitsUpDowntarget", PanLimitsUpDowntarget);
  v.field("xOffset", xOffset);
  v.field("yOffset", yOffset);
  v.field("enableAutomaticOrbiting", enableAutomaticOrbiting);
  v.field("orbitingSpeed", orbitingSpeed);
  v.field("NoObjectsBetween", NoObjectsBetween);
  v.field("EnableGroundHovering", EnableGroundHovering);
  v.field("GroundHoverDistance", GroundHoverDistance);
  v.field("UiBlocksInteraction", UiBlocksInteraction);
  v.field("uiBlocking", uiBlocking_);
  v.field("tempPanPosition", tempPanPosition);
  v.field("velocityPanX", velocityPanX);
  v.field("velocityPanY", velocityPanY);
  v.field("lastTouch", lastTouch_);
  v.field("doOrbit", doOrbit_);
  v.field("touchOrigin", touchOrigin_);
  v.field("mavelupan", mavelupan);
  v.field("maveluchekvalue", maveluchekvalue);
  v.field("trackpitch", trackpitch);
  v.field("RealTime", RealTime);
  v.field("StartTime", StartTime);
  v.field("CountTime", CountTime);
  v.field("maveludistfiest", maveludistfiest);
  v.field("number", number);
  v.field("veloDeltaX", veloDeltaX);
  v.field("veloDeltaY", veloDeltaY);
  v.field("fadenum", fadenum);
  v.field("touchStart", touchStart_);
  v.field("zoomOutMin", zoomOutMin);
  v.field("zoomOutMax", zoomOutMax);
  v.field("fade1", fade1);
  v.field("fade0", fade0);
  v.field("layermenu", layermenu);
  v.field("slidemenu", slidemenu);
  v.field("vaertibra", vaertibra);
  v.field("fade0bool", fade0bool);
  v.field("uiBlockingforallmenu", uiBlockingforallmenu);
  v.field("fadenumber", fadenumber_);
  v.field("fadenumpto", fadenumpto_);
  v.field("textshow", textshow);
}

// Makes these methods callable by name, as the automation script's call step does; the argument
// count of a call has to match the method's.
void SmoothOrbitCam::describeOps(Ops<SmoothOrbitCam>& ops) {
  ops.add("fadeval", &SmoothOrbitCam::fadeval);
  ops.add("ResetValues", &SmoothOrbitCam::ResetValues);
  ops.add("startdoublezoom", &SmoothOrbitCam::startdoublezoom);
  ops.add("stop", &SmoothOrbitCam::stop);
}

}  // namespace anatome
