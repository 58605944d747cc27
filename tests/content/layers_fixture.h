// Test support for the layer menu and the model variants: the layers fixture scene (a small
// body with shared, male-only and female-only systems, the layer menu, the male/female
// switch, the views panel and the brain modes), loaded as is or with edits.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "app/script_runner.h"
#include "content/layer_menu.h"
#include "platform/animator.h"
#include "platform/graphic.h"
#include "scene/parts_fixture.h"
#include "support/scene_json.h"

namespace anatome::test {

class LayersFixture : public PartsFixture {
 protected:
  static std::filesystem::path layersFile() {
    return std::filesystem::path(ANATOME_SOURCE_DIR) / "tests/fixtures/layers.scene.json";
  }
  static nlohmann::json layersScene() {
    std::ifstream in(layersFile());
    return nlohmann::json::parse(in);
  }
  // The fields of the first component of `type` on the object with id `id`.
  static nlohmann::json& fieldsOf(nlohmann::json& scene, const std::string& id,
                                  const std::string& type) {
    for (nlohmann::json& c : objectWithId(scene, id)["components"]) {
      if (c["type"] == type) return c["fields"];
    }
    throw std::runtime_error("no " + type + " on " + id);
  }

  void SetUp() override {
    ASSERT_TRUE(runtime.loadSceneFile(layersFile()));
    ASSERT_TRUE(runtime.log().lines().empty()) << runtime.log().lines().front();
    started();
  }
  // Loads the fixture after `edit` has changed it.
  void reloadWith(const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json scene = layersScene();
    edit(scene);
    load(scene.dump());
    started();
  }

  layer_show_hide& button(const std::string& name) {
    return *object(name).getComponent<layer_show_hide>();
  }
  layer_manage& manager() { return *object("Layer menu").getComponent<layer_manage>(); }
  layermenu_script& layerMenu() {
    return *object("layerSideMenuInOut").getComponent<layermenu_script>();
  }
  Color colour(const std::string& name) { return object(name).getComponent<Image>()->color; }
  bool param(const std::string& name, const char* p = "back") {
    return object(name).getComponent<Animator>()->getBool(p);
  }
  void click(const std::string& layer) { call(button(layer), "onclick"); }

  static inline const Color kComplete{1.0f};
  static inline const Color kIncomplete{0.0f, 255.0f, 255.0f, 255.0f};

 private:
  // The first frame runs every initialise; no full panel holds the screen afterwards.
  void started() {
    frames(1);
    game().panel_on_screen = false;
    runtime.log().clear();
  }
};

// Replays an example script on its scene and reads back the dumps it wrote.
class ExampleScript : public RuntimeFixture {
 protected:
  void replay(const std::string& example) {
    const auto file = std::filesystem::path(ANATOME_SOURCE_DIR) / "examples" / example /
                      (example + ".script.json");
    std::string error;
    const auto script = readScript(file, error);
    ASSERT_TRUE(script) << error;
    ASSERT_TRUE(runtime.loadSceneFile(script->scene));
    out_ = tempFolder(example + "-script");
    ScriptRunner runner(runtime, 1.0 / 60.0, out_);
    ASSERT_EQ(runner.run(script->steps), "");
    EXPECT_FALSE(logHas("rror")) << "the replay ran into an error";
  }

  // The objects of the dump `name` by object name.
  std::map<std::string, nlohmann::json> dump(const std::string& name) {
    std::ifstream in(out_ / (name + ".json"));
    const nlohmann::json d = nlohmann::json::parse(in);
    std::map<std::string, nlohmann::json> objects;
    for (const nlohmann::json& o : d["objects"]) objects[o["name"]] = o;
    return objects;
  }
  static nlohmann::json fields(const nlohmann::json& object, const std::string& type) {
    for (const nlohmann::json& c : object["components"]) {
      if (c["type"] == type) return c["fields"];
    }
    return nlohmann::json();
  }
  // A part as "A 3" (active, display state code) or "- 3" (inactive).
  static std::string state(const nlohmann::json& part) {
    return std::string(part["activeSelf"] ? "A " : "- ") +
           std::to_string(fields(part, "knowobjects")["knmaterial"].get<int>());
  }

  std::filesystem::path out_;
};

}  // namespace anatome::test
