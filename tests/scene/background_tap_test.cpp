// The background double tap: short touches are classified 0.3 s after they end, and a
// double tap over a collider drops the selection.
#include <gtest/gtest.h>

#include <algorithm>

#include "camera/touchman.h"
#include "scene/bgtouchdeselect.h"
#include "scene/parts_fixture.h"

namespace anatome::test {
namespace {

class BackgroundTapTest : public PartsFixture {
 protected:
  void SetUp() override {
    PartsFixture::SetUp();
    // The gesture manager's own background tap would drop the selection first; these
    // tests watch the double-tap classifier alone.
    object("CameraSystem").getComponent<touchman>()->setEnabled(false);
    // This box gives a tap something to hit that is not a part. It spans 10 units either way from
    // its centre and sits from z = 2.5 to 3.5.
    GameObject& backdrop = scene().createObject("Backdrop");
    backdrop.setPosition({0.0f, 0.0f, 3.0f});
    backdrop.addCollider(ColliderShape::Box).size = {20.0f, 20.0f, 1.0f};
    // The component reports scene errors under its object's name, so the last test expects
    // "ModelView" in the message.
    scene().createObject("ModelView").addComponent<bgtouchdeselect>();
    frames(1);
    select("Heart");
    // Setup may log lines of its own; clearing them lets the tests compare the whole log.
    runtime.log().clear();
  }

  int count(const std::string& line) {
    const auto& lines = runtime.log().lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  // The two taps follow each other without a wait, so they count as a pair. The half second
  // afterwards outlasts the 0.3 s delay before the touches are classified.
  void doubleTap(Vec2 at) {
    tap(at);
    tap(at);
    wait(0.5);
  }

  // On the backdrop, away from every part.
  static constexpr Vec2 kBackdrop{600.0f, 640.0f};
};

TEST_F(BackgroundTapTest, ASingleTapOnlyLogs) {
  tap(kBackdrop);
  wait(0.4);
  // Comparing the complete log also proves that the tap was classified once and as nothing else.
  EXPECT_EQ(runtime.log().lines(), std::vector<std::string>{"Single"});
  EXPECT_TRUE(game().selectedobj);
}

TEST_F(BackgroundTapTest, ATouchHeldTooLongIsNoTap) {
  touch(TouchPhase::Began, kBackdrop);
  // A touch of 0.2 s is already too long. The wait after the release gives a classification time
  // to run, so the empty log means there was none.
  wait(0.2);
  touch(TouchPhase::Ended, kBackdrop);
  wait(0.5);
  EXPECT_TRUE(runtime.log().lines().empty());
}

TEST_F(BackgroundTapTest, ADoubleTapOverAColliderDeselects) {
  doubleTap(kBackdrop);
  // A pair leaves a single line: the first tap must not be reported as "Single" as well.
  EXPECT_EQ(runtime.log().lines(), std::vector<std::string>{"Double"});
  EXPECT_FALSE(game().selectedobj);
  EXPECT_EQ(game().objectname, "");
  EXPECT_EQ(look("Heart"), instance("Heart"));
  EXPECT_EQ(text("Objectname").text, "Select an object");
  EXPECT_EQ(text("Content").text, "Select an object for more information");
}

TEST_F(BackgroundTapTest, AnXrayedPartStaysShownThrough) {
  command("fadeobj");
  // The X-ray command clears the selected name, so the part is selected again before the double
  // tap has something to drop.
  select("Heart");
  doubleTap(kBackdrop);
  EXPECT_FALSE(game().selectedobj);
  EXPECT_EQ(look("Heart"), shared("Heart X-ray", 1));
}

TEST_F(BackgroundTapTest, ADoubleTapThatFindsNothingToDropOnlyLogs) {
  struct Case {
    const char* what;
    Vec2 at;
    bool selected;
  };
  for (const Case c : {Case{"no collider", kEmpty, true}, Case{"over the panel", kOverPanel, true},
                       Case{"nothing selected", kBackdrop, false}}) {
    SCOPED_TRACE(c.what);
    // The box is switched off for the first case, so that kEmpty really has no collider behind it.
    object("Backdrop").collider()->enabled = c.at != kEmpty;
    // Just the flag is changed here. The name and the highlight stay from SetUp, which is why the
    // part still looks selected in the third case too.
    game().selectedobj = c.selected;
    runtime.log().clear();
    doubleTap(c.at);
    EXPECT_EQ(runtime.log().lines(), std::vector<std::string>{"Double"});
    EXPECT_EQ(look("Heart"), instance("Selected"));
    EXPECT_EQ(game().selectedobj, c.selected);
    // Adds to the wait in doubleTap, so that the taps of one case are not counted together with
    // those of the next.
    wait(0.5);
  }
}

TEST_F(BackgroundTapTest, ALateSecondTapIsClassifiedByItsOwnTapCount) {
  tap(kBackdrop);
  // 0.35 s lies between the classification at 0.3 s and the end of the platform's 0.4 s tap
  // window. The same pair of taps therefore logs "Single" first and "Double" later.
  wait(0.35);  // the first tap's classification has run by now
  EXPECT_EQ(count("Single"), 1);
  tap(kBackdrop);  // still within the platform's 0.4 s: tap count 2
  wait(0.4);
  EXPECT_EQ(count("Double"), 1);
  EXPECT_FALSE(game().selectedobj);
}

TEST_F(BackgroundTapTest, ASelectedNameThatMatchesNoObjectIsASceneError) {
  // The flag stays true while the name leads nowhere. The lookup fails before the selection is
  // dropped, so the flag must still be set afterwards.
  game().objectname = "Ghost";
  doubleTap(kBackdrop);
  EXPECT_TRUE(
      logHas("Scene error in bgtouchdeselect.sequence singleOrDouble on \"ModelView\": "
             "missing object \"Ghost\""));
  EXPECT_TRUE(game().selectedobj);
}

}  // namespace
}  // namespace anatome::test
