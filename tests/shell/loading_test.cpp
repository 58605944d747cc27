// The loading screen (two seconds' wait, then the anatomy scene loaded by name with its
// progress on a bar and as a percentage) and the first-touch hint in an anatomy scene.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "camera/smooth_orbit_cam.h"
#include "platform/selectable.h"
#include "platform/text.h"
#include "scene/parts_fixture.h"
#include "shell/example_dumps.h"
#include "shell/loading.h"
#include "support/fixture.h"
#include "support/scene_json.h"

namespace anatome::test {
namespace {

using nlohmann::json;

const std::filesystem::path kFixtures = std::filesystem::path(ANATOME_SOURCE_DIR) / "tests/fixtures";

TEST(LoadingPercent, FollowsTheBarsFillRoundingHalvesToEven) {
  struct Case {
    float min, max, value;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, 0.0f, "0%"},     {0, 1, 0.125f, "12%"},  {0, 1, 0.135f, "14%"},
      {0, 1, 0.375f, "38%"},  {0, 1, 0.625f, "62%"},  {0, 1, 0.57f, "57%"},
      {0, 1, 1.0f, "100%"},   {0, 1, 5.0f, "100%"},   // the bar clamps the value
      {0, 10, 1.25f, "12%"},  {0, 10, 10.0f, "100%"},  // a 0-10 bar reads 100% when full
      {2, 4, 3.0f, "50%"},
  };
  for (const Case& c : cases) {
    Slider bar;
    bar.setRange(c.min, c.max);
    bar.setValueWithoutNotify(c.value);
    EXPECT_EQ(loadingPercentText(bar), c.text) << c.min << ".." << c.max << " at " << c.value;
  }
}

class LoadingScreenTest : public RuntimeFixture {
 protected:
  // Loads the loading screen from `file` with the fixtures folder as the scene folder.
  void start(const std::filesystem::path& file) {
    runtime.setSceneFolder(kFixtures);
    ASSERT_TRUE(runtime.loadSceneFile(file));
  }
  // Runs frames until the scene changes or `limit` frames have run, noting the loading
  // text after every frame in which it changed.
  std::vector<std::string> run(int limit) {
    std::vector<std::string> shown;
    Scene* loading = runtime.scene();
    for (int i = 0; i < limit && runtime.scene() == loading; ++i) {
      frames(1);
      if (runtime.scene() != loading) break;
      const std::string& now = object("LoadingText").getComponent<Text>()->text;
      if (shown.empty() || shown.back() != now) shown.push_back(now);
    }
    return shown;
  }
};

TEST_F(LoadingScreenTest, WaitsTwoSecondsThenLoadsTheSceneByNameShowingProgress) {
  start(kFixtures / "loading.scene.json");
  frames(119);  // just under two seconds
  EXPECT_FALSE(object("LoadingBar").activeSelf());
  EXPECT_EQ(object("LoadingText").getComponent<Text>()->text, "");

  // "Loading..." gives way to the loader's 0 in the request frame, then to its 0.9 (the
  // whole bar) once the file is read.
  EXPECT_EQ(run(10), (std::vector<std::string>{"", "0%", "100%"}));
  ASSERT_NE(scene().find("Game"), nullptr) << "the parts scene replaced the loading screen";
  EXPECT_EQ(scene().find("Loader"), nullptr);
  EXPECT_TRUE(logHas("Loading screen up after"));
}

TEST_F(LoadingScreenTest, APressJustBeforeTheTimerLoadsTheSceneOnce) {
  start(kFixtures / "loading.scene.json");
  frames(120);  // the timer fires in the next frame
  Component& loader = *object("Loader").getComponent<LoadingBarScript>();
  scene().guarded(loader, "change", [&] { invokeOperation(loader, "change", {}); });
  frames(2);
  ASSERT_NE(scene().find("Game"), nullptr);
  // A second load, requested by the timer while the first was under way, would replace
  // the parts scene once more.
  object("Game").setName("Game (touched)");
  frames(5);
  EXPECT_NE(scene().find("Game (touched)"), nullptr);
}

TEST_F(LoadingScreenTest, AnUnknownSceneLeavesLoadingShownWithoutAPercentage) {
  std::ifstream in(kFixtures / "loading.scene.json");
  json scene = json::parse(in);
  objectWithId(scene, "loader")["components"][0]["fields"]["LoadingSceneName"] = "no such scene";
  const auto file = tempFolder("unknown") / "loading.json";
  std::ofstream(file) << scene.dump();
  start(file);

  EXPECT_EQ(run(200), std::vector<std::string>({"", "Loading..."}));
  EXPECT_TRUE(object("LoadingBar").activeSelf());
  EXPECT_TRUE(logHas("no such scene.json: cannot open the scene file"));
  EXPECT_TRUE(logHas("LoadingBarScript on \"Loader\": the scene \"no such scene\" could not be loaded"));
  EXPECT_NE(runtime.scene()->find("Loader"), nullptr) << "the loading screen stays";
}

// The example through the runner: the bar of the loading fixture ranges 0 to 10.
TEST_F(LoadingScreenTest, TheExampleShowsTheBarFillingAndThenThePartsScene) {
  const auto out = tempFolder("out");
  ASSERT_EQ(replayExample(runtime, "loading", out), "");
  struct Stage {
    const char* dump;
    const char* text;
    bool barShown;
    float bar;
  };
  for (const Stage& s : {Stage{"01-waiting", "", false, 0.0f}, Stage{"02-requested", "0%", true, 0.0f},
                         Stage{"03-read", "100%", true, 10.0f}}) {
    auto objects = dumpObjects(out / (std::string("loading-") + s.dump + ".json"));
    EXPECT_EQ(dumpedFields(objects["LoadingText"], "Text")["text"], s.text) << s.dump;
    EXPECT_EQ(objects["LoadingBar"]["activeSelf"], s.barShown) << s.dump;
    EXPECT_EQ(dumpedFields(objects["LoadingBar"], "Slider")["value"], s.bar) << s.dump;
  }
  auto loaded = dumpObjects(out / "loading-04-loaded.json");
  EXPECT_TRUE(loaded.contains("Game"));
  EXPECT_FALSE(loaded.contains("Loader"));

  Runtime again;
  registerAllComponentsForTests(again);
  again.setDeterministicLoads(true);
  ASSERT_EQ(replayExample(again, "loading", out, "loading-unknown.script.json"), "");
  auto stuck = dumpObjects(out / "loading-unknown.json");
  EXPECT_EQ(dumpedFields(stuck["LoadingText"], "Text")["text"], "Loading...");
}

// The parts scene with an introduction on "Intro", the first-touch hint on "Game" and the
// orbit camera orbiting by itself.
class FirstTouchTest : public PartsFixture {
 protected:
  void SetUp() override {
    std::ifstream in(fixtureFile());
    json scene = json::parse(in);
    scene["objects"].push_back({{"id", "intro"}, {"name", "Intro"}});
    objectWithId(scene, "game")["components"].push_back(
        component("LOAD2LEVEL", {{"ANIM", "intro"},
                                 {"OBJ", "skeletal"},
                                 {"objname", "objectname"},
                                 {"Content", "content"}}));
    objectWithId(scene, "camsys")["components"][0]["fields"]["enableAutomaticOrbiting"] = true;
    file_ = tempFolder("first-touch") / "parts.json";
    std::ofstream(file_) << scene.dump();
    ASSERT_TRUE(runtime.loadSceneFile(file_));
    frames(1);
  }

  SmoothOrbitCam& orbit() { return *object("CameraSystem").getComponent<SmoothOrbitCam>(); }
  bool armed() {
    // The hint's state shows in what the first touch changes.
    return object("Intro").activeSelf() && orbit().enableAutomaticOrbiting;
  }

  std::filesystem::path file_;
};

TEST_F(FirstTouchTest, OnlyTheFirstTouchOfEachSceneStartEndsTheIntroduction) {
  ASSERT_TRUE(armed());
  runtime.input().mouseButton(0, true);
  frames(1);
  runtime.input().mouseButton(0, false);
  frames(1);
  EXPECT_TRUE(armed()) << "a mouse press is not a touch";

  touch(TouchPhase::Began, kEmpty);
  frames(1);
  EXPECT_FALSE(object("Intro").activeSelf());
  EXPECT_TRUE(object("Skeletal System").activeSelf());
  EXPECT_FALSE(orbit().enableAutomaticOrbiting);
  EXPECT_EQ(text("Objectname").text, "Select An Object");
  EXPECT_EQ(text("Content").text, "Select An Object for More information");
  touch(TouchPhase::Ended, kEmpty);
  frames(1);

  // Later touches leave what the user did since alone.
  object("Intro").setActive(true);
  orbit().enableAutomaticOrbiting = true;
  text("Objectname").text = "Heart";
  tap(kEmpty);
  EXPECT_TRUE(armed());
  EXPECT_EQ(text("Objectname").text, "Heart");

  // A reload arms the hint again.
  runtime.reloadScene();
  frames(1);
  ASSERT_TRUE(armed());
  tap(kEmpty);
  EXPECT_FALSE(armed());
}

}  // namespace
}  // namespace anatome::test
