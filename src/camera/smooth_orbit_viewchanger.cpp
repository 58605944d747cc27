/*
 * Glides the orbit camera to a stored view over a fixed time. onclick starts a timed sequence:
 * beginGlide marks the camera as not useable, tick moves pivot, rotation, zoom and pan a fraction
 * closer each frame while the moving flag is set, and endGlide hands the camera back with its
 * orbit state matching the preset. The two clicked presets also hold smothzoom on the selection
 * controller during the wait. setUp has to run before a glide, since it finds the camera and
 * builds the target rotation.
 */
#include "camera/smooth_orbit_viewchanger.h"

#include "camera/smooth_orbit_cam.h"
#include "platform/camera.h"
#include "platform/event_system.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "scene/kmain.h"

namespace anatome {

namespace {

constexpr const char* kPivotName = "transform_skeletontarget";

// The first orbit camera on an active object, in creation order. Every part carries a
// preset, so this compares type descriptions instead of casting each component.
SmoothOrbitCam* findOrbitCamera(const Scene& scene) {
  // Descriptions are compared by address, so just the exact class matches; that match is what
  // makes the static_cast below valid.
  const ComponentTypeInfo* wanted = &typeInfoOf<SmoothOrbitCam>();
  for (GameObject* o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      if (&c->type() == wanted) return static_cast<SmoothOrbitCam*>(c.get());
    }
  }
  // Null is an accepted result: the glide code tests for it and then moves just the pivot.
  return nullptr;
}

// Both lookups go through require because callers use the returned reference unchecked.
kmain& selectionController(const Scene& scene) {
  return *require(require(scene.find("Game"), "object \"Game\"")->getComponent<kmain>(),
                  "kmain on \"Game\"");
}

}  // namespace

// Shared glide.

void ViewPreset::setUp() {
  smoothOrbitCam_ = findOrbitCamera(scene());
  RotaQuat_ = eulerToQuat(CamRotation);
}

void ViewPreset::tick() {
  if (gliding()) glideStep();
}

// Each frame covers the same fraction of what is left, so the motion starts fast and eases out. At
// 0.6 a zoom from 10 to 5 goes 10, 7, 5.8, and after five frames about 1% of the way remains.
void ViewPreset::glideStep() {
  const float s = CamMovingSpeed;
  // The clamp keeps pivot and pan from overshooting when the speed is above 1.
  const float k = clamp01(s);
  if (tempTarget != nullptr)
    tempTarget->setPosition(lerp(tempTarget->position(), gameObject().position(), k));
  SmoothOrbitCam* orbit = smoothOrbitCam_;
  if (orbit == nullptr) return;
  Quat r = slerp(orbit->gameObject().rotation(), RotaQuat_, s);
  glideZoom(s);
  GameObject* carrier = orbit->targetPanCam;
  const Vec3 p = carrier != nullptr ? carrier->localPosition() : Vec3(0.0f);
  // No roll: the orbit camera keeps only pitch and yaw.
  const Vec3 e = quatToEuler(r);
  r = eulerToQuat({e.x, e.y, 0.0f});
  // The result goes to the orbit camera, which passes it to the rig; the next slerp starts from
  // the rig again.
  orbit->rotation = r;
  // The goal has z = 0, so the carrier's local z glides to 0 along with the pan.
  if (carrier != nullptr)
    carrier->setLocalPosition(p + (Vec3(CamPanValues.x, CamPanValues.y, 0.0f) - p) * k);
}

// Needs no null test for the orbit camera: glideStep returns before this call when there is none.
// Overrides rely on the same.
void ViewPreset::glideZoom(float s) {
  Camera* camera = smoothOrbitCam_->pancamera;
  if (camera != nullptr) camera->orthographicSize = lerp(camera->orthographicSize, CamDistance, s);
}

void ViewPreset::beginGlide() {
  if (smoothOrbitCam_ != nullptr) smoothOrbitCam_->ResetValues();
  setMoving(true);
  if (smoothOrbitCam_ != nullptr) smoothOrbitCam_->useable = false;
}

void ViewPreset::endGlide() {
  setMoving(false);
  SmoothOrbitCam* orbit = smoothOrbitCam_;
  if (orbit == nullptr) return;
  orbit->useable = true;
  // The preset pan must be stored before ResetValues, which rebuilds the pan accumulators from it;
  // otherwise they would still hold the pan from before the glide.
  orbit->tempPanPosition = {CamPanValues.x, CamPanValues.y, 0.0f};
  orbit->ResetValues();
}

void ViewPreset::describeShared(FieldVisitor& v) {
  v.field("CamRotation", CamRotation);
  v.field("RotaQuat", RotaQuat_);
  v.field("CamDistance", CamDistance);
  v.field("CamPanValues", CamPanValues);
  v.field("CamMovingSpeed", CamMovingSpeed);
  v.field("smoothOrbitCam", smoothOrbitCam_);
}

// Per-part preset.

void SmoothOrbitViewchanger::initialise() {
  setUp();
  // The per-part speed is fixed, whatever the scene holds.
  CamMovingSpeed = 6.0f / 10.0f;
  tempTarget = scene().find(kPivotName);
}

void SmoothOrbitViewchanger::onclick() {
  selectionController(scene()).smothzoom = true;
  startSequence("ViewChange", ViewChange());
}

// If moving is cleared during the wait, the frame steps stop, but the sequence still runs on to
// endGlide and makes the camera useable again.
Sequence SmoothOrbitViewchanger::ViewChange() {
  beginGlide();
  co_await seconds(kGlideLength);
  selectionController(scene()).smothzoom = false;
  endGlide();
}

void SmoothOrbitViewchanger::describe(FieldVisitor& v) {
  describeShared(v);
  v.field("moving", moving);
  v.field("tempTarget", tempTarget);
  v.field("gam", gam);
}

void SmoothOrbitViewchanger::describeOps(Ops<SmoothOrbitViewchanger>& ops) {
  ops.add("onclick", &SmoothOrbitViewchanger::onclick);
}

// Overall view.

void SmoothOrbitViewchanger12::initialise() {
  setUp();
  // A stored speed of 1 becomes 0.1 of the remaining way per frame. The field itself is divided,
  // so a second run would slow the glide further.
  CamMovingSpeed /= 10.0f;
  tempTarget = scene().find(kPivotName);
  timet = kFirstGlide;
}

void SmoothOrbitViewchanger12::onclick() {
  selectionController(scene()).smothzoom = true;
  startSequence("ViewChange", ViewChange(timet));
}

Sequence SmoothOrbitViewchanger12::ViewChange(double length) {
  beginGlide();
  co_await seconds(length);
  selectionController(scene()).smothzoom = false;
  // Changed after the wait, so a click during the first glide still gets the short length.
  timet = kLaterGlide;
  endGlide();
}

void SmoothOrbitViewchanger12::describe(FieldVisitor& v) {
  describeShared(v);
  v.field("timet", timet);
  v.field("moving", moving);
  v.field("tempTarget", tempTarget);
  v.field("gam", gam);
}

void SmoothOrbitViewchanger12::describeOps(Ops<SmoothOrbitViewchanger12>& ops) {
  ops.add("onclick", &SmoothOrbitViewchanger12::onclick);
}

// Self-starting transition.

void transrorm_animation::initialise() {
  setUp();
  CamMovingSpeed /= 10.0f;
  onclick();
}

// A refused start is not queued: when initialise calls this with the pointer over the interface,
// the glide waits for another onclick.
void transrorm_animation::onclick() {
  SmoothOrbitCam* orbit = smoothOrbitCam();
  if (orbit != nullptr && orbit->UiBlocksInteraction &&
      runtime().eventSystem().isPointerOverUI(EventSystem::kMouse))
    return;
  startSequence("ViewChange", ViewChange());
}

Sequence transrorm_animation::ViewChange() {
  beginGlide();
  // The new pivot is itself still travelling, since glideStep carries tempTarget to this object.
  // With tempTarget null the orbit camera would have no pivot and its lateTick would do nothing.
  if (smoothOrbitCam() != nullptr) smoothOrbitCam()->target = tempTarget;
  co_await seconds(kGlideLength);
  endGlide();
}

// Changes the wanted orbit radius and leaves the orthographic size alone.
void transrorm_animation::glideZoom(float s) {
  SmoothOrbitCam& orbit = *smoothOrbitCam();
  orbit.distance = lerp(orbit.distance, CamDistance, s);
}

void transrorm_animation::describe(FieldVisitor& v) {
  describeShared(v);
  v.field("moving", moving_);
  v.field("tempTarget", tempTarget);
  v.field("gam", gam);
}

void transrorm_animation::describeOps(Ops<transrorm_animation>& ops) {
  ops.add("onclick", &transrorm_animation::onclick);
}

}  // namespace anatome
