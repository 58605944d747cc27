// Taps on parts end to end through the input layer: the press on the part, the release
// that the gesture manager resolves, double taps, drags, taps on empty space and on the
// interface, and the part record's select/deselect.
#include <gtest/gtest.h>

#include "camera/smooth_orbit_viewchanger.h"
#include "camera/touchman.h"
#include "platform/animator.h"
#include "platform/rect_transform.h"
#include "scene/parts_fixture.h"

namespace anatome::test {
namespace {

class PartTapTest : public PartsFixture {
 protected:
  touchman& gestures() { return *object("CameraSystem").getComponent<touchman>(); }
  // The Animator flag that moves with the selection: it is true after a part is selected and false
  // once it is deselected.
  bool back(const std::string& control) {
    return object(control).getComponent<Animator>()->getBool("back");
  }
  bool gliding(const std::string& part) {
    return object(part).getComponent<SmoothOrbitViewchanger>()->moving;
  }
  // Selects `part` by a tap and lets the double-tap window close.
  void tapAndSettle(const std::string& part) {
    // The window lasts half a second from the press, so 0.6 s makes the next tap count as a new
    // one and not as the second of a pair.
    tapPart(part);
    wait(0.6);
  }
};

TEST_F(PartTapTest, APartIsSelectedWhenTheFingerLifts) {
  const Vec2 heart = screenOf("Heart");
  touch(TouchPhase::Began, heart);
  // A frame between the two phases lets the press be handled by itself, so the test can look at
  // the state before the release.
  frames(1);
  EXPECT_FALSE(game().selectedobj);
  // The press opens the double-tap window and notes which part was hit; the selection itself waits
  // for the release.
  EXPECT_TRUE(gestures().dobletapzom);
  EXPECT_EQ(gestures().objectname, "Heart");
  EXPECT_TRUE(gestures().objclickcalltoknow);
  touch(TouchPhase::Ended, heart);
  frames(1);
  EXPECT_TRUE(game().selectedobj);
  EXPECT_EQ(game().objectname, "Heart");
  EXPECT_EQ(look("Heart"), instance("Selected"));
  EXPECT_EQ(text("Objectname").text, "Heart");
  EXPECT_EQ(text("Parentname").text, "Muscle System");
  EXPECT_EQ(text("Parentname").color, Color(1.0f));
  EXPECT_TRUE(back("INFOHI"));
  EXPECT_TRUE(back("parent"));
  // The double-tap window closes half a second after the press.
  wait(0.5);
  EXPECT_FALSE(gestures().dobletapzom);
}

TEST_F(PartTapTest, ADragNeverSelects) {
  drag(screenOf("Heart"), screenOf("Heart") + Vec2(60.0f, 0.0f));
  wait(0.6);
  EXPECT_FALSE(game().selectedobj);
  // `shared` here, against `instance` after a selection: the part still has its original material
  // and was not even briefly highlighted and restored.
  EXPECT_EQ(look("Heart"), shared("Heart"));
}

TEST_F(PartTapTest, ASecondPressOnTheSelectedPartGlidesToIt) {
  // No wait follows, so the window is still open when the finger comes down again.
  tapPart("Heart");
  EXPECT_TRUE(game().selectedobj);
  touch(TouchPhase::Began, screenOf("Heart"));
  frames(1);
  // The glide begins with the second press, before that finger lifts.
  EXPECT_TRUE(game().smothzoom);
  EXPECT_TRUE(gliding("Heart"));
  touch(TouchPhase::Ended, screenOf("Heart"));
  frames(1);
  // Long enough for the glide to end, after which the camera's target must rest on the part.
  wait(1.2);
  EXPECT_FALSE(game().smothzoom);
  EXPECT_LT(
      glm::distance(object("transform_skeletontarget").position(), object("Heart").position()),
      0.01f);
  // The second release fell in the window: the selection stays.
  EXPECT_TRUE(game().selectedobj);
  EXPECT_EQ(game().objectname, "Heart");
}

TEST_F(PartTapTest, ADoubleTapOnTheSelectedPartDeselectsItAndDoesNotGlide) {
  tapAndSettle("Heart");
  // The first tap comes after the window has closed and deselects the part. The second falls into
  // the window that the first one opened, so it neither selects the part again nor starts a glide.
  tapPart("Heart");
  tapPart("Heart");
  EXPECT_FALSE(game().selectedobj);
  EXPECT_FALSE(game().smothzoom);
}

TEST_F(PartTapTest, ATapOnAnotherPartInsideTheWindowIsIgnored) {
  tapPart("Heart");
  tapPart("Skull");
  EXPECT_EQ(game().objectname, "Heart");
  EXPECT_EQ(look("Skull"), instance("Bone"));  // restored as Brain entry 0, not selected
  wait(0.6);
  tapPart("Skull");
  EXPECT_EQ(game().objectname, "Skull");
  // Selecting another part also gives the earlier one its own look back, without a separate
  // deselection.
  EXPECT_EQ(look("Heart"), instance("Heart"));
}

TEST_F(PartTapTest, ATapOnTheSelectedPartDeselectsIt) {
  tapAndSettle("Heart");
  tapPart("Heart");
  EXPECT_FALSE(game().selectedobj);
  EXPECT_EQ(game().objectname, "");
  EXPECT_EQ(look("Heart"), instance("Heart"));
  EXPECT_EQ(text("Content").text, defaultDescriptionText());
  EXPECT_EQ(text("Objectname").text, "Heart");  // the title stays
  EXPECT_FALSE(back("INFOHI"));
  EXPECT_FALSE(back("parent"));
}

TEST_F(PartTapTest, AnXrayedPartIsSelectedAfreshAndKeepsItsXrayWhenDeselected) {
  tapAndSettle("Heart");
  command("fadeobj");
  tapAndSettle("Heart");  // the X-ray cleared the name: a new selection, not a deselection
  EXPECT_TRUE(game().selectedobj);
  // The highlight replaces the X-ray material while code 1 stays on the record, and that code lets
  // the deselection below bring the X-ray back.
  EXPECT_EQ(look("Heart"), instance("Selected", 1));
  tapPart("Heart");
  EXPECT_FALSE(game().selectedobj);
  EXPECT_EQ(look("Heart"), shared("Heart X-ray", 1));
}

TEST_F(PartTapTest, ATapOnEmptySpaceDropsTheSelectionOutsideTheWindow) {
  tapPart("Heart");
  tap(kEmpty);  // inside the window: kept
  EXPECT_TRUE(game().selectedobj);
  wait(0.6);
  tap(kEmpty);
  // The same tap was ignored a moment ago; the difference is the 0.6 s that let the window close.
  EXPECT_FALSE(game().selectedobj);
  EXPECT_EQ(look("Heart"), instance("Heart"));
  EXPECT_EQ(text("Content").text, defaultDescriptionText());
}

TEST_F(PartTapTest, ATouchThatBeganOverTheInterfaceChangesNothing) {
  tapAndSettle("Heart");
  // The second round lifts the finger over empty space, where a full tap would drop the selection.
  // Where the touch began decides, not where it ended.
  for (Vec2 end : {kOverPanel, kEmpty}) {
    touch(TouchPhase::Began, kOverPanel);
    frames(1);
    touch(TouchPhase::Ended, end);
    frames(1);
    wait(0.6);
    EXPECT_TRUE(game().selectedobj);
    EXPECT_EQ(look("Heart"), instance("Selected"));
  }
  // A part under an interface element cannot be pressed either.
  object("InfoPanel").getComponent<RectTransform>()->anchoredPosition = {0.0f, 860.0f};
  // The panel has been moved over the part, so the press must not even open the double-tap window.
  tapPart("Skull");
  EXPECT_FALSE(gestures().dobletapzom);
  EXPECT_EQ(game().objectname, "Heart");
}

TEST_F(PartTapTest, PressesDuringAGlideAreIgnored) {
  // Starts a glide through the record's operation, without a touch, so the gesture manager's own
  // state is still untouched.
  call(record("Skull"), "search_calltoSmoth");
  // Without a glide under way the press below would be an ordinary one, so the test stops here if
  // none has started.
  ASSERT_TRUE(game().smothzoom);
  touch(TouchPhase::Began, screenOf("Heart"));
  frames(1);
  EXPECT_FALSE(gestures().dobletapzom);
  EXPECT_FALSE(gestures().objclickcalltoknow);
  touch(TouchPhase::Ended, screenOf("Heart"));
  frames(1);
  // The release selects nothing either, since the press left no part for it to resolve.
  EXPECT_FALSE(game().selectedobj);
}

TEST_F(PartTapTest, InDrawingModeATapOnlyDrivesTheControls) {
  // Drawing mode is recognised by an active object of this name in the scene; an empty one is
  // enough.
  scene().createObject("drawingpanel");
  tapPart("Heart");
  EXPECT_FALSE(game().selectedobj);
  EXPECT_EQ(look("Heart"), shared("Heart"));
  EXPECT_TRUE(back("INFOHI"));
  EXPECT_TRUE(back("parent"));
}

TEST_F(PartTapTest, BackclickOnAHiddenPartChangesNoSelection) {
  // The code is set directly, without the hide command, so the object stays active and the record
  // can still be called.
  record("Heart").knmaterial = kCodeHidden;
  // Calls the record's operation without a touch. The controls still move, but a part with the
  // hidden code is not selected.
  call(record("Heart"), "backclick");
  EXPECT_FALSE(game().selectedobj);
  EXPECT_TRUE(back("INFOHI"));
  EXPECT_TRUE(runtime.log().lines().empty());
}

TEST_F(PartTapTest, CommandButtonsActOnTheTappedPart) {
  tapAndSettle("Heart");
  tap(layoutRectOf(object("Hide")).center());
  EXPECT_EQ(look("Heart"), shared("Hidden", 3, false, false, false));
  EXPECT_TRUE(applied("Hide"));
  // The same button undoes the hiding. The part returns with its shared material and not the
  // highlight, although the selection flag is still set.
  tap(layoutRectOf(object("Hide")).center());
  EXPECT_EQ(look("Heart"), shared("Heart"));
  // A press on a button is no background tap: the selection stays.
  wait(0.6);
  EXPECT_TRUE(game().selectedobj);
}

TEST_F(PartTapTest, TheUiOverTestAnswersForThePointer) {
  // Sent straight to the input layer as finger 0, so that the finger can stay down and be moved
  // between the two questions.
  runtime.input().touchEvent(TouchPhase::Began, 0, kOverPanel);
  frames(1);
  // Asked by operation name here and by a direct call below, which covers both ways of reaching
  // it.
  EXPECT_TRUE(invokeOperation(record("Heart"), "IsPointerOverUIObject", {}).asBool());
  runtime.input().touchEvent(TouchPhase::Moved, 0, kEmpty);
  frames(1);
  // The answer follows the finger's present position: the touch that began over the panel no
  // longer counts as over it.
  EXPECT_FALSE(record("Heart").IsPointerOverUIObject());
}

}  // namespace
}  // namespace anatome::test
