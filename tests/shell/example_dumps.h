// Test support for the shell's example scripts: replays one through the script runner in
// process and reads back the dumps it wrote, by object name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/script_runner.h"
#include "platform/runtime.h"
#include "support/fixture.h"

namespace anatome::test {

// Replays examples/<name>/<name>.script.json (or `script` inside that folder) into `out`;
// the scene folder is the scene's own, as in the app. Returns the runner's error.
inline std::string replayExample(Runtime& runtime, const std::string& name,
                                 const std::filesystem::path& out, std::string script = "") {
  if (script.empty()) script = name + ".script.json";
  const auto file = std::filesystem::path(ANATOME_SOURCE_DIR) / "examples" / name / script;
  std::string error;
  const auto read = readScript(file, error);
  if (!read) return error;
  runtime.setSceneFolder(read->scene.parent_path());
  if (!runtime.loadSceneFile(read->scene)) return "cannot load " + read->scene.string();
  ScriptRunner runner(runtime, 1.0 / 60.0, out);
  return runner.run(read->steps);
}

// The objects of a dump by name.
inline std::map<std::string, nlohmann::json> dumpObjects(const std::filesystem::path& file) {
  std::ifstream in(file);
  const nlohmann::json d = nlohmann::json::parse(in);
  std::map<std::string, nlohmann::json> objects;
  for (const nlohmann::json& o : d["objects"]) objects[o["name"]] = o;
  return objects;
}

// The fields of the first component of `type` on a dumped object; null when absent.
inline nlohmann::json dumpedFields(const nlohmann::json& object, const std::string& type) {
  for (const nlohmann::json& c : object["components"]) {
    if (c["type"] == type) return c["fields"];
  }
  return nlohmann::json();
}

}  // namespace anatome::test
