// The engine's math conventions on top of GLM.
// Angles are degrees. Euler angles (pitch, yaw, roll) rotate roll about forward (+z),
// then pitch about sideways (+x), then yaw about up (+y); read back they lie in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace anatome {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Four components on the 0..1 scale; values above 1 are allowed and clamp when drawn.
using Color = glm::vec4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees: x = pitch, y = yaw, z = roll.
Quat eulerToQuat(Vec3 degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 quatToEuler(Quat q);
// Rotation of `degrees` about `axis` (need not be normalised).
Quat angleAxis(float degrees, Vec3 axis);
// The rotation that looks along `forward` with `up` as the vertical hint.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);

// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float degrees);
// t clamped to [0, 1].
float clamp01(float t);
float lerp(float a, float b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);
Color lerp(Color a, Color b, float t);
// Normalised interpolation along the shorter arc, t clamped to [0, 1].
Quat slerp(Quat a, Quat b, float t);

// A colour as the widgets draw it: every component clamped to [0, 1].
Color clampColor(Color c);

}  // namespace anatome
