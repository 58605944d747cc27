// Test support for the anatomy model: the parts fixture scene (twelve parts in two groups,
// the selection controller, the camera rig and the information panel), looks of parts, and
// touches driven through the input layer a frame at a time.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/object.h"
#include "platform/text.h"
#include "scene/kmain.h"
#include "scene/knowobjects.h"
#include "support/fixture.h"

namespace anatome::test {

// What a part shows: active flag, collider, material (name, per-object copy or shared),
// display state code and the record's ACTIVE flag.
struct Look {
  bool active = true;
  bool collider = true;
  std::string material;
  bool instance = false;
  int code = 0;
  bool ACTIVE = true;
  bool operator==(const Look&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Look& l) {
  return out << "{active " << l.active << ", collider " << l.collider << ", " << l.material
             << (l.instance ? " (instance)" : " (shared)") << ", code " << l.code << ", ACTIVE "
             << l.ACTIVE << "}";
}

// Looks by material name: shared or per-object.
inline Look shared(const std::string& material, int code = 0, bool active = true,
                   bool collider = true, bool ACTIVE = true) {
  return {active, collider, material, false, code, ACTIVE};
}
inline Look instance(const std::string& material, int code = 0, bool active = true,
                     bool collider = true, bool ACTIVE = true) {
  return {active, collider, material, true, code, ACTIVE};
}

class PartsFixture : public RuntimeFixture {
 protected:
  static std::filesystem::path fixtureFile() {
    return std::filesystem::path(ANATOME_SOURCE_DIR) / "tests/fixtures/parts.scene.json";
  }

  // Loads the fixture and runs its first frame, so every component has initialised.
  void SetUp() override {
    ASSERT_TRUE(runtime.loadSceneFile(fixtureFile()));
    ASSERT_TRUE(runtime.log().lines().empty()) << runtime.log().lines().front();
    frames(1);
  }

  // Calls a bound operation the way a button does: a scene error goes to the log.
  void call(Component& c, const std::string& op, std::vector<Value> args = {}) {
    scene().guarded(c, op, [&] { invokeOperation(c, op, args); });
  }
  void command(const std::string& op) { call(game(), op); }
  void select(const std::string& name) { call(game(), "setobjdetails", {Value(name)}); }

  kmain& game() { return *object("Game").getComponent<kmain>(); }
  knowobjects& record(const std::string& name) { return *object(name).getComponent<knowobjects>(); }
  Text& text(const std::string& name) { return *object(name).getComponent<Text>(); }

  Look look(const std::string& name) {
    GameObject& o = object(name);
    const Material* m = o.renderer()->material();
    return {o.activeSelf(),          o.collider()->enabled,
            m ? m->name : "none",    o.renderer()->hasInstance(),
            record(name).knmaterial, record(name).ACTIVE};
  }

  // Whether a command label shows its applied (true) or plain (false) style.
  bool applied(const std::string& label) {
    const Text& t = text(label);
    if (t.color == game().colorsele && t.font == game().fontsele) return true;
    EXPECT_EQ(t.color, game().colordesele) << label << " has neither style";
    EXPECT_EQ(t.font, game().fontdesele) << label << " has neither style";
    return false;
  }

  Vec2 screenOf(const std::string& name) {
    const Vec3 p = Camera::main(scene())->worldToScreenPoint(object(name).worldBounds().center());
    return {p.x, p.y};
  }

  void touch(TouchPhase phase, Vec2 at, int finger = 0) {
    runtime.input().touchEvent(phase, finger, at);
  }
  // A finger down and up again without moving, a frame each.
  void tap(Vec2 at) {
    touch(TouchPhase::Began, at);
    frames(1);
    touch(TouchPhase::Ended, at);
    frames(1);
  }
  void tapPart(const std::string& name) { tap(screenOf(name)); }
  // A finger that lands at `from`, moves to `to` and lifts there.
  void drag(Vec2 from, Vec2 to) {
    touch(TouchPhase::Began, from);
    frames(1);
    touch(TouchPhase::Moved, to);
    frames(1);
    touch(TouchPhase::Ended, to);
    frames(1);
  }
  void wait(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.999)); }

  // Empty space: left of the parts, between the information panel and the command bar.
  static constexpr Vec2 kEmpty{90.0f, 640.0f};
  // On the information panel at the top, away from any part.
  static constexpr Vec2 kOverPanel{300.0f, 1250.0f};
};

}  // namespace anatome::test
