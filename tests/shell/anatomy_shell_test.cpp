// The application shell of the default scenes: the loading screen (scenes/loading.json)
// hands over to the anatomy scene, and in the anatomy scene (scenes/anatomy.json) Escape
// opens the exit panel, the help button opens help with the picture that suits the
// background, and a flick in the slide panel turns one page. No step may leave a scene
// problem or a scene error in the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script_runner.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scroll_view.h"
#include "platform/text.h"
#include "scene/kmain.h"
#include "shell/scroll_snap_rect.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

namespace fs = std::filesystem;

const fs::path kScenes = fs::path(ANATOME_SOURCE_DIR) / "scenes";

class AnatomyShell : public RuntimeFixture {
 protected:
  void SetUp() override { runtime.setSceneFolder(kScenes); }

  void loadAnatomy() {
    ASSERT_TRUE(runtime.loadSceneFile(kScenes / "anatomy.json"));
    expectNoProblems();
    // The views panel holds the screen at start until a view is chosen; give it back.
    run(R"([{"frames": 2}, {"call": "Game", "component": "kmain", "op": "panel_on_screenout"}])");
  }

  void run(const std::string& steps) {
    const std::string failed =
        ScriptRunner(runtime, 1.0 / 60.0, tempFolder("anatomy-shell")).run(nlohmann::json::parse(steps));
    ASSERT_EQ(failed, "");
  }

  // Scene problems name their file ("scenes/anatomy.json: object ..."); failed operations
  // start with "Scene error".
  void expectNoProblems() {
    for (const std::string& line : runtime.log().lines()) {
      EXPECT_EQ(line.find(".json:"), std::string::npos) << line;
      EXPECT_EQ(line.find("Scene error"), std::string::npos) << line;
    }
  }

  bool shown(const std::string& name) { return scene().find(name) != nullptr; }
};

TEST_F(AnatomyShell, TheLoadingScreenFillsItsBarAndHandsOverToTheAnatomyScene) {
  ASSERT_TRUE(runtime.loadSceneFile(kScenes / "loading.json"));
  Scene* loading = runtime.scene();
  EXPECT_EQ(object("Title").getComponent<Text>()->text, "Anatome");

  std::vector<std::string> texts;
  for (int i = 0; i < 600 && runtime.scene() == loading; ++i) {
    frames(1);
    if (runtime.scene() != loading) break;
    const std::string& now = object("LoadingText").getComponent<Text>()->text;
    if (texts.empty() || texts.back() != now) texts.push_back(now);
  }
  ASSERT_NE(runtime.scene(), loading) << "the anatomy scene replaced the loading screen";
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "100%");
  EXPECT_NE(scene().find("Game"), nullptr);
  EXPECT_NE(scene().find("Body"), nullptr);
  run(R"([{"frames": 5}])");
  expectNoProblems();
}

TEST_F(AnatomyShell, EscapeOpensTheExitPanelAndCancelClosesIt) {
  loadAnatomy();
  ASSERT_FALSE(shown("ExitPanel"));
  run(R"([{"key": "Escape"}, {"frames": 1}])");
  EXPECT_TRUE(shown("ExitPanel"));
  // Pressed again while shown, the panel stays.
  run(R"([{"key": "Escape"}, {"frames": 1}])");
  EXPECT_TRUE(shown("ExitPanel"));
  run(R"([{"click": "Cancel"}, {"frames": 1}])");
  EXPECT_FALSE(shown("ExitPanel"));
  expectNoProblems();
}

TEST_F(AnatomyShell, HelpHoldsTheScreenShowsThePictureForTheBackgroundAndClosesAgain) {
  loadAnatomy();
  const kmain& game = *object("Game").getComponent<kmain>();
  run(R"([{"click": "HelpButton"}, {"frames": 1}])");
  EXPECT_TRUE(shown("helppanel"));
  EXPECT_TRUE(game.panel_on_screen);
  // The picture suits the background: the light one on the dark background, the dark one
  // on the white background, swapped in the next frame.
  const Image& picture = *object("HelpPicture").getComponent<Image>();
  EXPECT_EQ(picture.sprite, "anatomy/help_exit_slides/help/help_dark.png");
  run(R"([{"call": "BackgroundButton", "component": "background", "op": "hidek"}, {"frames": 1}])");
  EXPECT_EQ(picture.sprite, "anatomy/help_exit_slides/help/help_white.png");
  run(R"([{"click": "HelpClose"}, {"frames": 1}])");
  EXPECT_FALSE(shown("helppanel"));
  EXPECT_FALSE(game.panel_on_screen);
  expectNoProblems();
}

TEST_F(AnatomyShell, AFlickInTheSlidePanelTurnsOnePage) {
  loadAnatomy();
  run(R"([{"call": "Canvas", "component": "Exitscript", "op": "start_slidpan"}, {"frames": 2}])");
  ASSERT_TRUE(shown("SlidePanel"));
  const ScrollSnapRect& slides = *object("SlideView").getComponent<ScrollSnapRect>();
  ASSERT_EQ(slides._pageCount, 14);
  ASSERT_EQ(slides._currentPage, 0);
  const std::string first = object("SlideName").getComponent<Text>()->text;

  // 160 pixels to the left within a quarter of a second: under one page width.
  const Vec2 c = object("SlideView").getComponent<ScrollView>()->viewRect().center();
  const auto at = [&](const char* phase, float x) {
    return "{\"touch\": \"" + std::string(phase) + "\", \"x\": " + std::to_string(x) +
           ", \"y\": " + std::to_string(c.y) + "}, {\"frames\": 1}";
  };
  run("[" + at("began", c.x + 80) + ", " + at("moved", c.x + 68) + ", " + at("moved", c.x) +
      ", " + at("moved", c.x - 80) + ", " + at("ended", c.x - 80) + ", {\"wait\": 1.5}]");

  EXPECT_EQ(slides._currentPage, 1);
  EXPECT_FALSE(slides.gliding());
  EXPECT_EQ(object("SlideName").getComponent<Text>()->text, slides.oname.at(1));
  EXPECT_NE(slides.oname.at(1), first);
  EXPECT_EQ(object("SlideInfo").getComponent<Text>()->text, slides.info.at(1));
  EXPECT_TRUE(shown("PrevArrow")) << "the previous arrow shows past the first page";
  expectNoProblems();
}

}  // namespace
}  // namespace anatome::test
