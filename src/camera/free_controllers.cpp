/*
 * Three independent controllers poll the input in `tick` and turn pointer movement into camera or
 * object movement. `camerademo16119` works with differences between frames, so it updates its
 * remembered position on each move. `panzoomotho` and `pantaeget` instead remember the world point
 * under the pointer at the press, and shift their object by its offset from the point there now.
 * What is remembered must be recorded at the start of a gesture, before any movement is computed
 * from it.
 */
#include "camera/free_controllers.h"

#include <algorithm>

#include "camera/smooth_orbit_cam.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/runtime.h"

namespace anatome {

namespace {

// `bounds` is {low, high}, and `std::clamp` requires low not to exceed high.
float clampTo(float value, const std::array<float, 2>& bounds) {
  return std::clamp(value, bounds[0], bounds[1]);
}

// Unit vector of `v`, or zero for a vector too short to have a direction.
Vec2 normalisedOrZero(Vec2 v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : Vec2(0.0f);
}

Vec3 pointer3(const Input& input) { return Vec3(input.pointerPosition(), 0.0f); }

}  // namespace

// Free map camera.

void camerademo16119::initialise() { cam = gameObject().getComponent<Camera>(); }

void camerademo16119::tick() {
  if (cam == nullptr) return;
  if (touchInput()) {
    HandleTouch();
  } else {
    HandleMouse();
  }
}

bool camerademo16119::touchInput() const {
  const Input& input = runtime().input();
  return input.mouseToTouch() || input.touchCount() > 0;
}

void camerademo16119::HandleTouch() {
  const Input& input = runtime().input();
  if (input.touchCount() == 2) {
    const Vec2 p0 = input.getTouch(0).position;
    const Vec2 p1 = input.getTouch(1).position;
    // The first two-finger frame only records where the fingers are.
    if (wasZoomingLastFrame) {
      // Fingers going from 100 to 120 pixels apart give an offset of 20, which at 0.1 degrees per
      // pixel narrows the field of view by 2 degrees.
      const float before = glm::distance(lastZoomPositions[0], lastZoomPositions[1]);
      ZoomCamera(glm::distance(p0, p1) - before, ZoomSpeedTouch);
    }
    lastZoomPositions = {p0, p1};
    wasZoomingLastFrame = true;
    return;
  }
  // Ending the pinch here makes the next one record its positions afresh instead of measuring
  // against those of an old gesture. Three or more fingers also end it and do nothing else.
  wasZoomingLastFrame = false;
  if (input.touchCount() != 1) return;
  const Touch& t = input.getTouch(0);
  if (t.phase == TouchPhase::Began) {
    lastPanPosition = Vec3(t.position, 0.0f);
    // Remembering the finger ties the pan to the one that landed while alone; another finger left
    // on the screen does not move the camera.
    panFingerId = t.fingerId;
  } else if (t.fingerId == panFingerId && t.phase == TouchPhase::Moved) {
    PanCamera(Vec3(t.position, 0.0f));
  }
}

void camerademo16119::HandleMouse() {
  const Input& input = runtime().input();
  if (input.getMouseButtonDown(0)) {
    // The frame of the press only records the position; panning begins with the next frame the
    // button is held.
    lastPanPosition = Vec3(input.mousePosition(), 0.0f);
  } else if (input.getMouseButton(0)) {
    PanCamera(Vec3(input.mousePosition(), 0.0f));
  }
  ZoomCamera(input.getAxis("Mouse ScrollWheel"), ZoomSpeedMouse);
}

void camerademo16119::PanCamera(Vec3 newPanPosition) {
  // Dragging right or up moves the camera towards -x or -z, so the ground follows the finger.
  const Vec3 d = cam->screenToViewportPoint(lastPanPosition - newPanPosition);
  GameObject& self = gameObject();
  // Screen x drives world x and screen y drives world z. A drag to the left over a tenth of the
  // screen gives d.x = 0.1 and moves the camera 2 units towards +x.
  self.translate({d.x * PanSpeed, 0.0f, d.y * PanSpeed}, Space::World);
  Vec3 p = self.position();
  p.x = clampTo(p.x, BoundsX);
  p.z = clampTo(p.z, BoundsZ);
  self.setPosition(p);
  // Updated even when the bounds stopped the camera, so dragging back moves it at once.
  lastPanPosition = newPanPosition;
}

void camerademo16119::ZoomCamera(float offset, float speed) {
  if (offset == 0.0f) return;
  // A positive offset, fingers spreading, narrows the field of view and so zooms in.
  cam->fieldOfView = clampTo(cam->fieldOfView - offset * speed, ZoomBounds);
}

void camerademo16119::describe(FieldVisitor& v) {
  v.field("cam", cam);
  v.field("lastPanPosition", lastPanPosition);
  v.field("panFingerId", panFingerId);
  v.field("wasZoomingLastFrame", wasZoomingLastFrame);
}

// Orthographic pinch and drag.

void panzoomotho::tick() {
  Camera* camera = Camera::main(scene());
  if (camera == nullptr) return;
  const Input& input = runtime().input();
  if (input.getButtonDown("Fire1")) touchStart = camera->screenToWorldPoint(pointer3(input));
  if (input.touchCount() != 2) return;
  const Touch& t0 = input.getTouch(0);
  const Touch& t1 = input.getTouch(1);
  // Read before it is updated below, so the first two-finger frame of a gesture follows the class
  // left by the previous gesture. A finger that did not move counts as a zero vector, which makes
  // the dot product 0 and the frame a pan.
  if (!mavelupan) {
    // Subtracting each finger's movement recovers its previous position. A spread from 100 to 150
    // pixels gives 50, so the orthographic size drops by 0.5.
    const float before = glm::length((t0.position - t0.deltaPosition) -
                                     (t1.position - t1.deltaPosition));
    const float now = glm::length(t0.position - t1.position);
    zoom(*camera, now - before);
  } else {
    // The world point first touched stays under the pointer.
    GameObject& moved = camera->gameObject();
    const Vec3 direction = touchStart - camera->screenToWorldPoint(pointer3(input));
    moved.setPosition(moved.position() + direction);
  }
  // This frame's class governs the next two-finger frame.
  mavelupan = glm::dot(normalisedOrZero(t0.deltaPosition), normalisedOrZero(t1.deltaPosition)) >=
              0.0f;
}

void panzoomotho::zoom(Camera& camera, float increment) {
  // `std::clamp` needs `zoomOutMin` not above `zoomOutMax`, so values set from outside must keep
  // that order.
  camera.orthographicSize = std::clamp(camera.orthographicSize - increment * kZoomPerPixel,
                                       zoomOutMin, zoomOutMax);
}

void panzoomotho::describe(FieldVisitor& v) {
  v.field("touchStart", touchStart);
  v.field("zoomOutMin", zoomOutMin);
  v.field("zoomOutMax", zoomOutMax);
  v.field("mavelupan", mavelupan);
}

// Drag on a plane.

void pantaeget::tick() {
  if (cam == nullptr || Gam == nullptr) return;
  const Input& input = runtime().input();
  if (input.getButtonDown("Fire1")) touchStart = GetWorldPosition(groundZ);
  const auto* orbit = gameObject().getComponent<SmoothOrbitCam>();
  // `SmoothOrbitCam` sets this flag in its `lateTick`, so what is read here is the result of the
  // last one that ran. Without an orbit camera on the same object nothing is dragged.
  if (input.getButton("Fire1") && orbit != nullptr && orbit->mavelupan) {
    // Leads from the point now under the pointer back to the one grabbed; if `Gam` carries the
    // camera, this brings the grabbed point back under the pointer.
    const Vec3 direction = touchStart - GetWorldPosition(groundZ);
    Gam->setPosition(Gam->position() + direction);
  }
}

Vec3 pantaeget::GetWorldPosition(float z) const {
  const Ray ray = cam->screenPointToRay(runtime().input().pointerPosition());
  const Plane ground(kForward, Vec3(0.0f, 0.0f, z));
  // A crossing behind the origin still gives its (negative) distance; a ray parallel to
  // the plane gives 0, so the ray's origin.
  float distance = 0.0f;
  ground.raycast(ray, distance);
  return ray.point(distance);
}

void pantaeget::describe(FieldVisitor& v) {
  v.field("touchStart", touchStart);
  v.field("cam", cam);
  v.field("Gam", Gam);
  v.field("groundZ", groundZ);
}

void postransform::describe(FieldVisitor& v) { v.field("g", g); }

}  // namespace anatome
