// The help screens: opening and closing through the help button and the close controls,
// the selection controller's panel_on_screen held while help is open, the menus dismissed
// on every press, and the help picture following the background.
#include "shell/help.h"

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/rect_transform.h"
#include "shell/display_fixture.h"
#include "shell/display_modes.h"

namespace anatome::test {
namespace {

// What help shows: open (clicked false), the panel, the home group G, panel_on_screen.
struct HelpState {
  bool open, panel, G, panelOnScreen;
  // Lets one EXPECT_EQ compare all four flags, so a test cannot forget the one that went wrong.
  bool operator==(const HelpState&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HelpState; without it a failure would print raw bytes instead of named flags.
void PrintTo(const HelpState& s, std::ostream* out) {
  *out << "{open " << s.open << ", panel " << s.panel << ", G " << s.G << ", panel_on_screen "
       << s.panelOnScreen << "}";
}

// The two states differ in all four flags: opening hides the home group while it shows the panel
// and takes panel_on_screen.
constexpr HelpState kClosed{false, false, true, false};
constexpr HelpState kOpen{true, true, false, true};

class HelpTest : public DisplayFixture {
 protected:
  helpscript& help() { return on<helpscript>("Game"); }
  helpimgauto& picture() { return on<helpimgauto>("HelpPicture"); }
  const std::string& sprite() { return on<Image>("HelpPicture").sprite; }

  // `clicked` runs the other way round: it is true while help is closed, hence the negation.
  HelpState state() {
    return {!help().clicked, active("helppanel"), active("Toolbar"), game().panel_on_screen};
  }
};

TEST_F(HelpTest, TheHelpButtonOpensAndClosesHelpAndDismissesTheMenusEachTime) {
  EXPECT_EQ(state(), kClosed);
  openMenus();
  help().click_();
  EXPECT_EQ(state(), kOpen);
  EXPECT_EQ(tint("HelpButton"), help().sel);
  EXPECT_TRUE(menusClosed());

  // The menus are opened again so that the closing press has something to dismiss too.
  openMenus();
  help().click_();
  EXPECT_EQ(state(), kClosed);
  EXPECT_EQ(tint("HelpButton"), help().c);
  EXPECT_TRUE(menusClosed());
}

TEST_F(HelpTest, HelpStaysClosedWhileAnotherPanelHoldsTheScreenButTheMenusStillClose) {
  game().panel_on_screen = true;  // drawing mode, for instance
  openMenus();
  help().click_();
  // Still true, meaning that help counts as closed and the next press will try to open it rather
  // than close it.
  EXPECT_TRUE(help().clicked);
  EXPECT_FALSE(active("helppanel"));
  EXPECT_TRUE(active("Toolbar"));
  EXPECT_TRUE(game().panel_on_screen) << "still the other panel's";
  EXPECT_TRUE(menusClosed());
}

TEST_F(HelpTest, ClosingGivesPanelOnScreenBackEvenWhenSetAgainMeanwhile) {
  help().click_();
  // Clearing and setting the flag again stands for another script writing it while help is open.
  // Closing must clear it regardless of who wrote it last.
  game().panel_on_screen = false;
  game().panel_on_screen = true;
  help().click_();
  EXPECT_EQ(state(), kClosed);
}

TEST_F(HelpTest, TheCloseControlClosesHelpAndTintsTheNextOpeningCyan) {
  help().click_();
  // Kept and checked against cyan first; otherwise the last line could pass without the close
  // control having changed anything.
  const Color firstOpen = tint("HelpButton");
  ASSERT_NE(firstOpen, kCyanTint);
  help().touchexit();
  EXPECT_EQ(state(), kClosed);
  EXPECT_EQ(tint("HelpButton"), help().c);
  help().click_();
  EXPECT_EQ(tint("HelpButton"), kCyanTint);
}

TEST_F(HelpTest, ThePictureFollowsTheBackgroundOnTheNextFrame) {
  help().click_();
  frames(1);
  EXPECT_EQ(sprite(), picture().sprWhite) << "the light picture on the dark background";
  on<background>("BackgroundButton").hidek();
  // No frame has run since the background switched, so the picture still shows the old sprite: it
  // catches up in its own frame update and is not told by the button.
  EXPECT_EQ(sprite(), picture().sprWhite) << "not before the next frame";
  frames(1);
  EXPECT_EQ(sprite(), picture().sprBlack);
  on<background>("BackgroundButton").hidek();
  frames(1);
  EXPECT_EQ(sprite(), picture().sprWhite);
}

TEST_F(HelpTest, ThePicturesCloseControlClosesHelpAndStaysHiddenAfter) {
  help().click_();
  frames(1);
  picture().exit();
  EXPECT_EQ(state(), kClosed);
  EXPECT_FALSE(active("HelpPicture"));
  help().click_();
  frames(1);
  EXPECT_TRUE(active("helppanel"));
  EXPECT_FALSE(active("HelpPicture")) << "until the scene shows it again";
}

// End to end: the buttons through the interface's event system.
TEST_F(HelpTest, TheButtonsWorkThroughTheInterface) {
  // Taps the centre of a widget, with press and release in separate frames. The point is computed
  // once, so the release lands where the press did even if the press changes the layout.
  const auto click = [&](const std::string& name) {
    const RectTransform& r = on<RectTransform>(name);
    const Vec2 at = r.rect().center();
    runtime.input().touchEvent(TouchPhase::Began, 0, at);
    frames(1);
    runtime.input().touchEvent(TouchPhase::Ended, 0, at);
    frames(1);
  };
  click("HelpButton");
  EXPECT_EQ(state(), kOpen);
  click("HelpClose");
  EXPECT_EQ(state(), kClosed);
  // The cyan tint is what touchexit leaves behind, so it shows that the close control was used and
  // not a second press of the help button.
  EXPECT_EQ(help().sel, kCyanTint);
  EXPECT_TRUE(sceneErrors().empty());
}

TEST_F(HelpTest, WithoutTheSelectionControllerHelpIsASceneErrorAndStaysClosed) {
  // The selection controller is looked up by the name "Game", and switching the object off makes
  // that lookup fail. helpscript sits on the same object but can still be called directly.
  object("Game").setActive(false);
  call(help(), "click_");
  EXPECT_TRUE(help().clicked);
  EXPECT_FALSE(active("helppanel"));
  ASSERT_EQ(sceneErrors().size(), 1u);
  EXPECT_NE(sceneErrors()[0].find("\"Game\""), std::string::npos) << sceneErrors()[0];
}

}  // namespace
}  // namespace anatome::test
