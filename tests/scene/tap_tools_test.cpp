// The small tap components a scene may attach: the tap-length classifier, the simple
// tint-selection scheme, tap removal, pinch scaling, tap to clear and the swap button.
#include "scene/tap_tools.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/object.h"
#include "platform/text.h"
#include "scene/mainscript.h"
#include "scene/touch_timing.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

// Counts the "Selected" messages its object gets.
class SelectedCounter : public Component {
 public:
  static constexpr const char* kTypeName = "SelectedCounter";
  int count = 0;
  static void describeOps(Ops<SelectedCounter>& ops) {
    // Registered by name so that a message sent to the object can reach the method.
    ops.add("Selected", &SelectedCounter::Selected);
  }
  void Selected() { ++count; }
};

// A main camera looking along +z at two boxes, A left (232, 640) and B right (488, 640).
const std::string kCamera = R"({"id": "cam", "name": "Main Camera", "position": [0, 0, -5],
  "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 5}}]})";
// The name doubles as the id. The components text is spliced into an array as it stands: several
// entries need commas between them, and an empty string gives a box without components.
std::string box(const std::string& name, float x, const std::string& components) {
  return R"({"id": ")" + name + R"(", "name": ")" + name + R"(", "position": [)" +
         std::to_string(x) + R"(, 0, 0], "mesh": {"primitive": "box"},
    "renderer": {"material": "red"}, "collider": {"shape": "mesh"}, "components": [)" +
         components + "]}";
}
// The camera always comes first and is followed by a comma, so the objects text must hold at least
// one object and must not end in a comma.
std::string sceneWith(const std::string& objects) {
  return R"({"materials": [{"id": "red", "name": "Red", "color": [1, 0, 0, 1]}], "objects": [)" +
         kCamera + "," + objects + "]}";
}
std::string textObject(const std::string& name) {
  return R"({"id": ")" + name + R"(", "name": ")" + name +
         R"(", "components": [{"type": "Text"}]})";
}

// The camera's size of 5 is half the view height, so 640 px cover 5 units, or 128 px per unit.
// Boxes at x = -1 and x = 1 therefore lie at 360 - 128 = 232 and 360 + 128 = 488. A change to the
// camera or the box positions has to be carried over here.
constexpr Vec2 kA{232.0f, 640.0f};
constexpr Vec2 kB{488.0f, 640.0f};
constexpr Vec2 kNothing{360.0f, 1100.0f};

class TapToolsTest : public RuntimeFixture {
 protected:
  // Press and release get a frame each, so components see the two phases separately.
  void tap(Vec2 at) {
    runtime.input().touchEvent(TouchPhase::Began, 0, at);
    frames(1);
    runtime.input().touchEvent(TouchPhase::Ended, 0, at);
    frames(1);
  }
  Color colour(const std::string& name) { return object(name).renderer()->material()->color; }
  // Compares whole lines, so counting "B" does not pick up longer lines that merely contain it.
  int count(const std::string& line) {
    const auto& lines = runtime.log().lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

TEST_F(TapToolsTest, TouchTimingReportsLongPressesFromTheirStartOrLastMove) {
  load(sceneWith(R"({"id": "t", "name": "Timer", "components": [{"type": "TOUCHTIMING"}]},)" +
                 textObject("infotext")));
  struct Case {
    const char* what;
    double held;
    double movedAfter;  // < 0: no move
    bool isLong;
  };
  // The moved case is held for 0.7 s in all, longer than the long press, but only about 0.3 s
  // after its move. It stays short because the move restarts the measurement.
  for (const Case c : {Case{"short", 0.3, -1, false}, Case{"long", 0.6, -1, true},
                       Case{"long but moved late", 0.7, 0.4, false}}) {
    SCOPED_TRACE(c.what);
    // The same label serves all three cases; without clearing it, the text of the long press would
    // still be there in the next case.
    object("infotext").getComponent<Text>()->text.clear();
    runtime.input().touchEvent(TouchPhase::Began, 0, kNothing);
    frames(1);
    // Read after the frame that handled the touch, since that is the time the component reports.
    // It is a float because the text is compared digit by digit, and a double can print more
    // digits.
    const auto start = static_cast<float>(runtime.time().time);
    if (c.movedAfter >= 0) {
      frames(static_cast<int>(c.movedAfter * 60));
      runtime.input().touchEvent(TouchPhase::Moved, 0, kNothing + Vec2(5.0f));
      frames(static_cast<int>((c.held - c.movedAfter) * 60));
    } else {
      frames(static_cast<int>(c.held * 60));
    }
    runtime.input().touchEvent(TouchPhase::Ended, 0, kNothing);
    frames(2);
    EXPECT_EQ(object("infotext").getComponent<Text>()->text,
              c.isLong ? fmt::format("long{}", start) : "");
  }
  auto& timer = *object("Timer").getComponent<TOUCHTIMING>();
  timer.getclick("A");
  EXPECT_TRUE(timer.click);
  EXPECT_EQ(timer.selectobjname, "A");
  tap(kNothing);  // a short press passes to the named part, which does nothing, and clears
  EXPECT_FALSE(timer.click);
  EXPECT_FALSE(timer.kstatus);
}

class TintTest : public TapToolsTest {
 protected:
  // The added frame lets the components initialise before a test reads their fields or taps.
  void SetUp() override {
    load(sceneWith(
        R"({"id": "game", "name": "Game", "components": [{"type": "mainscript"}]},)" +
        box("A", -1, R"({"type": "objscript", "fields": {"objscriptOdetail": "About A"}})") + "," +
        box("B", 1, R"({"type": "objscript", "fields": {"objscriptOdetail": "About B"}})") + "," +
        textObject("titalText") + "," + textObject("Textinfo") + "," + textObject("Img_info") +
        "," + textObject("Img_Views")));
    frames(1);
  }
  mainscript& main() { return *object("Game").getComponent<mainscript>(); }
};

TEST_F(TintTest, ATapTintsTheObjectAndTheNextOneGivesItsColourBack) {
  // Colours are compared exactly, so the channels are written as quotients rather than rounded
  // decimals.
  const Color yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
  // The starting name matches neither box, so the first tap on either one is not taken for a
  // repeat.
  EXPECT_EQ(main().mainobjname, "qelto");
  tap(kA);
  EXPECT_EQ(colour("A"), yellow);
  // The backup holds the red from before the tint; the tap on B below writes it back to A.
  EXPECT_EQ(main().Colorbackup, Color(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(main().selctedobj);
  EXPECT_EQ(main().mainobjname, "A");
  EXPECT_EQ(main().mainObdetail, "About A");
  EXPECT_EQ(object("titalText").getComponent<Text>()->text, "A");
  EXPECT_EQ(object("Textinfo").getComponent<Text>()->text, "About A");
  EXPECT_TRUE(logHas("in string cheak  A"));

  tap(kB);
  EXPECT_EQ(colour("A"), Color(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(colour("B"), yellow);
  EXPECT_TRUE(logHas("in color back B"));

  // The tinted object again: its name is in mainobjname, so the press stops there.
  tap(kB);
  // Both presses on B log its name, but only the first gets as far as the "in string cheak" line,
  // which shows where the repeat stops.
  EXPECT_EQ(count("B"), 2);
  EXPECT_EQ(count("in string cheak  B"), 1);
  EXPECT_EQ(colour("B"), yellow);
}

TEST_F(TintTest, WithoutThePanelObjectsAPressIsASceneError) {
  // An inactive object is not found by name, so switching it off has the same effect as leaving it
  // out of the scene.
  object("Img_Views").setActive(false);
  tap(kA);
  EXPECT_TRUE(
      logHas("Scene error in objscript.pointerPressed on \"A\": missing object \"Img_Views\""));
  // The lookup fails before the tint is applied, so the box keeps its colour.
  EXPECT_EQ(colour("A"), Color(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(TintTest, EscapeQuitsAndCopyGobjKeepsItsSceneName) {
  GameObject& copy = scene().createObject("Copy");
  auto& c = copy.addComponent<copyGobj>();
  // Set before the component's first frame, to show that initialising does not overwrite it.
  c.mainobjname = "kept";
  frames(1);
  EXPECT_EQ(c.backupgo, &copy);
  EXPECT_EQ(c.mainobjname, "kept");
  runtime.input().keyEvent("Escape", true);
  frames(1);
  EXPECT_TRUE(runtime.quitRequested());
}

TEST_F(TapToolsTest, NewraycastRemovesWhatATouchLandsOn) {
  load(sceneWith(R"({"id": "r", "name": "Remover", "components": [{"type": "newraycast"}]},)" +
                 box("A", -1, "")));
  auto& counter = object("A").addComponent<SelectedCounter>();
  frames(1);
  tap(kNothing);
  EXPECT_TRUE(object("A").activeSelf());
  tap(kA);
  EXPECT_FALSE(object("A").activeSelf());
  // One tap sends one message, although it spans a press and a release; the earlier tap on empty
  // space sent none.
  EXPECT_EQ(counter.count, 1);
  EXPECT_TRUE(logHas("nameA"));
}

TEST_F(TapToolsTest, AlltouchScalesByThePinch) {
  load(sceneWith(R"({"id": "p", "name": "Pinched", "scale": [2, 2, 2],
    "components": [{"type": "alltouch"}]})"));
  frames(1);
  Input& input = runtime.input();
  // The second finger lands a frame late: no start distance, the scale stays.
  input.touchEvent(TouchPhase::Began, 0, {300, 600});
  frames(1);
  input.touchEvent(TouchPhase::Began, 1, {400, 600});
  frames(1);
  input.touchEvent(TouchPhase::Moved, 1, {450, 600});
  frames(1);
  // The spread from 100 to 150 px would have given a scale of 3 had a start distance been taken.
  EXPECT_EQ(object("Pinched").localScale(), Vec3(2.0f));
  input.touchEvent(TouchPhase::Ended, 0, {300, 600});
  input.touchEvent(TouchPhase::Ended, 1, {450, 600});
  frames(2);
  // Both fingers together, 100 px apart, spread to 150 px.
  input.touchEvent(TouchPhase::Began, 0, {300, 600});
  input.touchEvent(TouchPhase::Began, 1, {400, 600});
  frames(1);
  // Both moves arrive before the same frame, so the distance goes straight from 100 to 425 - 275 =
  // 150 px. The factor is 1.5, and 2 * 1.5 gives the scale of 3.
  input.touchEvent(TouchPhase::Moved, 0, {275, 600});
  input.touchEvent(TouchPhase::Moved, 1, {425, 600});
  frames(1);
  EXPECT_EQ(object("Pinched").localScale(), Vec3(3.0f));
}

TEST_F(TapToolsTest, HideClearsTheColourOfWhatIsPressed) {
  load(sceneWith(box("A", -1, R"({"type": "hide"})")));
  frames(1);
  tap(kA);
  // All four channels become zero, alpha included.
  EXPECT_EQ(colour("A"), Color(0.0f));
  // The colour was changed on the object's own copy of the material, not on the shared one.
  EXPECT_TRUE(object("A").renderer()->hasInstance());
}

TEST_F(TapToolsTest, ChangegameobjSwapsPlaces) {
  // No camera is needed, because the operation is invoked directly instead of through a tap. The
  // changetothis field refers to the other object by id, not by name.
  load(R"({"objects": [
    {"id": "s", "name": "Swapper", "position": [1, 2, 3],
     "components": [{"type": "changegameobj", "fields": {"changetothis": "t"}}]},
    {"id": "t", "name": "Thing"},
    {"id": "b", "name": "BRAIN_FBX"},
    {"id": "g", "name": "GameObject", "position": [5, 5, 5]}]})");
  frames(1);
  scene().guarded(*object("Swapper").getComponent<changegameobj>(), "change", [&] {
    invokeOperation(*object("Swapper").getComponent<changegameobj>(), "change", {});
  });
  // Thing takes the place of the object carrying the component, and BRAIN_FBX that of the object
  // named GameObject. Neither has a position in the scene text, so both values must come from the
  // operation.
  EXPECT_EQ(object("Thing").position(), Vec3(1, 2, 3));
  EXPECT_EQ(object("BRAIN_FBX").position(), Vec3(5, 5, 5));
}

}  // namespace
}  // namespace anatome::test
