// The windowed app end to end under a virtual X server: it opens a window, renders, takes a
// scripted click on a button and closes. Skips where xvfb-run is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/frame_capture.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

TEST(Window, OpensRendersTakesAClickAndCloses) {
  const char* binary = std::getenv("ANATOME_BINARY");
  if (binary == nullptr) GTEST_SKIP() << "ANATOME_BINARY is not set (ctest sets it)";
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  const auto folder = tempFolder("window");
  std::ofstream(folder / "scene.json") << R"({"objects": [
    {"id": "cam", "name": "Camera", "components": [
      {"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
    {"id": "stand", "name": "Stand", "components": [
      {"type": "Turntable", "fields": {"spinning": true}}]},
    {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
    {"id": "button", "name": "Toggle", "parent": "canvas",
     "components": [{"type": "RectTransform", "fields": {"sizeDelta": [300, 200]}},
                    {"type": "Image", "fields": {"color": [0, 1, 0, 1]}}, {"type": "Button"}],
     "bindings": [{"event": "click", "target": "stand", "component": "Turntable",
                   "op": "toggle"}]}]})";
  std::ofstream(folder / "script.json") << R"({"scene": "scene.json", "steps": [
    {"frames": 2}, {"click": "Toggle"}, {"frames": 1}, {"screenshot": "window.png"}]})";
  // Under AddressSanitizer the leak check of the windowed process reports libdbus's own
  // state, which SDL 2.26's X11 video sets up and has no call to free at quit; the app's
  // own leaks are checked by the headless and unit runs.
  const std::string noLeakCheck = "ASAN_OPTIONS=detect_leaks=0 ";
  const std::string command = noLeakCheck + "xvfb-run -a -s '-screen 0 1600x1000x24' " +
                              std::string(binary) + " --quiet --frames 2 --script " +
                              (folder / "script.json").string() + " --out " + folder.string() +
                              " --dump " + (folder / "dump.json").string() + " > " +
                              (folder / "stderr.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << std::ifstream(folder / "stderr.txt").rdbuf();

  std::string error;
  const std::optional<Image8> shot = readPng(folder / "window.png", error);
  ASSERT_TRUE(shot) << error << "\n" << std::ifstream(folder / "stderr.txt").rdbuf();
  // The window's drawable: a window, not the 720x1280 headless frame.
  EXPECT_EQ(shot->width, 1280);
  EXPECT_EQ(shot->height, 720);
  const uint8_t* centre = shot->pixel(640, 360);
  EXPECT_GT(centre[1], 150) << "the button";
  EXPECT_LT(shot->pixel(10, 10)[1], 20) << "the background";

  const nlohmann::json dump = nlohmann::json::parse(std::ifstream(folder / "dump.json"));
  bool spinning = true;
  for (const auto& o : dump["objects"]) {
    if (o["name"] == "Stand") spinning = o["components"][0]["fields"]["spinning"].get<bool>();
  }
  EXPECT_FALSE(spinning) << "the click toggled the turntable";
}

}  // namespace
}  // namespace anatome::test
