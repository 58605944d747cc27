/*
 * Feeds touch, mouse, wheel and key events to an Input and checks the state it reports frame by
 * frame. Events sent between frames show up at the next beginFrame, so each test alternates
 * sending events, calling frame() and reading state. Time comes only from the fixture's simulated
 * clock, which keeps the tap and delta timings exact.
 */
#include <gtest/gtest.h>

#include "platform/input.h"

namespace anatome {
namespace {

class InputFrames : public ::testing::Test {
 protected:
  void frame() {
    now += 1.0 / 60.0;
    input.beginFrame(now);
  }
  // Lists the touches in the order Input holds them, each followed by a space, as in "0began
  // 1began "; no touches give an empty string.
  std::string phases() {
    std::string s;
    for (const Touch& t : input.touches()) s += std::to_string(t.fingerId) + touchPhaseName(t.phase) + " ";
    return s;
  }
  Input input;
  double now = 0.0;
};

TEST_F(InputFrames, TouchPhasesFollowTheEventsOneChangeAFrame) {
  input.touchEvent(TouchPhase::Began, 0, {10, 10});
  input.touchEvent(TouchPhase::Ended, 0, {10, 10});  // waits for the next frame
  frame();
  EXPECT_EQ(phases(), "0began ");
  frame();
  EXPECT_EQ(phases(), "0ended ");
  frame();
  EXPECT_EQ(phases(), "");

  input.touchEvent(TouchPhase::Began, 3, {0, 0});
  frame();
  frame();
  // With no new event, a touch that has begun turns stationary in the following frame.
  EXPECT_EQ(phases(), "3stationary ");
  input.touchEvent(TouchPhase::Moved, 3, {4, 0});
  input.touchEvent(TouchPhase::Moved, 3, {10, 5});  // moves in one frame add up
  frame();
  EXPECT_EQ(phases(), "3moved ");
  // The delta runs from the last reported position (0, 0), not from the intermediate (4, 0).
  EXPECT_EQ(input.getTouch(0).deltaPosition, Vec2(10, 5));
  // Time counts from the touch's last change: it began two frames ago, and the stationary frame in
  // between does not reset it.
  EXPECT_NEAR(input.getTouch(0).deltaTime, 2.0 / 60.0, 1e-6);
  input.touchEvent(TouchPhase::Canceled, 3, {10, 5});
  frame();
  EXPECT_EQ(phases(), "3canceled ");
}

TEST_F(InputFrames, TapCountsRiseForQuickTapsAtOnePlace) {
  // Waits gapFrames idle frames, then taps. The count is read while the finger is down, and the
  // last frame delivers the end so that the next tap starts clean.
  auto tap = [&](Vec2 at, int gapFrames) {
    for (int i = 0; i < gapFrames; ++i) frame();
    input.touchEvent(TouchPhase::Began, 0, at);
    frame();
    const int count = input.getTouch(0).tapCount;
    input.touchEvent(TouchPhase::Ended, 0, at);
    frame();
    return count;
  };
  EXPECT_EQ(tap({100, 100}, 0), 1);
  EXPECT_EQ(tap({105, 102}, 5), 2);   // soon and near
  EXPECT_EQ(tap({105, 102}, 5), 3);
  EXPECT_EQ(tap({300, 100}, 5), 1);   // far away
  EXPECT_EQ(tap({300, 100}, 60), 1);  // too late
}

TEST_F(InputFrames, MouseButtonsAxesKeysAndFire1) {
  // Sets a starting position, so the next frame's movement is exactly (20, -5), which the axes
  // report scaled by 0.1 as 2.0 and -0.5.
  input.mouseMoved({10, 10});
  frame();
  input.mouseMoved({30, 5});
  input.mouseButton(0, true);
  input.mouseWheel(2);
  input.keyEvent("Escape", true);
  frame();
  EXPECT_TRUE(input.getMouseButtonDown(0));
  EXPECT_TRUE(input.getButtonDown("Fire1"));
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 2.0f);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), -0.5f);
  EXPECT_FLOAT_EQ(input.getAxis("Mouse ScrollWheel"), 0.2f);
  EXPECT_TRUE(input.getKeyDown("Escape"));
  // Down states last one frame while held states persist, and an axis falls back to zero without
  // new movement.
  frame();
  EXPECT_FALSE(input.getMouseButtonDown(0));
  EXPECT_TRUE(input.getMouseButton(0));
  EXPECT_FALSE(input.getKeyDown("Escape"));
  EXPECT_TRUE(input.getKey("Escape"));
  EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0.0f);
  input.mouseButton(0, false);
  frame();
  EXPECT_TRUE(input.getButtonUp("Fire1"));
  EXPECT_EQ(input.touchCount(), 0);  // without mouse-to-touch the mouse makes no touches
}

TEST_F(InputFrames, TheDesktopMouseDrivesTouches) {
  input.setMouseToTouch(true);
  input.mouseMoved({50, 50});
  input.mouseButton(0, true);
  frame();
  EXPECT_EQ(phases(), "0began ");
  EXPECT_EQ(input.pointerPosition(), Vec2(50, 50));
  input.mouseMoved({60, 50});
  frame();
  EXPECT_EQ(phases(), "0moved ");
  EXPECT_EQ(input.getTouch(0).deltaPosition, Vec2(10, 0));
  input.mouseButton(0, false);
  frame();
  EXPECT_EQ(phases(), "0ended ");
  // Lets the ended touch drop out, so the right drag starts from an empty list.
  frame();

  // Right drag: two fingers moving together.
  input.mouseButton(1, true);
  frame();
  EXPECT_EQ(phases(), "0began 1began ");
  input.mouseMoved({60, 80});
  frame();
  EXPECT_EQ(phases(), "0moved 1moved ");
  // Equal deltas keep the distance between the fingers constant, so the drag cannot be read as a
  // pinch.
  EXPECT_EQ(input.getTouch(0).deltaPosition, input.getTouch(1).deltaPosition);
  input.mouseButton(1, false);
  frame();
  frame();

  // Wheel: a pinch, the fingers spreading apart over three frames.
  input.mouseWheel(3);
  frame();
  // Measured in the frame where the touches begin, before they spread; the next frame widens the
  // gap by 60 for a wheel step of 3.
  const float before = glm::length(input.getTouch(0).position - input.getTouch(1).position);
  frame();
  EXPECT_EQ(phases(), "0moved 1moved ");
  const float after = glm::length(input.getTouch(0).position - input.getTouch(1).position);
  EXPECT_NEAR(after - before, 60.0f, 1e-3f);
  frame();
  EXPECT_EQ(phases(), "0ended 1ended ");
}

}  // namespace
}  // namespace anatome
