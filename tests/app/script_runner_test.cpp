/*
 * Replays JSON step scripts on a runtime inside the test process, without the app binary, and
 * checks what they leave behind. ScriptRunner advances scene time by a fixed 1/60 s a frame, which
 * makes frame counts and angles predictable. Results are read from the runtime, its state dump,
 * the journal or the returned error text. The last test only reads script files and runs none.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/script_runner.h"
#include "app/state_dump.h"
#include "platform/scene_file.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

// Order matters: the dump is read by position, with Stand at 0 and Game at 1.
const char* kScene = R"({"objects": [
  {"id": "stand", "name": "Stand", "components": [{"type": "Turntable", "fields": {"degreesPerSecond": 45}}]},
  {"id": "game", "name": "Game", "parent": "stand", "position": [0, 1, 0],
   "components": [{"type": "Stepper"}, {"type": "Recorder"}]}]})";

class Runner : public RuntimeFixture {
 protected:
  // Loads the scene anew on each call, so no table row works on objects an earlier one changed.
  // Returns the runner's error text.
  std::string run(const std::string& steps) {
    load(kScene);
    ScriptRunner runner(runtime, 1.0 / 60.0, tempFolder("out"));
    return runner.run(nlohmann::json::parse(steps));
  }
};

TEST_F(Runner, ReplaysStepsAndDumpsTheState) {
  EXPECT_EQ(run(R"([{"frames": 2}, {"call": "Game", "component": "Stepper", "op": "add", "args": [4]},
                   {"wait": 0.5}, {"touch": "began", "finger": 0, "x": 10, "y": 20}, {"frames": 1},
                   {"key": "Escape", "state": "down"}, {"frames": 1}])"),
            "");
  // 2 frames, 0.5 s of waiting at 60 a second (30 frames), then 1 and 1 make 34; the call, touch
  // and key steps add none.
  EXPECT_EQ(runtime.time().frameCount, 34);
  // The script never ends the touch or releases the key, so both still hold here.
  EXPECT_EQ(runtime.input().touchCount(), 1);
  EXPECT_TRUE(runtime.input().getKey("Escape"));
  const nlohmann::json dump = dumpState(runtime);
  EXPECT_EQ(dump["frame"], 34);
  const auto& game = dump["objects"][1];
  EXPECT_EQ(game["path"], "Stand/Game");
  EXPECT_EQ(game["components"][0]["type"], "Stepper");
  EXPECT_EQ(game["components"][0]["fields"]["done"], 4);
  EXPECT_EQ(game["renderer"], nullptr);
  const auto& stand = dump["objects"][0];
  // 34 frames at 45 degrees a second turn the stand by 25.5 degrees; the tolerance absorbs
  // rounding summed over the frames.
  EXPECT_NEAR(stand["euler"][1].get<double>(), 45.0 * 34 / 60, 1e-3);
}

TEST_F(Runner, ABadStepStopsTheRunNamingItsIndex) {
  // Pairs a script with a fragment of the error it must give. Indexes count from 0, so a bad
  // second step is reported as step 1.
  const std::pair<const char*, const char*> cases[] = {
      {R"([{"frames": 1}, {"jump": 1}])", "step 1 ({\"jump\":1}): unknown step"},
      {R"([{"frames": -2}])", "step 0"},
      {R"([{"touch": "pressed", "x": 1, "y": 2}])", "\"touch\" must be began, moved"},
      {R"([{"touch": "began", "x": 1}])", "needs \"y\""},
      {R"([{"call": "Nobody", "component": "Stepper", "op": "run"}])", "no object named \"Nobody\""},
      {R"([{"call": "Game", "component": "Turntable", "op": "run"}])", "\"Game\" has no Turntable"},
      {R"([{"call": "Game", "component": "Stepper", "op": "add", "args": []}])", "takes 1 argument(s), got 0"},
      {R"([{"call": "Game", "component": "Stepper", "op": "add", "args": ["x"]}])", ""},
      {R"(["frames"])", "a step must be a JSON object"},
  };
  for (const auto& [steps, message] : cases) {
    SCOPED_TRACE(steps);
    const std::string error = run(steps);
    if (*message == '\0') {
      // A wrong argument type inside a bound call is a scene error: logged, the run goes on.
      EXPECT_EQ(error, "");
      EXPECT_TRUE(logHas("argument 1 is \"x\", expected a whole number"));
    } else {
      EXPECT_NE(error.find(message), std::string::npos) << error;
    }
  }
}

TEST_F(Runner, TapsClicksAndTypingGoThroughTheInputLayer) {
  load(R"({"objects": [
    {"id": "cam", "name": "Main Camera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "fields": {"isMain": true}}]},
    {"id": "ball", "name": "Ball", "mesh": {"primitive": "sphere", "radius": 1},
     "collider": {"shape": "sphere", "radius": 1},
     "components": [{"type": "Recorder", "fields": {"label": "ball"}}]},
    {"id": "game", "name": "Game", "components": [{"type": "Stepper"}]},
    {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
    {"id": "button", "name": "AddButton", "parent": "canvas",
     "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                      "pivot": [0, 0], "anchoredPosition": [10, 10], "sizeDelta": [100, 50]}},
                    {"type": "Image"}, {"type": "Button"}],
     "bindings": [{"event": "click", "target": "game", "component": "Stepper", "op": "add", "args": [5]}]},
    {"id": "field", "name": "SearchField", "parent": "canvas",
     "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1],
                      "pivot": [0, 1], "anchoredPosition": [10, -10], "sizeDelta": [200, 40]}},
                    {"type": "Image"}, {"type": "InputField"}],
     "bindings": [{"event": "valueChanged", "target": "game", "component": "Stepper", "op": "setNeeded",
                   "passValue": true}]}]})");
  ScriptRunner runner(runtime, 1.0 / 60.0, tempFolder("out"));
  EXPECT_EQ(runner.run(nlohmann::json::parse(R"([{"frames": 1}, {"tap": "Ball"}, {"click": "AddButton"},
                                                 {"type": "he", "into": "SearchField"}])")),
            "");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "ball:pointerPressed"), 1);
  const Stepper& game = *object("Game").getComponent<Stepper>();
  // The click reaches Stepper through the button's binding, whose fixed argument is 5.
  EXPECT_EQ(game.done, 5);
  // passValue sends the field's text instead of a fixed argument, so after typing, the last value
  // passed is the whole "he".
  EXPECT_EQ(game.needed, "he");
  // Ball has a mesh and a collider but no RectTransform, so it can be tapped but not clicked.
  EXPECT_NE(runner.run(nlohmann::json::parse(R"([{"click": "Ball"}])")).find("not an interface element"),
            std::string::npos);
}

TEST(RunnerDeterminism, TheSameScriptGivesByteIdenticalDumps) {
  // Builds a whole new runtime for each run, so no scene state carries over from the first to the
  // second.
  auto once = [] {
    Runtime runtime;
    registerAllComponentsForTests(runtime);
    auto doc = readSceneText(kScene, "mem/scene.json");
    std::vector<std::string> problems;
    runtime.setScene(buildScene(*doc, runtime, problems));
    ScriptRunner runner(runtime, 1.0 / 60.0, ".");
    // The wait of 1.0 s after spinFor's 0.3 leaves the turntable time to stop and log it before
    // the dump.
    runner.run(nlohmann::json::parse(R"([{"frames": 5},
        {"call": "Stand", "component": "Turntable", "op": "spinFor", "args": [0.3]},
        {"touch": "began", "x": 5, "y": 5}, {"frames": 1}, {"touch": "moved", "x": 9, "y": 7},
        {"wait": 1.0}, {"log": "done"}])"));
    return dumpState(runtime).dump(2);
  };
  const std::string first = once();
  EXPECT_EQ(first, once());
  // Found in the dump itself, so the comparison above covers log lines as well as object state.
  EXPECT_NE(first.find("turntable stopped"), std::string::npos);
}

TEST(ScriptFiles, ArrayOrObjectWithScene) {
  const auto folder = tempFolder("scripts");
  // Each temporary stream closes at the end of its statement, so the files are complete before
  // readScript() opens them.
  std::ofstream(folder / "a.json") << R"([{"frames": 1}])";
  std::ofstream(folder / "b.json") << R"({"scene": "s.json", "steps": []})";
  std::ofstream(folder / "c.json") << R"({"steps": 4})";
  std::string error;
  EXPECT_TRUE(readScript(folder / "a.json", error)->scene.empty());
  // A relative scene path is resolved against the script's own folder, not the working directory.
  EXPECT_EQ(readScript(folder / "b.json", error)->scene, folder / "s.json");
  EXPECT_FALSE(readScript(folder / "c.json", error));
  EXPECT_NE(error.find("c.json"), std::string::npos);
  EXPECT_FALSE(readScript(folder / "missing.json", error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace anatome::test
