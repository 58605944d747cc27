// The gesture manager: the pan speed it derives from the zoom level, and how it resolves
// touches that the part tap tests do not reach (canceled touches, drags over empty space,
// the cavity model's routing, the vertebra panel). Taps run through the input layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "camera/camera_fixture.h"
#include "camera/touchman.h"
#include "platform/object.h"
#include "scene/kmain.h"
#include "scene/knowobjects.h"

namespace anatome::test {
namespace {

class Gestures : public CameraFixture {
 protected:
  // The anatomy fixture scene: twelve parts, "Game", the rig with both camera components.
  static json partsScene() {
    std::ifstream in(std::filesystem::path(ANATOME_SOURCE_DIR) / "tests/fixtures/parts.scene.json");
    return json::parse(in);
  }

  touchman& gestures() { return *rig().getComponent<touchman>(); }
  kmain& selection() { return *object("Game").getComponent<kmain>(); }
  Vec2 screenOf(const std::string& name) {
    const Vec3 p = mainCamera().worldToScreenPoint(object(name).worldBounds().center());
    return {p.x, p.y};
  }
  void tap(Vec2 at) {
    touch(TouchPhase::Began, 0, at);
    frames(1);
    lift(0, at);
  }
  void settle() { frames(40); }  // past the 0.5 s double-tap window

  // Left of the parts, clear of the information panel and the command bar.
  static constexpr Vec2 kEmpty{90.0f, 640.0f};
};

TEST_F(Gestures, TwoFingersSetThePanSpeedFromTheZoomLevel) {
  struct Case {
    float size;
    float panSpeed;
  };
  const Case cases[] = {{18.0f, 0.1f}, {9.0f, 0.1f},  {8.99f, 0.08f}, {6.01f, 0.08f},
                        {6.0f, 0.05f}, {3.0f, 0.05f}, {2.9f, 0.02f},  {0.7f, 0.02f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    json scene = rigScene(json::object(), c.size);
    scene["objects"][1]["components"].push_back(componentOf("touchman"));
    start(scene);
    touch(TouchPhase::Began, 0, {300, 600});
    frames(1);
    EXPECT_FLOAT_EQ(orbit().panSpeed, 1.0f);  // one finger leaves it alone
    touch(TouchPhase::Began, 1, {400, 600});
    frames(1);
    EXPECT_FLOAT_EQ(orbit().panSpeed, c.panSpeed);
  }
}

TEST_F(Gestures, ACanceledTouchOnAPartLeavesNothingForTheNextTap) {
  start(partsScene());
  touch(TouchPhase::Began, 0, screenOf("Heart"));
  frames(1);
  ASSERT_TRUE(gestures().objclickcalltoknow);
  touch(TouchPhase::Canceled, 0, screenOf("Heart"));
  frames(1);
  settle();
  tap(kEmpty);
  EXPECT_FALSE(selection().selectedobj);
  EXPECT_EQ(selection().objectname, "");
  // The next tap on a part is a tap like any other.
  settle();
  tap(screenOf("Skull"));
  EXPECT_EQ(selection().objectname, "Skull");
}

TEST_F(Gestures, ATapWhosePartFailsStillEndsTheGesture) {
  start(partsScene());
  object("Heart").getComponent<knowobjects>()->dr_game = nullptr;
  tap(screenOf("Heart"));
  EXPECT_TRUE(logHas("Scene error"));
  EXPECT_FALSE(gestures().objclickcalltoknow);
  settle();
  tap(screenOf("Skull"));
  EXPECT_EQ(selection().objectname, "Skull");
}

TEST_F(Gestures, ADragOverEmptySpaceKeepsTheSelection) {
  start(partsScene());
  tap(screenOf("Heart"));
  settle();
  ASSERT_TRUE(selection().selectedobj);
  dragOneFinger(kEmpty, {0, 15}, 4);
  lift(0, kEmpty + Vec2(0, 60));
  settle();
  EXPECT_TRUE(selection().selectedobj);
  EXPECT_EQ(selection().objectname, "Heart");
  // The flags of the drag are gone: the next tap on empty space drops the selection.
  tap(kEmpty);
  EXPECT_FALSE(selection().selectedobj);
}

TEST_F(Gestures, DroppingTheSelectionHidesTheVertebraPanel) {
  json scene = partsScene();
  addObject(scene, sceneObject("vpanel", "vartibrapan"));
  start(scene);
  tap(kEmpty);  // nothing selected: the panel stays
  EXPECT_TRUE(object("vartibrapan").activeSelf());
  tap(screenOf("Heart"));
  settle();
  tap(kEmpty);
  EXPECT_FALSE(selection().selectedobj);
  EXPECT_FALSE(object("vartibrapan").activeSelf());
}

TEST_F(Gestures, WhileTheCavityModelIsShownPartRecordsGetNoTaps) {
  json scene = partsScene();
  addObject(scene, sceneObject("cavity", "CAVITY"));
  start(scene);
  tap(screenOf("Heart"));
  settle();
  ASSERT_EQ(selection().objectname, "Heart");
  gestures().cut = "CAVITY";
  tap(kEmpty);  // the background tap belongs to the cavity model
  EXPECT_EQ(selection().objectname, "Heart");
  settle();
  tap(screenOf("Skull"));
  EXPECT_EQ(selection().objectname, "Heart");
  // Hidden again, the ordinary path returns.
  object("CAVITY").setActive(false);
  settle();
  tap(screenOf("Skull"));
  EXPECT_EQ(selection().objectname, "Skull");
}

TEST_F(Gestures, TheDoubleTapWindowLogsItsTimes) {
  start(partsScene());
  gestures().startdoublezoom();
  EXPECT_TRUE(gestures().dobletapzom);
  frames(31);
  EXPECT_FALSE(gestures().dobletapzom);
  EXPECT_TRUE(logHas("timr"));
}

}  // namespace
}  // namespace anatome::test
