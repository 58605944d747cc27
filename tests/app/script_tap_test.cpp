// A scripted tap on a scene object lands where the object shows: past whatever covers the
// centre of its bounds, as a finger aiming at it would; nothing off the screen is tapped.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/script_runner.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

class ScriptTap : public RuntimeFixture {
 protected:
  // A ball seen from a camera on -z, with a box of `wallSize` in front of its centre.
  std::string tapBall(float wallSize) {
    load(R"({"objects": [
      {"id": "cam", "name": "Main Camera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "fields": {"isMain": true}}]},
      {"id": "ball", "name": "Ball", "mesh": {"primitive": "sphere", "radius": 1},
       "collider": {"shape": "sphere", "radius": 1},
       "components": [{"type": "Recorder", "fields": {"label": "ball"}}]},
      {"id": "wall", "name": "Wall", "position": [0, 0, -3], "scale": [)" +
         std::to_string(wallSize) + ", " + std::to_string(wallSize) + R"(, 0.1],
       "mesh": {"primitive": "box"}, "collider": {"shape": "box"},
       "components": [{"type": "Recorder", "fields": {"label": "wall"}}]}]})");
    ScriptRunner runner(runtime, 1.0 / 60.0, tempFolder("out"));
    return runner.run(nlohmann::json::parse(R"([{"frames": 1}, {"tap": "Ball"}])"));
  }
  int presses(const std::string& label) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), label + ":pointerPressed"));
  }
};

TEST_F(ScriptTap, GoesPastWhatCoversTheCentreOfTheObject) {
  // A small wall hides the ball's centre but not its rim.
  ASSERT_EQ(tapBall(0.5f), "");
  EXPECT_EQ(presses("ball"), 1);
  EXPECT_EQ(presses("wall"), 0);
}

TEST_F(ScriptTap, AnObjectHiddenEverywhereIsTappedAtItsCentre) {
  // A wall wider than the ball hides all of it: the tap lands on the wall, as before.
  ASSERT_EQ(tapBall(4.0f), "");
  EXPECT_EQ(presses("ball"), 0);
  EXPECT_EQ(presses("wall"), 1);
}

TEST_F(ScriptTap, AnElementOffTheScreenCannotBeTapped) {
  // A row of a list scrolled below the bottom of the screen.
  load(R"({"objects": [
    {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
    {"id": "row", "name": "LastRow", "parent": "canvas",
     "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                      "pivot": [0, 1], "anchoredPosition": [10, -20], "sizeDelta": [100, 50]}},
                    {"type": "Image"}, {"type": "Button"}]}]})");
  ScriptRunner runner(runtime, 1.0 / 60.0, tempFolder("out"));
  const std::string error =
      runner.run(nlohmann::json::parse(R"([{"frames": 1}, {"click": "LastRow"}])"));
  EXPECT_NE(error.find("step 1"), std::string::npos) << error;
  EXPECT_NE(error.find("\"LastRow\" lies off the screen (at 60, -45"), std::string::npos) << error;
}

}  // namespace
}  // namespace anatome::test
