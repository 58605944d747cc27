/*
 * Turns an object's pose and a set of lens fields into view and projection matrices, and converts
 * points between world, viewport and screen space. The matrices read the lens through accessors
 * that replace unusable values, so a bad field still gives a workable view. Screen conversions go
 * through the viewport ones, and the way back to world space goes through cameraPointAt, which
 * undoes projectionMatrix by hand, so those two must change together. Nothing is cached: each call
 * reads the object and screen size afresh.
 */
#include "platform/camera.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace anatome {

namespace {

constexpr float kDefaultFieldOfView = 60.0f;
constexpr float kDefaultNear = 0.3f;
// Added to the near plane rather than used as the far plane itself, so a near plane of 2000 still
// gets a far plane beyond it, at 3000.
constexpr float kDefaultFarSpan = 1000.0f;
constexpr float kDefaultOrthographicSize = 5.0f;

// NaN fails both comparisons and so counts as unusable.
bool usableFieldOfView(float f) { return f > 0.0f && f < 180.0f; }
// Negative sizes pass; as the width is derived from the height, they turn the picture by half a
// turn. Sizes near 0 would make the projection divide by almost nothing.
bool usableSize(float s) { return std::isfinite(s) && std::abs(s) > 1e-6f; }

}  // namespace

// Only reports: the fields keep their values, and the accessors substitute the fallback at each
// use.
void Camera::initialise() {
  const std::string who = fmt::format("Camera on \"{}\": ", gameObject().name());
  if (!orthographic && !usableFieldOfView(fieldOfView))
    log(fmt::format("{}fieldOfView must lie between 0 and 180 degrees (it is {}); {} is used", who,
                    fieldOfView, verticalFieldOfView()));
  if (orthographic && !usableSize(orthographicSize))
    log(fmt::format("{}orthographicSize must be a number other than 0 (it is {}); {} is used", who,
                    orthographicSize, halfHeight()));
  // Comparing the accessor's result with the field shows whether it was replaced; NaN equals
  // nothing, so it is reported too.
  if (nearClip() != nearClipPlane)
    log(fmt::format("{}nearClipPlane must be above 0 in perspective (it is {}); {} is used", who,
                    nearClipPlane, nearClip()));
  if (farClip() != farClipPlane)
    log(fmt::format("{}farClipPlane must lie beyond the near plane (it is {}); {} is used", who,
                    farClipPlane, farClip()));
}

void Camera::describe(FieldVisitor& v) {
  v.field("orthographic", orthographic);
  v.field("fieldOfView", fieldOfView);
  v.field("orthographicSize", orthographicSize);
  v.field("nearClipPlane", nearClipPlane);
  v.field("farClipPlane", farClipPlane);
  v.field("backgroundColor", backgroundColor);
  v.field("depth", depth);
  v.field("wideCentre", wideCentre);
  v.field("isMain", isMain);
}

Camera* Camera::main(const Scene& scene) {
  Camera* first = nullptr;
  for (Component* c : scene.componentsOf(typeInfoOf<Camera>())) {
    auto* camera = static_cast<Camera*>(c);
    if (!camera->enabled() || !camera->gameObject().activeInHierarchy()) continue;
    // With several cameras marked main, the earliest usable one in the scene's list wins.
    if (camera->isMain) return camera;
    if (first == nullptr) first = camera;
  }
  return first;
}

float Camera::nearClip() const {
  // An orthographic near plane may be 0 or negative, since that projection never divides by depth.
  if (orthographic) return std::isfinite(nearClipPlane) ? nearClipPlane : kDefaultNear;
  return nearClipPlane > 0.0f && std::isfinite(nearClipPlane) ? nearClipPlane : kDefaultNear;
}

float Camera::farClip() const {
  const float near = nearClip();
  return farClipPlane > near && std::isfinite(farClipPlane) ? farClipPlane : near + kDefaultFarSpan;
}

float Camera::verticalFieldOfView() const {
  return usableFieldOfView(fieldOfView) ? fieldOfView : kDefaultFieldOfView;
}

float Camera::halfHeight() const {
  return usableSize(orthographicSize) ? orthographicSize : kDefaultOrthographicSize;
}

// At least one pixel each way, so that aspect() and screenToViewportPoint() never divide by zero.
Vec2 Camera::pixelSize() const { return glm::max(runtime().screenSize(), Vec2(1.0f)); }

float Camera::aspect() const {
  const Vec2 size = pixelSize();
  return size.x / size.y;
}

float Camera::axisAt() const {
  if (!orthographic || aspect() <= 1.0f || !std::isfinite(wideCentre)) return 0.5f;
  return std::clamp(wideCentre, 0.0f, 1.0f);
}

Mat4 Camera::cameraToWorldMatrix() const {
  const GameObject& o = gameObject();
  return glm::translate(Mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
}

Mat4 Camera::worldToCameraMatrix() const {
  const GameObject& o = gameObject();
  // The inverse of cameraToWorldMatrix(): the translation is undone first, then the rotation. The
  // conjugate is the inverse only for a unit quaternion.
  return glm::mat4_cast(glm::conjugate(o.rotation())) * glm::translate(Mat4(1.0f), -o.position());
}

Mat4 Camera::projectionMatrix() const {
  if (orthographic) {
    // The view spans 2w across; the axis sits axisAt() of the way from its left edge.
    const float h = halfHeight(), w = h * aspect();
    // With h = 5, aspect 2 and axisAt() 0.25, w is 10 and the view runs from -5 to 15, which puts
    // x = 0 a quarter of the way across.
    const float left = -2.0f * w * axisAt();
    return glm::orthoLH_NO(left, left + 2.0f * w, -h, h, nearClip(), farClip());
  }
  return glm::perspectiveLH_NO(glm::radians(verticalFieldOfView()), aspect(), nearClip(),
                               farClip());
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
  const Vec4 camera = worldToCameraMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = projectionMatrix() * camera;
  // In perspective w is the depth; a point in the camera's own plane maps far off screen.
  float w = orthographic ? 1.0f : clip.w;
  // Keeps the sign, so the point stays on its side of the camera plane.
  if (std::abs(w) < 1e-7f) w = std::copysign(1e-7f, w);
  const Vec2 ndc = Vec2(clip) / w;
  return Vec3(ndc * 0.5f + 0.5f, camera.z);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  return viewportToScreenPoint(worldToViewportPoint(world));
}

Vec3 Camera::cameraPointAt(Vec2 ndc, float z) const {
  const Mat4 p = projectionMatrix();
  // p[3] is the translation column, not zero in x when the axis is off centre. For a view from -5
  // to 15, p[0][0] is 0.1 and p[3][0] is -0.5, so ndc.x = 0 gives x = 5, the middle.
  if (orthographic) return Vec3((ndc.x - p[3][0]) / p[0][0], (ndc.y - p[3][1]) / p[1][1], z);
  return Vec3(ndc.x * z / p[0][0], ndc.y * z / p[1][1], z);
}

Vec3 Camera::viewportToWorldPoint(Vec3 viewport) const {
  const Vec3 camera = cameraPointAt(Vec2(viewport) * 2.0f - 1.0f, viewport.z);
  return Vec3(cameraToWorldMatrix() * Vec4(camera, 1.0f));
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
  return viewportToWorldPoint(screenToViewportPoint(screen));
}

Vec3 Camera::screenToViewportPoint(Vec3 screen) const {
  return Vec3(Vec2(screen) / pixelSize(), screen.z);
}

Vec3 Camera::viewportToScreenPoint(Vec3 viewport) const {
  return Vec3(Vec2(viewport) * pixelSize(), viewport.z);
}

Ray Camera::viewportPointToRay(Vec2 viewport) const {
  const Vec3 origin = viewportToWorldPoint(Vec3(viewport, nearClip()));
  if (orthographic) return Ray(origin, gameObject().forward());
  // A point at depth 1 serves as the direction. It is rotated but not translated, and its length
  // is above 1 away from the view's centre.
  const Vec3 through = cameraPointAt(viewport * 2.0f - 1.0f, 1.0f);
  return Ray(origin, gameObject().rotation() * through);
}

Ray Camera::screenPointToRay(Vec2 screen) const {
  return viewportPointToRay(Vec2(screenToViewportPoint(Vec3(screen, 0.0f))));
}

}  // namespace anatome
