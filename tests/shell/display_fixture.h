// Test support for the display switches, material effects and help screens: the display
// fixture scene (skeleton and animation views, effect objects, the background, labels,
// auto-rotation and help controls, the menus the buttons dismiss) after its first frame.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/graphic.h"
#include "scene/kmain.h"
#include "support/fixture.h"

namespace anatome::test {

class DisplayFixture : public RuntimeFixture {
 protected:
  static std::filesystem::path fixtureFile() {
    return std::filesystem::path(ANATOME_SOURCE_DIR) / "tests/fixtures/display.scene.json";
  }

  void SetUp() override {
    ASSERT_TRUE(runtime.loadSceneFile(fixtureFile()));
    ASSERT_TRUE(runtime.log().lines().empty()) << runtime.log().lines().front();
    frames(1);
    game().panel_on_screen = false;  // the introduction is over: no panel holds the screen
    runtime.log().clear();
  }

  // Calls a bound operation the way a button does: a scene error goes to the log.
  void call(Component& c, const std::string& op) {
    scene().guarded(c, op, [&] { invokeOperation(c, op, {}); });
  }

  template <class T>
  T& on(const std::string& name) {
    T* c = object(name).getComponent<T>();
    if (c == nullptr) throw std::runtime_error(name + " has no " + T::kTypeName);
    return *c;
  }
  kmain& game() { return on<kmain>("Game"); }
  bool active(const std::string& name) { return object(name).activeSelf(); }
  Color tint(const std::string& name) { return on<Image>(name).color; }
  bool param(const std::string& holder, const char* p = "back") {
    return on<Animator>(holder).getBool(p);
  }
  // Opens the pop-up and side menus, so that a test sees them dismissed.
  void openMenus() {
    on<Animator>("popup menu").setBool("back", true);
    on<Animator>("SideMenuInOut").setBool("back", true);
  }
  bool menusClosed() { return !param("popup menu") && !param("SideMenuInOut"); }

  std::vector<std::string> sceneErrors() {
    std::vector<std::string> out;
    for (const std::string& line : runtime.log().lines())
      if (line.starts_with("Scene error")) out.push_back(line);
    return out;
  }
};

// Byte-like tints the code builds without dividing by 255.
inline const Color kCyanTint(0.0f, 255.0f, 255.0f, 255.0f);
inline const Color kLabelTint(0.0f, 150.0f, 255.0f, 255.0f);
inline const Color kWhite(1.0f);

}  // namespace anatome::test
