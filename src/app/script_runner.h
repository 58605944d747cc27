// Replays an automation script (docs/automation.md) against a runtime at a fixed time
// step: frames, waits, touches, mouse, keys, calls of bound operations and dumps.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/math.h"

namespace anatome {

class Runtime;
class GameObject;
class Camera;
struct Bounds;

struct ScriptFile {
  std::filesystem::path file;
  std::filesystem::path scene;  // empty when the script names none
  nlohmann::json steps = nlohmann::json::array();
};

// Reads a script: a JSON array of steps, or {"scene": ..., "steps": [...]}.
std::optional<ScriptFile> readScript(const std::filesystem::path& file, std::string& error);

class ScriptRunner {
 public:
  // Relative paths of dump and screenshot steps resolve against `outFolder`.
  ScriptRunner(Runtime& runtime, double dt, std::filesystem::path outFolder);

  // Runs every step in order; returns "" or a message naming the failing step.
  std::string run(const nlohmann::json& steps);
  void advance(int frames);

 private:
  void runStep(const nlohmann::json& step);
  void touchStep(const nlohmann::json& step);
  void mouseStep(const nlohmann::json& step);
  void keyStep(const nlohmann::json& step);
  void callStep(const nlohmann::json& step);
  void typeStep(const nlohmann::json& step);
  // Writes the current frame as a PNG; fails without a renderer.
  void screenshotStep(const nlohmann::json& step);
  GameObject& namedObject(const std::string& name) const;
  // Where a tap on `name` lands: its rectangle's centre, or where the scene object shows
  // from the main camera (its bounds' centre unless something covers it there).
  Vec2 screenPointOf(const std::string& name, bool widget) const;
  Vec2 visiblePointOf(GameObject& object, const Camera& camera, const Bounds& bounds,
                      Vec2 centre) const;
  void tapAt(Vec2 point);
  std::filesystem::path outPath(const nlohmann::json& value) const;

  Runtime& runtime_;
  double dt_;
  std::filesystem::path outFolder_;
};

}  // namespace anatome
