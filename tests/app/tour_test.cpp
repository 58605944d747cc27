// The headless tour of the default scene end to end: the app replays
// examples/tour/tour.script.json the way scripts/run.sh does, then the state dump of every
// step, every screenshot and the log of the run are checked.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>

#include "app/app_binary.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kTourScript = fs::path(ANATOME_SOURCE_DIR) / "examples/tour/tour.script.json";

// One expected value in a dump. `part` names what of the object is read: a component type
// (then `key` is one of its fields), "renderer" (then `key` is "material" or "enabled") or
// "object" (then `key` is "activeSelf" or "activeInHierarchy").
struct Expect {
  std::string object;
  std::string part;
  std::string key;
  json value;
};

// What each step's dump must show, by the dump's file name.
struct Step {
  std::string dump;
  std::vector<Expect> expects;
};

const json kTrue = true, kFalse = false;

Expect kmain(const std::string& field, json value) {
  return {"Game", "kmain", field, std::move(value)};
}
Expect text(const std::string& object, json value) {
  return {object, "Text", "text", std::move(value)};
}
Expect active(const std::string& object, bool on) {
  return {object, "object", "activeInHierarchy", on};
}
Expect material(const std::string& object, json name) {
  return {object, "renderer", "material", std::move(name)};
}
Expect code(const std::string& part, int value) {
  return {part, "knowobjects", "knmaterial", value};
}

// The steps of the tour, in the script's order.
const std::vector<Step>& tourSteps();

class Tour : public ::testing::Test {
 protected:
  // Replays the tour into a fresh folder; false (with the test skipped) without a binary.
  static bool runTour() {
    if (appBinary().empty()) return false;
    // Per process: other builds of the project may replay the tour at the same time.
    folder_ = tempFolder("tour-" + std::to_string(getpid()));
    run_ =
        runAppBinary("--headless --quiet --script '" + kTourScript.string() + "' --out '" +
                         folder_.string() + "' --dump '" + (folder_ / "final.dump.json").string() +
                         "' --data-dir '" + (folder_ / "data").string() + "'",
                     folder_);
    return true;
  }

  static json readJson(const fs::path& file) { return json::parse(readText(file), nullptr, false); }
  static json script() { return readJson(kTourScript); }
  // The values a script step names under `kind` ("dump", "screenshot"), in order.
  static std::vector<std::string> stepsOf(const std::string& kind) {
    std::vector<std::string> files;
    const json steps = script()["steps"];
    for (const json& step : steps) {
      if (step.contains(kind)) files.push_back(step[kind].get<std::string>());
    }
    return files;
  }

  static void checkTableMatchesScript();
  static void checkSteps();
  static void checkScreenshots();
  static void checkLog();

  static inline fs::path folder_;
  static inline AppRun run_;
};

// The object of that name in a dump: the first active one, else the first one.
const json* findObject(const json& dump, const std::string& name) {
  const json* inactive = nullptr;
  for (const json& o : dump["objects"]) {
    if (o["name"] != name) continue;
    if (o["activeInHierarchy"].get<bool>()) return &o;
    if (inactive == nullptr) inactive = &o;
  }
  return inactive;
}

// The value an Expect reads, or a text saying why there is none.
json valueOf(const json& dump, const Expect& e) {
  const json* o = findObject(dump, e.object);
  if (o == nullptr) return "<no object named " + e.object + ">";
  if (e.part == "object") return (*o)[e.key];
  if (e.part == "renderer")
    return (*o)["renderer"].is_null() ? json("<no renderer>") : (*o)["renderer"][e.key];
  for (const json& c : (*o)["components"]) {
    if (c["type"] != e.part) continue;
    if (!c["fields"].contains(e.key)) return "<" + e.part + " has no field " + e.key + ">";
    return c["fields"][e.key];
  }
  return "<" + e.object + " has no " + e.part + ">";
}

bool sameValue(const json& got, const json& want) {
  if (got.is_number() && want.is_number())
    return std::abs(got.get<double>() - want.get<double>()) < 1e-4;
  return got == want;
}

void Tour::checkTableMatchesScript() {
  std::vector<std::string> checked;
  for (const Step& step : tourSteps()) checked.push_back(step.dump);
  EXPECT_EQ(stepsOf("dump"), checked)
      << "the script and the table of checks below list the same dumps";
}

void Tour::checkSteps() {
  for (const Step& step : tourSteps()) {
    SCOPED_TRACE(step.dump);
    const json dump = readJson(folder_ / step.dump);
    if (!dump.is_object()) {
      ADD_FAILURE() << "the dump is missing or not JSON";
      continue;
    }
    for (const Expect& e : step.expects) {
      const json got = valueOf(dump, e);
      EXPECT_TRUE(sameValue(got, e.value)) << e.object << " " << e.part << "." << e.key << ": "
                                           << got.dump() << ", expected " << e.value.dump();
    }
  }
}

// A decoded screenshot: 8-bit RGB, freed with stb.
struct Picture {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
};

struct ColourCount {
  size_t distinct = 0;
  int mostCommon = 0;  // pixels of the most common colour
  int pixels = 0;
};

// The colours (5 bits a channel) of the rectangle [x0, x1) x [y0, y1) of `p`.
ColourCount countColours(const Picture& p, int x0, int y0, int x1, int y1) {
  std::map<int, int> counts;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const unsigned char* px = p.pixels.get() + 3 * (y * p.width + x);
      ++counts[(px[0] >> 3) << 10 | (px[1] >> 3) << 5 | (px[2] >> 3)];
    }
  }
  ColourCount c;
  c.distinct = counts.size();
  c.pixels = (x1 - x0) * (y1 - y0);
  for (const auto& [colour, count] : counts) c.mostCommon = std::max(c.mostCommon, count);
  return c;
}

void Tour::checkScreenshots() {
  const std::vector<std::string> shots = stepsOf("screenshot");
  ASSERT_FALSE(shots.empty());
  for (const std::string& shot : shots) {
    SCOPED_TRACE(shot);
    Picture p;
    int channels = 0;
    p.pixels.reset(stbi_load((folder_ / shot).c_str(), &p.width, &p.height, &channels, 3));
    if (p.pixels == nullptr) {
      ADD_FAILURE() << "does not decode: " << stbi_failure_reason();
      continue;
    }
    EXPECT_EQ(p.width, 720);
    EXPECT_EQ(p.height, 1280);
    // Not blank: the colours (5 bits a channel) are many, and no one covers nearly all;
    // and the middle of the view, where the model is, is not empty background.
    const ColourCount whole = countColours(p, 0, 0, p.width, p.height);
    EXPECT_GE(whole.distinct, 32u) << "too few colours";
    EXPECT_LT(whole.mostCommon, whole.pixels * 97 / 100) << "one colour covers the picture";
    const ColourCount middle =
        countColours(p, p.width / 5, p.height / 4, p.width * 4 / 5, p.height * 7 / 10);
    EXPECT_GE(middle.distinct, 24u) << "the middle of the view is empty";
    EXPECT_LT(middle.mostCommon, middle.pixels * 97 / 100) << "the middle of the view is empty";
  }
}

void Tour::checkLog() {
  const json dump = readJson(folder_ / "final.dump.json");
  ASSERT_TRUE(dump.is_object());
  // Loader problems name the scene file first; runtime problems say "Scene error in".
  const std::regex loaderProblem(R"(^\S+\.json: )");
  for (const json& line : dump["log"]) {
    const std::string s = line.get<std::string>();
    EXPECT_FALSE(std::regex_search(s, loaderProblem)) << s;
    EXPECT_EQ(s.find("Scene error"), std::string::npos) << s;
    EXPECT_NE(s.rfind("Error in ", 0), 0u) << s;
  }
}

// One test, so that CTest (a process per test) replays the minute-long tour once.
TEST_F(Tour, EachStepShowsItsStateAndPictureWithoutSceneProblems) {
  if (!runTour()) GTEST_SKIP() << "no anatome binary beside the tests";
  ASSERT_EQ(run_.exitCode, 0) << run_.output;
  {
    SCOPED_TRACE("the script and the table of checks");
    checkTableMatchesScript();
  }
  {
    SCOPED_TRACE("the dumps");
    checkSteps();
  }
  {
    SCOPED_TRACE("the screenshots");
    checkScreenshots();
  }
  {
    SCOPED_TRACE("the log");
    checkLog();
  }
  // The pictures of a passing run are not needed; a failing run keeps them to look at.
  if (!HasFailure()) {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  } else {
    std::cerr << "the tour's files: " << folder_.string() << "\n";
  }
}

const std::vector<Step>& tourSteps() {
  // The applied look of the command captions and of the layer buttons: byte-like values
  // that the widgets clamp to cyan.
  const json applied = {0, 150, 255, 255}, layerHidden = {0, 255, 255, 255};
  static const std::vector<Step> steps = {
      {"00-loading.dump.json",
       {{"Loader", "LoadingBarScript", "LoadingSceneName", "anatomy"},
        // The bar shows once the load starts, after the two-second wait.
        active("LoadingBar", false)}},
      {"01-start.dump.json",
       {kmain("selectedobj", kFalse),
        kmain("objectname", ""),
        // The views panel holds the screen until a view is chosen.
        kmain("panel_on_screen", kTrue),
        {"Canvas", "viewscript", "clicked", kFalse},
        code("Heart", 0),
        material("Heart", "Heart"),
        {"infopananimation", "conhide", "conview", kFalse}}},
      {"02-heart.dump.json",
       {kmain("selectedobj", kTrue),
        kmain("objectname", "Heart"),
        kmain("panel_on_screen", kFalse),
        material("Heart", "Selected"),
        {"Heart", "renderer", "instance", kTrue},
        code("Heart", 0),
        text("Objectname", "Heart"),
        text("Parentname", "Circulatory System"),
        {"infopananimation", "conhide", "conview", kTrue},
        {"Canvas", "viewscript", "clicked", kTrue}}},
      {"03-xray-others.dump.json",
       {kmain("fadeother_click", kTrue),
        kmain("objectname", "Heart"),
        code("Heart", 0),
        material("Heart", "Heart"),
        code("Liver", 1),
        material("Liver", "Liver X-ray"),
        code("Skull", 1),
        active("Skull", true),
        {"X-ray Others", "Text", "color", applied}}},
      {"04-isolate.dump.json",
       {kmain("iso_click", kTrue),
        kmain("fadeother_click", kFalse),
        active("Heart", true),
        code("Heart", 0),
        // Isolation deactivates the others and leaves their codes alone.
        active("Liver", false),
        code("Liver", 0),
        active("Skull", false),
        {"Isolate", "Text", "color", applied}}},
      {"05-skeleton.dump.json",
       {active("Skull", true),
        code("Skull", 0),
        active("Right Femur", true),
        active("Heart", false),
        code("Heart", 3),
        code("Liver", 3),
        // The skin starts hidden by the scene (code 0, inactive); the home button restored that.
        active("Head and Neck Skin", false),
        {"SkeletonLayer", "layer_show_hide", "status", kTrue},
        {"CirculatoryLayer", "layer_show_hide", "status", kFalse},
        {"CirculatoryLayer", "Image", "color", layerHidden},
        {"layerSideMenuInOut", "layermenu_script", "conviewd", kFalse},
        kmain("selectedobj", kFalse)}},
      {"06-search.dump.json",
       {{"Canvas", "search_", "clicked", kTrue},
        kmain("panel_on_screen", kTrue),
        kmain("objectname", ""),
        {"SearchField", "InputField", "text", "He"},
        text("Label", "Head and Neck Skin"),
        // Opening the panel returned every part to normal.
        active("Heart", true),
        code("Heart", 0),
        code("Liver", 0),
        material("Liver", "Liver")}},
      {"07-hindi.dump.json",
       {{"Canvas", "maltylanguage", "i", 1},
        {"language_BG", "language_seting", "clicked", kTrue},
        kmain("panel_on_screen", kFalse),
        {"Canvas", "search_", "clicked", kFalse},
        text("X-ray", ",Dljs "),
        text("X-ray Others", "vU; ,Dljs "),
        text("Hide", "fNik,a "),
        text("Hide Others", "vU; fNik,a "),
        {"X-ray", "Text", "fontSize", 20}}},
      {"08-drawing.dump.json",
       {{"Main Camera", "OnScreenDrawing", "canwrite", kTrue},
        active("drawingpanel", true),
        kmain("panel_on_screen", kTrue),
        {"Canvas", "maltylanguage", "i", 0},
        text("X-ray", "Xray ")}},
      {"09-brain-regions.dump.json",
       {kmain("objectname", "Left precentral gyrus"),
        material("Left precentral gyrus", "Selected"),
        active("GameBrainmulty_color", true),
        active("GameBrain_color", false),
        active("Leftbrain", true),
        active("Rightbrain", true),
        active("BrainModes", false),
        code("Skull", 3),
        active("Skull", false),
        {"Main Camera", "OnScreenDrawing", "canwrite", kFalse},
        active("drawingpanel", false)}},
      {"10-brain-deep.dump.json",
       {active("GameBrainmulty_color", true), active("Leftbrain", false),
        active("Rightbrain", false), active("Left cerebellum", true), active("BrainModes", false)}},
      {"11-teeth.dump.json",
       {active("TEETH_CUT", true),
        {"TEETH_CUT", "script_teeth_cutmain", "objeselected", "Upper right canine"},
        text("Objectname", "Upper right canine"),
        active("Skull", false),
        {"SideMenuInOut", "viewpanhide", "conviewd", kFalse}}},
      {"12-vertebra.dump.json",
       {active("Vertibra", true),
        active("TEETH_CUT", false),
        {"VertebraButton", "SCRIPTQUID", "clic", kTrue},
        {"infopananimation", "conhide", "isVertibra", kTrue},
        active("Skull", false),
        {"Vertibra", "scriptVertibraMain", "objeselected", "C1 (atlas)"},
        material("C1 (atlas)", "Vertebra selected"),
        text("Objectname", "C1 (atlas)")}},
  };
  return steps;
}

}  // namespace
}  // namespace anatome::test
