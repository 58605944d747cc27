#include <gtest/gtest.h>

#include "platform/math.h"

namespace anatome {
namespace {

void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

struct EulerCase {
  Vec3 euler;
  Vec3 input;
  Vec3 expected;
};

TEST(Euler, AppliesRollThenPitchThenYaw) {
  const EulerCase cases[] = {
      {{90, 0, 0}, kForward, {0, -1, 0}},  // pitch tips forward down
      {{0, 90, 0}, kForward, {1, 0, 0}},   // yaw turns forward to the right
      {{0, 0, 90}, kRight, {0, 1, 0}},     // roll turns right to up
      // Roll first, then yaw: right -> up -> stays up. Yaw first would give -z.
      {{0, 90, 90}, kRight, {0, 1, 0}},
      // Roll first, then pitch: up -> -x -> stays -x. Pitch first would give +y... then -x.
      {{90, 0, 90}, kUp, {-1, 0, 0}},
      // Pitch first, then yaw: forward -> down -> stays down.
      {{90, 90, 0}, kForward, {0, -1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    expectNear(eulerToQuat(c.euler) * c.input, c.expected);
  }
}

TEST(Euler, ReadBackLiesInZeroTo360AndRoundTrips) {
  const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {0, 270, 0}, {45, 180, 300},
                        {359.5f, 0.25f, 1}, {0, 0, 0}, {80, -100, 170}};
  for (Vec3 e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    const Quat q = eulerToQuat(e);
    const Vec3 back = quatToEuler(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Same rotation (the angles themselves may differ by a full turn or an equivalent set).
    const Quat again = eulerToQuat(back);
    EXPECT_NEAR(std::abs(glm::dot(q, again)), 1.0f, 1e-5f);
  }
  expectNear(quatToEuler(eulerToQuat({-10, -20, -30})), {350, 340, 330}, 1e-3f);
}

TEST(Euler, GimbalLockKeepsTheRotation) {
  for (float pitch : {90.0f, -90.0f}) {
    const Quat q = eulerToQuat({pitch, 30, 20});
    const Vec3 back = quatToEuler(q);
    EXPECT_NEAR(std::abs(glm::dot(q, eulerToQuat(back))), 1.0f, 1e-4f);
    EXPECT_NEAR(back.z, 0.0f, 1e-4f);
  }
}

TEST(Interpolation, ClampsAndTakesTheShorterArc) {
  EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, 0.5f), 3.0f);
  EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, 7.0f), 4.0f);
  // From 350 to 10 degrees of yaw the short way passes 0, not 180.
  const Quat mid = slerp(eulerToQuat({0, 350, 0}), eulerToQuat({0, 10, 0}), 0.5f);
  EXPECT_NEAR(quatToEuler(mid).y, 0.0f, 1e-3f);
  const Quat negated = -eulerToQuat({0, 10, 0});
  EXPECT_NEAR(quatToEuler(slerp(eulerToQuat({0, 350, 0}), negated, 0.5f)).y, 0.0f, 1e-3f);
}

TEST(Colour, ByteLikeValuesClampToOne) {
  const Color c = clampColor({0, 150, 255, 255});
  EXPECT_EQ(c, Color(0, 1, 1, 1));
}

}  // namespace
}  // namespace anatome
