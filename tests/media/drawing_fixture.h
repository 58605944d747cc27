// Test support for drawing mode and the screenshot: the drawing fixture scene (a camera
// carrying OnScreenDrawing, the main panel, the drawing panel with its buttons and the
// screenshot component, the watermark), strokes and button presses driven through the
// input layer a frame at a time, and the same with the real renderer attached.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "media/on_screen_drawing.h"
#include "platform/immediate_draw.h"
#include "platform/input.h"
#include "platform/rect_transform.h"
#include "render/render_fixture.h"
#include "scene/kmain.h"
#include "support/fixture.h"

namespace anatome::test {

class DrawingFixture : public RuntimeFixture {
 protected:
  static std::filesystem::path fixtureFile() {
    return std::filesystem::path(ANATOME_SOURCE_DIR) / "tests/fixtures/drawing.scene.json";
  }

  // Loads the fixture and runs its first frame; no panel holds the screen afterwards.
  void loadFixture() {
    ASSERT_TRUE(runtime.loadSceneFile(fixtureFile()));
    ASSERT_TRUE(runtime.log().lines().empty()) << runtime.log().lines().front();
    frames(1);
    game().panel_on_screen = false;
  }

  OnScreenDrawing& drawing() { return *object("Main Camera").getComponent<OnScreenDrawing>(); }
  kmain& game() { return *object("Game").getComponent<kmain>(); }

  // Calls a bound operation the way a button does: a scene error goes to the log.
  void call(Component& c, const std::string& op) {
    scene().guarded(c, op, [&] { invokeOperation(c, op, {}); });
  }

  // A finger lands on the first point, moves through the others (a frame each) and lifts.
  void stroke(std::initializer_list<Vec2> path) {
    const Vec2* p = path.begin();
    runtime.input().touchEvent(TouchPhase::Began, 0, *p);
    frames(1);
    for (++p; p != path.end(); ++p) {
      runtime.input().touchEvent(TouchPhase::Moved, 0, *p);
      frames(1);
    }
    runtime.input().touchEvent(TouchPhase::Ended, 0, *(path.end() - 1));
    frames(1);
  }
  // A tap on the centre of an interface element, as a finger.
  void press(const std::string& name) { stroke({layoutRectOf(object(name)).center()}); }
  void key(const char* name) {
    runtime.input().keyEvent(name, true);
    frames(1);
    runtime.input().keyEvent(name, false);
    frames(1);
  }
};

// The drawing fixture rendered offscreen (tests skip where no GL context can be made).
class DrawingRenderFixture : public DrawingFixture {
 protected:
  void start(int width, int height) {
    ANATOME_REQUIRE_GL();
    renderer = std::make_unique<FrameRenderer>(runtime);
    std::string error;
    ASSERT_TRUE(renderer->init(error)) << error;
    renderer->attach();
    runtime.setScreenSize(Vec2(width, height));
    loadFixture();
  }
  void TearDown() override { renderer.reset(); }

  std::unique_ptr<FrameRenderer> renderer;
};

}  // namespace anatome::test
