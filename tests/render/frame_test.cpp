// Whole frames through the renderer, read back: material changes show in the frame that
// makes them, cameras render in depth order each followed by its own afterRender hooks,
// screenshots through the runner, and the F1 inspector.
#include <fmt/format.h>

#include "app/script_runner.h"
#include "platform/camera.h"
#include "platform/immediate_draw.h"
#include "platform/object.h"
#include "render/render_fixture.h"

namespace anatome::test {
namespace {

// Renders small scenes through the render fixture and checks the pixels read back, the order of
// afterRender calls, the PNG written by a script step and the inspector's visibility. Two helper
// components, registered in the fixture's SetUp so that scene JSON can name them, change a
// material during tick or paint after a camera has rendered. The last test uses a bare Runtime
// with no renderer, to check the error a screenshot step then gives.
const Color kBackground(0.1f, 0.12f, 0.16f, 1.0f);

// Applies a display state in its tick, as the selection code does during a frame.
class LookSwitcher : public Component {
 public:
  static constexpr const char* kTypeName = "LookSwitcher";
  std::string mode = "own";
  // Applies the mode again on every tick, so a test only has to set the string before the next
  // frame. The object must have a renderer, and an unknown mode leaves its material as it was.
  void tick() override {
    Renderer& r = *gameObject().renderer();
    Scene& s = scene();
    if (mode == "own") r.setSharedMaterial(s.material("bone"));
    if (mode == "xray") r.setSharedMaterial(s.material("xray"));
    // The one mode that goes through setMaterial; the others assign with setSharedMaterial, which
    // must be able to replace it afterwards.
    if (mode == "highlight") r.setMaterial(s.material("highlight"));
    if (mode == "hide") r.setSharedMaterial(s.material("hide"));
  }
};

// Notes its afterRender and paints the left half of the screen in its colour.
class PaintAfterRender : public Component {
 public:
  static constexpr const char* kTypeName = "PaintAfterRender";
  // Shared by all instances and not owned. SetUp points it at the fixture's journal; while it is
  // null, calls are not recorded but painting still happens.
  static std::vector<std::string>* journal;
  Color colour{1.0f};
  // Lets scene JSON set the colour by field name; without the field it keeps its default.
  void describe(FieldVisitor& v) override { v.field("colour", colour); }
  void afterRender() override {
    if (journal) journal->push_back(gameObject().name());
    ImmediateDraw& d = runtime().immediateDraw();
    // Makes the vertices below count in pixels: on a 64 by 64 screen the quad spans x from 0 to 32
    // over the full height.
    d.loadPixelMatrix();
    const Vec2 size = runtime().screenSize();
    d.begin(ImmediatePrimitive::Quads);
    d.color(colour);
    d.vertex(0, 0, 0);
    d.vertex(size.x / 2, 0, 0);
    d.vertex(size.x / 2, size.y, 0);
    d.vertex(0, size.y, 0);
    d.end();
  }
};
std::vector<std::string>* PaintAfterRender::journal = nullptr;

class Frames : public RenderFixture {
 protected:
  void SetUp() override {
    runtime.types().add<LookSwitcher>();
    runtime.types().add<PaintAfterRender>();
    PaintAfterRender::journal = &journal;
    RenderFixture::SetUp();
    screen(64, 64);
  }
  void TearDown() override {
    // The pointer is static and outlives the fixture, so it is cleared before it could refer to a
    // destroyed journal.
    PaintAfterRender::journal = nullptr;
    RenderFixture::TearDown();
  }
};

// The sphere sits at the origin, three units in front of the camera, so the centre pixel falls on
// it. The camera's backgroundColor must stay equal to kBackground, which the "xray" and "hide"
// checks compare against.
const char* kPartScene = R"({"materials": [
    {"id": "bone", "color": [0.93, 0.89, 0.8, 1]},
    {"id": "xray", "color": [0.6, 0.8, 1, 1], "opacity": 0.3, "shader": "xray"},
    {"id": "highlight", "color": [0, 1, 1, 1], "shader": "unlit"},
    {"id": "hide", "color": [1, 1, 1, 0]}],
  "objects": [
    {"id": "cam", "name": "Camera", "position": [0, 0, -3],
     "components": [{"type": "Camera", "fields": {"backgroundColor": [0.1, 0.12, 0.16, 1]}}]},
    {"id": "part", "name": "Part", "mesh": {"primitive": "sphere", "radius": 0.8},
     "renderer": {"material": "bone"}, "components": [{"type": "LookSwitcher"}]}]})";

TEST_F(Frames, DisplayStateShowsInTheFrameThatSetsIt) {
  load(kPartScene);
  auto& switcher = *object("Part").getComponent<LookSwitcher>();
  struct Case {
    const char* mode;
    std::function<bool(Color)> looks;
  };
  // "own" is judged by a warm tone and "xray" by a range of blue, from above 0.26 to below 0.8,
  // because shading and blending shift the result; the unlit highlight and the bare background are
  // matched closely. The second "own" proves that the earlier states can be undone.
  const Case cases[] = {
      {"own", [](Color c) { return c.r > 0.6f && c.r > c.b; }},
      {"xray", [](Color c) { return c.b > kBackground.b + 0.1f && c.b < 0.8f; }},
      {"highlight", [](Color c) { return colorDistance(c, Color(0, 1, 1, 1)) < 0.01f; }},
      {"hide", [](Color c) { return colorDistance(c, kBackground) < 0.01f; }},
      {"own", [](Color c) { return c.r > 0.6f && c.r > c.b; }},
  };
  for (const Case& c : cases) {
    switcher.mode = c.mode;
    // One frame per mode, and that same frame is sampled, so a change that arrived a frame late
    // would show the previous look and fail.
    const Color centre = pixelAt(frame(), 32, 32);
    EXPECT_TRUE(c.looks(centre)) << c.mode << ": " << centre.r << " " << centre.g << " "
                                 << centre.b;
  }
}

TEST_F(Frames, CamerasInDepthOrderEachWithItsOwnAfterRender) {
  // Front is listed first but has the greater depth, so rendering in creation order would give the
  // wrong journal. NoCamera has the hook but no camera, so its name must not appear.
  load(R"({"objects": [
    {"id": "front", "name": "Front", "components": [
      {"type": "Camera", "fields": {"depth": 1, "backgroundColor": [0, 1, 0, 1]}},
      {"type": "PaintAfterRender", "fields": {"colour": [0, 0, 1, 1]}}]},
    {"id": "back", "name": "Back", "components": [
      {"type": "Camera", "fields": {"depth": 0, "backgroundColor": [1, 0, 0, 1]}},
      {"type": "PaintAfterRender", "fields": {"colour": [1, 1, 0, 1]}}]},
    {"id": "other", "name": "NoCamera", "components": [{"type": "PaintAfterRender"}]}]})");
  const Image8 image = frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"Back", "Front"}));
  // Front cleared over Back's painting, then painted its own left half.
  EXPECT_LT(colorDistance(pixelAt(image, 10, 32), Color(0, 0, 1, 1)), 0.01f);
  // x = 54 lies right of the painted half, so Front's own green clear shows there, not Back's red
  // or yellow.
  EXPECT_LT(colorDistance(pixelAt(image, 54, 32), Color(0, 1, 0, 1)), 0.01f);
  EXPECT_EQ(renderer->stats().cameras, 2u);
}

TEST_F(Frames, NoCameraShowsBlack) {
  load(R"({"objects": [{"id": "a", "name": "A"}]})");
  EXPECT_LT(colorDistance(pixelAt(frame(), 32, 32), Color(0, 0, 0, 1)), 0.01f);
}

TEST_F(Frames, ScreenshotStepWritesTheFrame) {
  load(kPartScene);
  const auto folder = tempFolder("shots");
  ScriptRunner runner(runtime, 1.0 / 60.0, folder);
  // Nothing has been rendered since the load, so the step has no image to save. run returns an
  // error text naming the zero-based step, or an empty string on success.
  EXPECT_EQ(
      runner.run(nlohmann::json::parse(R"([{"screenshot": "early.png"}])")),
      R"(step 0 ({"screenshot":"early.png"}): no frame has been rendered yet: run a frame first)");
  EXPECT_EQ(runner.run(nlohmann::json::parse(R"([{"frames": 1}, {"screenshot": "sub/view.png"}])")),
            "");
  std::string error;
  const std::optional<Image8> shot = readPng(folder / "sub/view.png", error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->width, 64);
  // No frame has run since the screenshot, so readFrame still returns the image that was saved.
  EXPECT_EQ(shot->rgb, renderer->readFrame()->rgb);
}

TEST_F(Frames, InspectorTogglesWithF1) {
  screen(400, 300);
  load(kPartScene);
  // Baseline without the inspector. Nothing in the scene moves and the switcher sets the same
  // material on each tick, which is why later frames can be compared byte for byte.
  const Image8 plain = frame();
  ScriptRunner runner(runtime, 1.0 / 60.0, ".");
  // The key step is followed by a frame so that the press is processed before visibility is
  // checked.
  ASSERT_EQ(runner.run(nlohmann::json::parse(R"([{"key": "F1"}, {"frames": 1}])")), "");
  EXPECT_TRUE(renderer->inspector().visible());
  EXPECT_NE(frame().rgb, plain.rgb);
  ASSERT_EQ(runner.run(nlohmann::json::parse(R"([{"key": "F1"}, {"frames": 1}])")), "");
  EXPECT_FALSE(renderer->inspector().visible());
  EXPECT_EQ(frame().rgb, plain.rgb);
}

TEST(ScreenshotWithoutRenderer, FailsWithAClearStepError) {
  Runtime runtime;
  registerAllComponentsForTests(runtime);
  runtime.setScene(std::make_unique<Scene>(runtime, "empty"));
  ScriptRunner runner(runtime, 1.0 / 60.0, tempFolder("none"));
  // The frames step must succeed without a renderer, so the error has to name step 1, the
  // screenshot, and not step 0.
  const std::string error =
      runner.run(nlohmann::json::parse(R"([{"frames": 1}, {"screenshot": "a.png"}])"));
  EXPECT_NE(error.find("step 1"), std::string::npos) << error;
  EXPECT_NE(error.find("does not render"), std::string::npos) << error;
}

}  // namespace
}  // namespace anatome::test
