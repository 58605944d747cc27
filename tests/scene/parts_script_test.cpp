// The parts example replayed through the script runner: taps, double taps, a drag, a pinch
// and the command buttons on the fixture scene, checked in the dumps the script writes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "app/script_runner.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

using nlohmann::json;

// Replays the example script from start to finish in SetUp, so each test gets its own complete run
// before its body starts. The tests then read only the JSON dumps that the run wrote to the output
// folder, not the live scene. dump() turns one stage's file into a map by object name, fields()
// picks one component out of an object, and look() and selection() condense the result into short
// strings that can be compared with a table. Stages build on one another, because the script's
// steps act on the same scene in sequence.
class PartsScriptTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    const auto file =
        std::filesystem::path(ANATOME_SOURCE_DIR) / "examples/parts/parts.script.json";
    std::string error;
    const auto script = readScript(file, error);
    ASSERT_TRUE(script) << error;
    ASSERT_TRUE(runtime.loadSceneFile(script->scene));
    // Set before the runner is built, because the runner takes the folder and dump() later reads
    // from the same place.
    out_ = tempFolder("out");
    ScriptRunner runner(runtime, 1.0 / 60.0, out_);
    // An empty string means that every step ran; any other text is shown by the failed assertion,
    // and the test body is then skipped.
    ASSERT_EQ(runner.run(script->steps), "");
  }

  // The objects of the dump `name` by object name.
  std::map<std::string, json> dump(const std::string& name) {
    // The stage "03-tap" is read from parts-03-tap.json. If the script wrote no such file, the
    // parser throws on the empty input and the test fails.
    std::ifstream in(out_ / ("parts-" + name + ".json"));
    const json d = json::parse(in);
    std::map<std::string, json> objects;
    // If two objects share a name, the later one in the dump replaces the earlier.
    for (const json& o : d["objects"]) objects[o["name"]] = o;
    return objects;
  }
  static json fields(const json& object, const std::string& type) {
    for (const json& c : object["components"]) {
      if (c["type"] == type) return c["fields"];
    }
    // A component that is not there gives a null value. Reading a number or text out of it throws,
    // so a wrong type name cannot pass unnoticed.
    return json();
  }
  // "active/collider material code", "*" marking a per-object material.
  static std::string look(const json& part) {
    const json& r = part["renderer"];
    // A hidden part reads "-- Hidden 3", while one that is only deactivated keeps its collider
    // letter, as in "-C Heart 0".
    return std::string(part["activeSelf"] ? "A" : "-") + (part["collider"]["enabled"] ? "C" : "-") +
           " " + r["material"].get<std::string>() + (r["instance"] ? "*" : "") + " " +
           std::to_string(fields(part, "knowobjects")["knmaterial"].get<int>());
  }
  static std::string selection(std::map<std::string, json>& objects) {
    const json k = fields(objects["Game"], "kmain");
    // "(none)" means no selection. An empty string means that a part is selected but its name has
    // been cleared, which the table expects from 09-xray to 12-undone.
    return k["selectedobj"] ? k["objectname"].get<std::string>() : "(none)";
  }

  std::filesystem::path out_;
};

TEST_F(PartsScriptTest, EveryStageShowsWhatItsInputDid) {
  struct Stage {
    const char* dump;
    const char* selected;
    std::vector<std::pair<const char*, const char*>> looks;
  };
  // The table has no row for 13-pinch, which only the camera test looks at.
  const Stage stages[] = {
      {"01-start", "(none)", {{"Heart", "AC Heart 0"}, {"Skull", "AC Bone 0"}}},
      {"02-drag", "(none)", {{"Heart", "AC Heart 0"}}},
      {"03-tap", "Heart", {{"Heart", "AC Selected* 0"}}},
      {"04-double-tap", "Skull", {{"Skull", "AC Selected* 0"}, {"Heart", "AC Heart* 0"}}},
      {"05-empty-tap", "(none)", {{"Skull", "AC Bone* 0"}}},
      {"06-panel-touch", "Deltoid", {{"Deltoid", "AC Selected* 0"}}},
      {"07-hide", "Deltoid", {{"Deltoid", "-- Hidden 3"}, {"Biceps", "-- Hidden 0"}}},
      {"08-hide-others",
       "Deltoid",
       {{"Deltoid", "AC Muscle 0"}, {"Biceps", "AC Muscle 0"}, {"Heart", "-- Hidden 3"}}},
      {"09-xray", "", {{"Deltoid", "AC Muscle X-ray 1"}, {"Biceps", "AC Muscle X-ray 1"}}},
      {"10-xray-others",
       "",
       {{"Deltoid", "AC Muscle 0"}, {"Biceps", "AC Muscle 0"}, {"Heart", "AC Heart X-ray 1"}}},
      {"11-isolate",
       "",
       {{"Deltoid", "AC Muscle 0"}, {"Biceps", "AC Muscle 0"}, {"Heart", "-C Heart 0"}}},
      {"12-undone", "", {{"Heart", "AC Heart 0"}, {"Calf", "AC Muscle 0"}}},
      {"14-parent",
       "Skull",
       {{"Skull", "AC Bone 0"}, {"Spine", "AC Bone 0"}, {"Heart", "-- Hidden 3"}}},
      {"15-model-off", "(none)", {{"Skull", "-C Bone* 0"}, {"Heart", "-C Heart* 0"}}},
      {"16-home", "(none)", {{"Skull", "AC Bone 0"}, {"Heart", "AC Heart 0"}}},
  };
  for (const Stage& s : stages) {
    SCOPED_TRACE(s.dump);
    auto objects = dump(s.dump);
    EXPECT_EQ(selection(objects), s.selected);
    for (const auto& [part, expected] : s.looks) EXPECT_EQ(look(objects[part]), expected) << part;
  }
}

TEST_F(PartsScriptTest, TheCameraFollowsTheGestures) {
  auto yaw = [&](const std::string& stage) {
    return dump(stage)["CameraSystem"]["euler"][1].get<float>();
  };
  auto size = [&](const std::string& stage) {
    return fields(dump(stage)["Main Camera"], "Camera")["orthographicSize"].get<float>();
  };
  auto pivot = [&](const std::string& stage) {
    // Copied out, because the map returned by dump() is gone at the end of this statement.
    const json p = dump(stage)["transform_skeletontarget"]["position"];
    return Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
  };
  EXPECT_GT(yaw("02-drag"), 10.0f);  // the drag turned the model
  // The double tap glided to the skull's view preset; the refresh back to the overall one.
  EXPECT_LT(glm::distance(pivot("04-double-tap"), Vec3(-0.8f, 2.5f, 0.0f)), 0.01f);
  EXPECT_NEAR(size("04-double-tap"), 3.0f, 1e-3f);
  // The overall view has its pivot at the origin, so the plain length is the distance from it.
  EXPECT_LT(glm::length(pivot("06-panel-touch")), 0.01f);
  // Isolate glided to the deltoid's view; spreading the fingers from 120 to 220 px then
  // zoomed in by 2 more.
  EXPECT_LT(glm::distance(pivot("11-isolate"), Vec3(0.8f, 1.5f, 0.0f)), 0.01f);
  EXPECT_NEAR(size("12-undone"), 3.0f, 1e-3f);
  // The fingers spread by 220 - 120 = 100 px, which takes the size from 3 down to 1.
  EXPECT_NEAR(size("13-pinch"), 1.0f, 1e-3f);
}

TEST_F(PartsScriptTest, TheCommandLabelsShowTheirState) {
  const auto applied = [&](const std::string& stage, const std::string& label) {
    // Only the font tells the styles apart here, not the colour. A label missing from the dump
    // throws instead of counting as plain.
    return fields(dump(stage)[label], "Text")["font"] ==
           "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
  };
  EXPECT_TRUE(applied("07-hide", "Hide"));
  EXPECT_TRUE(applied("08-hide-others", "Hide Others"));
  EXPECT_FALSE(applied("08-hide-others", "Hide"));
  EXPECT_TRUE(applied("09-xray", "X-ray"));
  EXPECT_TRUE(applied("10-xray-others", "X-ray Others"));
  EXPECT_TRUE(applied("11-isolate", "Isolate"));
  for (const char* label : {"X-ray", "Hide", "X-ray Others", "Hide Others", "Isolate"})
    EXPECT_FALSE(applied("12-undone", label)) << label;
}

}  // namespace
}  // namespace anatome::test
