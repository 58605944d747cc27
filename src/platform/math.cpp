/*
 * Converts between Euler angles, axis and angle, look directions and quaternions, and interpolates
 * and clamps values. Angles cross this interface in degrees and become radians only for the GLM
 * and trigonometric calls. The interpolations share clamp01, so a t outside 0 to 1 stops at an
 * endpoint.
 */
#include "platform/math.h"

#include <algorithm>
#include <cmath>

namespace anatome {

Quat eulerToQuat(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat pitch = glm::angleAxis(r.x, kRight);
  const Quat yaw = glm::angleAxis(r.y, kUp);
  const Quat roll = glm::angleAxis(r.z, kForward);
  // Applied right to left: roll first, then pitch, then yaw.
  return yaw * pitch * roll;
}

Vec3 quatToEuler(Quat q) {
  // For R = Ry(yaw) * Rx(pitch) * Rz(roll): m[2][1] = -sin(pitch) (column 2, row 1).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the element slightly past 1, where asin would return NaN.
  const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw = 0.0f;
  float roll = 0.0f;
  // The limit is reached at about 89.2 degrees of pitch, where both atan2 arguments get too small
  // to be reliable.
  if (std::abs(sinPitch) < 0.9999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: roll folds into yaw.
    yaw = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)),
          wrapDegrees(glm::degrees(roll))};
}

Quat angleAxis(float degrees, Vec3 axis) {
  const float length = glm::length(axis);
  if (length <= 0.0f) return kIdentity;
  return glm::angleAxis(glm::radians(degrees), axis / length);
}

Quat lookRotation(Vec3 forward, Vec3 up) {
  if (glm::length(forward) <= 1e-9f) return kIdentity;
  const Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  // A hint parallel to forward gives no sideways axis. With both along +y, f.y is 1, so kRight
  // replaces the hint.
  if (glm::length(r) <= 1e-6f) r = glm::cross(std::abs(f.y) < 0.99f ? kUp : kRight, f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, u, f));
}

float wrapDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  // fmod keeps the sign: -390 gives -30, then 330.
  if (d < 0.0f) d += 360.0f;
  // fmod of a tiny negative value plus 360 may round to exactly 360; -0 reads as 0.
  if (d >= 360.0f || d == 0.0f) d = 0.0f;
  return d;
}

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
Color lerp(Color a, Color b, float t) { return a + (b - a) * clamp01(t); }

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  // b and -b are the same rotation; a negative dot product means the blend would take the long way
  // round.
  if (glm::dot(a, b) < 0.0f) b = -b;
  const Quat q = glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t,
                                     a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
  return q;
}

Color clampColor(Color c) { return glm::clamp(c, Color(0.0f), Color(1.0f)); }

}  // namespace anatome
