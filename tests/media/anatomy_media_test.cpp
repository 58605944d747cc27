// Drawing, sharing and the display switches of the default anatomy scene
// (scenes/anatomy.json), rendered offscreen and driven through its own buttons: a capture
// in drawing mode saves the strokes without the panels, the background switch recolours the
// camera and picks the label set that suits it, and the animation view shows the walking
// figure in its two clips and gives the view back.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "app/script_runner.h"
#include "media/on_screen_drawing.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/png_encoder.h"
#include "platform/recording_os_services.h"
#include "render/render_fixture.h"
#include "shell/display_modes.h"

namespace anatome::test {
namespace {

namespace fs = std::filesystem;

const fs::path kScene = fs::path(ANATOME_SOURCE_DIR) / "scenes/anatomy.json";
constexpr int kWidth = 360;
constexpr int kHeight = 640;

class AnatomyMedia : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto os = std::make_unique<RecordingOsServices>(&runtime.log());
    std::tm now{};
    now.tm_year = 2026 - 1900;
    now.tm_mday = 1;
    os->setNow(now);
    recording = os.get();
    runtime.setOs(std::move(os));
    data = tempFolder("anatomy-media");
    runtime.setDataFolder(data);
    screen(kWidth, kHeight);
    ASSERT_TRUE(runtime.loadSceneFile(kScene));
    // The drawing, share and display objects of this area all have ids starting "md_".
    for (const std::string& line : runtime.log().lines())
      EXPECT_EQ(line.find("\"md_"), std::string::npos) << line;
    // The scene opens on the choice of view, which holds the screen until a view is taken.
    run(R"([{"frames": 2}, {"click": "MainView"}, {"wait": 2.5}])");
  }

  void run(const std::string& steps) {
    ScriptRunner runner(runtime, 1.0 / 60.0, tempFolder("anatomy-media-out"));
    const std::string failed = runner.run(nlohmann::json::parse(steps));
    ASSERT_EQ(failed, "");
  }
  void expectNoSceneErrors() {
    for (const std::string& line : runtime.log().lines())
      EXPECT_EQ(line.find("Scene error"), std::string::npos) << line;
  }
  GameObject& byId(const std::string& id) {
    GameObject* o = scene().findById(id);
    if (o == nullptr) throw std::runtime_error("no object with id " + id);
    return *o;
  }
  Camera& mainCamera() { return *object("Main Camera").getComponent<Camera>(); }

  RecordingOsServices* recording = nullptr;
  fs::path data;
};

TEST_F(AnatomyMedia, ACaptureInDrawingModeSavesTheStrokesWithoutThePanels) {
  // The information panel's collapsed bar at the bottom right, before drawing mode.
  const Color sky = mainCamera().backgroundColor;
  const std::optional<Image8> before = renderer->readFrame();
  ASSERT_TRUE(before);
  ASSERT_GT(colorDistance(pixelAt(*before, kWidth - 6, 6), sky), 0.03f) << "the info bar";

  run(R"([{"click": "DrawButton"}, {"frames": 1}, {"click": "PinkButton"},
          {"click": "SizeButton"}, {"click": "ThickLine"}, {"frames": 1},
          {"touch": "began", "x": 280, "y": 300}, {"frames": 1},
          {"touch": "moved", "x": 340, "y": 300}, {"frames": 1},
          {"touch": "ended", "x": 340, "y": 300}, {"frames": 1}])");
  ASSERT_TRUE(byId("md_drawingpanel").activeSelf()) << "drawing mode is on";
  ASSERT_EQ(object("Main Camera").getComponent<OnScreenDrawing>()->strokes().size(), 1u);

  // The orange button sits in the first of the drawing panel's seven slots, at the top.
  const int orangeX = kWidth / 14;
  const int panelY = kHeight - 28;
  const Color orange(1.0f, 130.0f / 255.0f, 0.0f, 1.0f);
  const std::optional<Image8> live = renderer->readFrame();
  ASSERT_TRUE(live);
  ASSERT_LT(colorDistance(pixelAt(*live, orangeX, panelY), orange), 0.02f) << "the panel shows";
  EXPECT_FALSE(byId("md_draw_sizes").activeSelf()) << "a size button closes the size choice";
  EXPECT_LT(colorDistance(pixelAt(*live, kWidth - 6, 6), sky), 0.02f)
      << "drawing mode hides the main panel with the info bar";

  run(R"([{"click": "CaptureButton"}, {"frames": 1}])");
  const fs::path file = data / "2026-01-01-000000.png";
  ASSERT_TRUE(fs::exists(file)) << runtime.log().lines().back();
  std::string error;
  const std::optional<Image8> shot = readPng(file, error);
  ASSERT_TRUE(shot) << error;
  ASSERT_EQ(shot->width, kWidth);
  ASSERT_EQ(shot->height, kHeight);

  const Color pink(1.0f, 0.0f, 250.0f / 255.0f, 1.0f);
  EXPECT_LT(colorDistance(pixelAt(*shot, 310, 300), pink), 0.02f) << "the stroke";
  // The thick size: a band 30 pixels wide, 15 on each side of the line.
  EXPECT_LT(colorDistance(pixelAt(*shot, 310, 312), pink), 0.02f) << "its band";
  EXPECT_GT(colorDistance(pixelAt(*shot, 310, 318), pink), 0.1f) << "and no wider";
  EXPECT_LT(colorDistance(pixelAt(*shot, orangeX, panelY), sky), 0.02f) << "no drawing panel";
  // The draw button: slot 6 of the top bar's eight.
  EXPECT_LT(colorDistance(pixelAt(*shot, kWidth * 13 / 16, kHeight - 24), sky), 0.02f)
      << "no top bar";
  EXPECT_LT(colorDistance(pixelAt(*shot, kWidth - 6, 6), sky), 0.02f) << "no info bar";

  // Shared with the note that there is no store page, and drawing goes on.
  ASSERT_EQ(recording->startedActivities().size(), 1u);
  EXPECT_EQ(recording->startedActivities()[0].type, "image/png");
  EXPECT_NE(recording->startedActivities()[0]
                .extraText("android.intent.extra.TEXT")
                .find("no app store release"),
            std::string::npos);
  EXPECT_TRUE(byId("md_drawingpanel").activeSelf());
  EXPECT_FALSE(object("Main Camera").getComponent<OnScreenDrawing>()->strokes().empty());
  expectNoSceneErrors();
}

TEST_F(AnatomyMedia, TheBackgroundSwitchRecoloursTheCameraAndTheLabelsFollowIt) {
  GameObject& onWhite = byId("md_labels_white");
  GameObject& onDark = byId("md_labels_dark");

  run(R"([{"call": "BackgroundButton", "component": "background", "op": "hidek"},
          {"call": "LabelsButton", "component": "Label_script", "op": "hidek"}, {"frames": 1}])");
  EXPECT_EQ(mainCamera().backgroundColor, Color(1.0f));
  EXPECT_TRUE(onWhite.activeSelf());
  EXPECT_FALSE(onDark.activeSelf());
  // Below the label board and above the info panel, the label view's colour is the
  // background's.
  const Image8 white = frame();
  EXPECT_LT(colorDistance(pixelAt(white, kWidth / 2, 110), Color(1.0f)), 0.02f);

  run(R"([{"call": "BackgroundButton", "component": "background", "op": "hidek"}, {"frames": 1}])");
  EXPECT_EQ(mainCamera().backgroundColor, kDarkBackground);
  EXPECT_FALSE(onWhite.activeSelf());
  EXPECT_TRUE(onDark.activeSelf());
  EXPECT_LT(colorDistance(pixelAt(frame(), kWidth / 2, 110), kDarkBackground), 0.02f);

  run(R"([{"call": "LabelsButton", "component": "Label_script", "op": "hidek"}, {"frames": 1}])");
  EXPECT_FALSE(onWhite.activeSelf());
  EXPECT_FALSE(onDark.activeSelf());
  expectNoSceneErrors();
}

TEST_F(AnatomyMedia, TheAnimationViewWalksAndRunsTheFigureAndGivesTheViewBack) {
  GameObject& figure = object("Walking figure");
  Animator& clips = *figure.getComponent<Animator>();
  EXPECT_EQ(figure.localScale(), Vec3(0.0f)) << "stowed until the view opens";

  run(R"([{"call": "SideMenuInOut", "component": "viewpanhide", "op": "hidek"}, {"wait": 0.6},
          {"click": "AnimationButton"}, {"wait": 1.5}])");
  EXPECT_TRUE(figure.activeInHierarchy());
  EXPECT_EQ(figure.localScale(), Vec3(1.0f));
  EXPECT_NE(scene().find("animation_Panel"), nullptr);
  EXPECT_FALSE(byId("topbar").activeSelf()) << "the view has the screen";
  // The camera has glided to the figure, which stands apart from the body.
  const Vec3 pivot = object("transform_skeletontarget").position();
  EXPECT_LT(std::abs(pivot.y - byId("md_animview").position().y), 0.1f);

  run(R"([{"click": "WalkButton"}, {"frames": 2}])");
  EXPECT_EQ(clips.state, "walk");
  run(R"([{"click": "RunButton"}, {"frames": 2}])");
  EXPECT_EQ(clips.state, "run");

  run(R"([{"click": "ReturnButton"}, {"wait": 2.6}])");
  EXPECT_FALSE(figure.activeSelf());
  EXPECT_EQ(scene().find("animation_Panel"), nullptr);
  EXPECT_TRUE(byId("topbar").activeSelf());
  EXPECT_GT(object("transform_skeletontarget").position().y, 0.0f) << "back at the body";
  expectNoSceneErrors();
}

}  // namespace
}  // namespace anatome::test
