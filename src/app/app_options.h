// The command line of `anatome` and the run it describes.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace anatome {

struct AppOptions {
  std::filesystem::path scene;  // empty: the script's scene or the default scene
  bool headless = false;
  bool noRender = false;
  std::filesystem::path script;
  std::filesystem::path dump;
  std::filesystem::path stats;  // empty: no stats file
  std::filesystem::path outFolder = ".";
  std::filesystem::path dataFolder;  // empty: the user's data folder
  int frames = -1;                   // -1: until the script ends (headless) or quit (window)
  double dt = 1.0 / 60.0;
  bool quiet = false;
  int width = 720;  // headless screen size in pixels
  int height = 1280;
  // When the program started: the origin of the stats' first_interactive_ms.
  std::chrono::steady_clock::time_point startTime = std::chrono::steady_clock::now();
};

// Parses "WxH" (for example "1280x720"); false when it is not two whole numbers from 1
// to 16384.
bool parseSize(const std::string& text, int& width, int& height);

// Runs the application; returns the process exit code.
int runApp(const AppOptions& options);

// The folder for settings and screenshots when none is given.
std::filesystem::path defaultDataFolder();

}  // namespace anatome
