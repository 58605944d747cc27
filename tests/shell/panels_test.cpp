// The side menu and the information panel: their slide animators, the orbit camera's
// controls kept in step, closing by taps on parts and on empty space, the menu dismissal,
// the canvas-level panel switches and the description box that grows with its text.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/canvas.h"
#include "platform/graphic.h"
#include "platform/rect_transform.h"
#include "platform/text.h"
#include "scene/parts_fixture.h"
#include "support/scene_json.h"
#include "shell/animation_scr.h"
#include "shell/info_panel.h"
#include "shell/side_menu.h"

namespace anatome::test {
namespace {

using nlohmann::json;

// A widget rectangle in the bottom-left corner, away from every tap of these tests.
json cornerRect() {
  return component("RectTransform", {{"anchorMin", {0, 0}},
                                     {"anchorMax", {0, 0}},
                                     {"pivot", {0, 0}},
                                     {"anchoredPosition", {0, 0}},
                                     {"sizeDelta", {10, 10}}});
}

// A canvas child with exactly the components given; unlike the rectangle of cornerRect, nothing is
// added. Inside the test classes the name object means the fixture's lookup by name, which hides
// this function, so it serves panelsScene alone.
json object(const std::string& id, const std::string& name, std::vector<json> components) {
  return {{"id", id}, {"name", name}, {"parent", "canvas"}, {"components", components}};
}

// The parts scene with the shell's panels: the side menu on "SideMenuInOut" sliding through
// the animator of "ViewsSlide", the information panel controller on "Img_info" sliding
// "infopananimation", the pop-up menu, and Animation_scr on "Canvas".
std::string panelsScene() {
  std::ifstream in(std::filesystem::path(ANATOME_SOURCE_DIR) / "tests/fixtures/parts.scene.json");
  json scene = json::parse(in);
  json& objects = scene["objects"];
  objects.push_back(object("slide", "ViewsSlide", {animator({"back", "seetstop"})}));
  // `infoslid` ties the menu to the information panel, which is how opening the menu can close the
  // panel first.
  const json menu = component("viewpanhide", {{"Canvasob", "slide"}, {"infoslid", "imginfo"}});
  objects.push_back(object("sidemenu", "SideMenuInOut", {animator({"back"}), menu}));
  objects.push_back(object("popup", "popup menu", {animator({"back"}, {"back"})}));
  objects.push_back(
      object("infoanim", "infopananimation", {animator({"SlideOut"}), component("CanvasGroup")}));
  objects.push_back(object("infobutton", "InfoButton", {animator({"back"})}));
  // This object carries an Image, so it gets the corner rectangle explicitly to keep it from lying
  // under the taps. Its `icon` refers to the object itself, so the tint that the tests read is on
  // the same Image.
  objects.push_back(object("imginfo", "Img_info",
                           {cornerRect(), component("Image"),
                            component("conhide", {{"go", "infoanim"},
                                                  {"panalbutton", "infobutton"},
                                                  {"icon", "imginfo"},
                                                  {"c", {1, 1, 1, 1}}})}));
  objects.push_back(object("menuflip", "MenuFlip", {animator({"back"})}));
  objects.push_back(object("levelflip", "LevelFlip", {animator({"back"})}));
  objects.push_back(
      object("reset", "ResetButton", {component("contentinfore", {{"dr_Content", "content"}})}));
  objectWithId(scene, "canvas")["components"].push_back(
      component("Animation_scr", {{"slidemenu", "sidemenu"},
                                  {"slidemenuflip", "menuflip"},
                                  {"slidelevelflip", "levelflip"},
                                  {"infopan", "infoanim"}}));
  objectWithId(scene, "content")["components"].push_back(component("textsisefixinfo"));
  // Picks the camera system's second component by position, so it depends on the order in the
  // parts fixture. The two links let taps on parts and on empty space close the menu and the
  // panel.
  json& gestures = objectWithId(scene, "camsys")["components"][1]["fields"];
  gestures["slidemenu"] = "sidemenu";
  gestures["infoh"] = "imginfo";
  return scene.dump();
}

// The tint conhide gives its icon while the panel is open; closing paints it white again.
const Color kOpenTint(0.0f, 255.0f, 255.0f, 255.0f);

class PanelsTest : public PartsFixture {
 protected:
  void SetUp() override {
    load(panelsScene());
    frames(1);
    // conhide.hidek does nothing while this flag is set, so the tests could not open the panel
    // without clearing it.
    game().panel_on_screen = false;  // no full panel holds the screen
    runtime.log().clear();
  }

  Animator& anim(const std::string& name) { return *object(name).getComponent<Animator>(); }
  // Most of the shell's animators are driven by one boolean called "back", hence the default;
  // "seetstop" and "SlideOut" have to be named.
  bool param(const std::string& name, const char* p = "back") { return anim(name).getBool(p); }
  viewpanhide& menu() { return *object("SideMenuInOut").getComponent<viewpanhide>(); }
  conhide& info() { return *object("Img_info").getComponent<conhide>(); }
  Animation_scr& canvas() { return *object("Canvas").getComponent<Animation_scr>(); }
  bool slidOut() { return param("infopananimation", "SlideOut"); }
  Color iconTint() { return object("Img_info").getComponent<Image>()->color; }

  // The orbit camera's home, INFOHI and parent controls ("back" of each).
  std::vector<bool> controls() { return {param("home"), param("INFOHI"), param("parent")}; }
  void setControls(bool value) {
    for (const char* c : {"home", "INFOHI", "parent"}) anim(c).setBool("back", value);
  }
};

// Side menu.

TEST_F(PanelsTest, TheSideMenuOpensAndClosesThroughItsAnimators) {
  // All three start true so that the three false values after opening must have been written by
  // the menu.
  setControls(true);
  menu().hidek();
  EXPECT_TRUE(menu().conviewd);
  EXPECT_TRUE(param("ViewsSlide"));
  EXPECT_TRUE(param("ViewsSlide", "seetstop"));
  EXPECT_TRUE(param("SideMenuInOut"));
  EXPECT_EQ(controls(), (std::vector<bool>{false, false, false}));

  menu().hidek();
  EXPECT_FALSE(menu().conviewd);
  EXPECT_FALSE(param("ViewsSlide"));
  EXPECT_TRUE(param("ViewsSlide", "seetstop")) << "never reset";
  EXPECT_FALSE(param("SideMenuInOut"));
  // Closing is not the mirror image of opening: home and parent go back to true, while INFOHI
  // stays false.
  EXPECT_EQ(controls(), (std::vector<bool>{true, false, true}));
}

TEST_F(PanelsTest, OpeningTheSideMenuClosesTheInformationPanelFirst) {
  info().hidek();
  ASSERT_TRUE(info().conview);
  // A single press does both: the information panel closes and the menu still opens, so closing
  // the panel does not use up the press.
  menu().hidek();
  EXPECT_FALSE(info().conview);
  EXPECT_FALSE(slidOut());
  EXPECT_TRUE(menu().conviewd);
  EXPECT_TRUE(param("ViewsSlide"));
}

TEST_F(PanelsTest, TheSideMenuStaysPutWhileTheVertebraOrAnimationPanelIsShown) {
  for (const char* blocker : {"Vertibra", "animation_Panel"}) {
    for (bool open : {false, true}) {
      SCOPED_TRACE(std::string(blocker) + (open ? " open" : " closed"));
      // The menu has to reach the wanted state before the blocker exists, because afterwards hidek
      // is refused in both directions.
      if (open != menu().conviewd) menu().hidek();
      // An object with the blocking name is enough; it needs no components.
      GameObject& shown = scene().createObject(blocker);
      menu().hidek();
      EXPECT_EQ(menu().conviewd, open);
      EXPECT_EQ(param("ViewsSlide"), open);
      // The blocker must be gone before the next pass, which may have to toggle the menu; the
      // frame gives the removal time to take effect.
      scene().destroy(shown);
      frames(1);
    }
  }
}

TEST_F(PanelsTest, TheSilentCloseLeavesTheCameraControlsAlone) {
  menu().hidek();
  // A normal close would set home and parent to true. Starting from false makes such a write
  // visible, so three values still false show that the silent close skipped them.
  setControls(false);
  menu().hidek_forinfoclick();
  EXPECT_FALSE(menu().conviewd);
  EXPECT_FALSE(param("ViewsSlide"));
  EXPECT_TRUE(param("SideMenuInOut")) << "only the slide animator is reset";
  EXPECT_EQ(controls(), (std::vector<bool>{false, false, false}));

  // Closed already: nothing is touched.
  anim("ViewsSlide").setBool("back", true);
  // The recorded state `conviewd` decides here, not the animator. The menu counts as closed, so
  // the call returns without resetting "back", although that was just set to true.
  menu().hidek_forinfoclick();
  EXPECT_TRUE(param("ViewsSlide"));
}

TEST_F(PanelsTest, GettingBackFromTheViewMenuClosesBothPanels) {
  for (bool infoOpen : {false, true}) {
    SCOPED_TRACE(infoOpen ? "information panel open" : "information panel closed");
    menu().hidek();
    // The silent call is a toggle and opens the panel only because the previous pass left it
    // closed. It has to follow the menu's hidek, which would close a panel that was already open.
    if (infoOpen) info().hidek_forinfoclick();
    // The panel's state must be checked before it is toggled: in the first pass it is closed, and
    // toggling it blindly would open it.
    menu().getbackviewmenu();
    EXPECT_FALSE(menu().conviewd);
    EXPECT_FALSE(param("ViewsSlide"));
    EXPECT_FALSE(param("SideMenuInOut"));
    EXPECT_FALSE(info().conview) << "a closed panel must not open";
    EXPECT_FALSE(slidOut());
  }
}

TEST_F(PanelsTest, TheMenuDismissalRecordsTheMenuClosedWithoutItsCameraSteps) {
  menu().hidek();
  info().hidek_forinfoclick();
  setControls(false);
  // Dismissal is not the same as closing through the button. It clears "back" on the pop-up menu
  // and the side menu and records the menu as closed, but leaves the slide animator and the
  // information panel as they are.
  dismissMenus(scene());
  EXPECT_FALSE(param("popup menu"));
  EXPECT_FALSE(param("SideMenuInOut"));
  EXPECT_FALSE(menu().conviewd);
  // Only home is set here, whereas closing with hidek gives {true, false, true}.
  EXPECT_EQ(controls(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(param("ViewsSlide")) << "the menu's slide animator is not touched";
  EXPECT_TRUE(info().conview);
  EXPECT_TRUE(slidOut());
}

// Information panel.

TEST_F(PanelsTest, TheInformationButtonTogglesPanelIconAndButton) {
  struct Case {
    const char* what;
    bool isVertibra;
    bool button;  // the button animator's "back" while open
  };
  // The vertebra case differs in one point: the button's animator stays false while the panel is
  // open. Panel, icon and recorded state change alike in both cases, and closing ends the same
  // way.
  for (const Case& c : {Case{"whole body", false, true}, Case{"vertebra model", true, false}}) {
    SCOPED_TRACE(c.what);
    info().isVertibra = c.isVertibra;
    info().hidek();
    EXPECT_TRUE(info().conview);
    EXPECT_TRUE(slidOut());
    EXPECT_EQ(iconTint(), kOpenTint);
    EXPECT_EQ(param("InfoButton"), c.button);
    info().hidek();
    EXPECT_FALSE(info().conview);
    EXPECT_FALSE(slidOut());
    EXPECT_EQ(iconTint(), Color(1.0f));
    EXPECT_FALSE(param("InfoButton"));
  }
}

TEST_F(PanelsTest, TheInformationButtonDoesNothingWhileAFullPanelHoldsTheScreen) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "closed");
    game().panel_on_screen = false;
    // Toggled before the flag is set, since hidek would be ignored afterwards. That is also why
    // the flag is cleared at the start of each pass.
    if (open != info().conview) info().hidek();
    game().panel_on_screen = true;
    info().hidek();
    EXPECT_EQ(info().conview, open);
    EXPECT_EQ(slidOut(), open);
    EXPECT_EQ(param("InfoButton"), open);
  }
}

TEST_F(PanelsTest, TheSilentToggleSlidesThePanelAlone) {
  // Set on purpose: the silent toggle ignores the flag that stops hidek, and it leaves icon and
  // button untouched.
  game().panel_on_screen = true;
  info().hidek_forinfoclick();
  EXPECT_TRUE(info().conview);
  EXPECT_TRUE(slidOut());
  EXPECT_EQ(iconTint(), Color(1.0f));
  EXPECT_FALSE(param("InfoButton"));
  info().hidek_forinfoclick();
  EXPECT_FALSE(info().conview);
  EXPECT_FALSE(slidOut());
}

TEST_F(PanelsTest, ThePanelButtonAnimatorIsSetDirectly) {
  // The two names differ by a final s: panlbuths sets the button's "back" and panlbuth clears it.
  // Neither one toggles, so repeating a call changes nothing.
  info().panlbuths();
  EXPECT_TRUE(param("InfoButton"));
  info().panlbuth();
  EXPECT_FALSE(param("InfoButton"));
}

TEST_F(PanelsTest, APanelWithoutItsSlideObjectStillToggles) {
  GameObject& bare = scene().createObject("BarePanel");
  bare.addComponent<Image>();
  // `go` is left unset, while icon and button are assigned, so the slide step is the one thing
  // missing.
  conhide& c = bare.addComponent<conhide>();
  c.icon = &bare;
  c.panalbutton = &anim("InfoButton");
  frames(1);
  c.hidek();
  EXPECT_TRUE(c.conview);
  EXPECT_TRUE(param("InfoButton"));
  EXPECT_EQ(bare.getComponent<Image>()->color, kOpenTint);
  c.hidek_forinfoclick();
  EXPECT_FALSE(c.conview);
  // The scene's own information panel must not have moved, since this panel has no slide object
  // and may not borrow another one.
  EXPECT_FALSE(slidOut());
}

TEST_F(PanelsTest, ResettingTheDescriptionSetsOnlyItsHeight) {
  struct Case {
    const char* what;
    std::function<void()> reset;
  };
  const Case cases[] = {
      {"conhide", [&] { info().resetinfo(); }},
      {"contentinfore", [&] { object("ResetButton").getComponent<contentinfore>()->resetinfo(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // None of the three numbers is the reset height, so a reset that also wrote x or z would show.
    // The position goes from (1.5, 7, -2) to (1.5, -0.1023223, -2).
    object("Content").setPosition({1.5f, 7.0f, -2.0f});
    // Both scripts must give the same result, so changing the height in one means changing it in
    // the other.
    c.reset();
    const Vec3 p = object("Content").position();
    EXPECT_FLOAT_EQ(p.x, 1.5f);
    EXPECT_FLOAT_EQ(p.y, -0.1023223f);
    EXPECT_FLOAT_EQ(p.z, -2.0f);
  }
}

TEST_F(PanelsTest, TheDescriptionBoxFollowsItsTextWithinAFrame) {
  Text& content = text("Content");
  RectTransform& box = *object("Content").getComponent<RectTransform>();
  const std::string line = "The heart pumps blood through the vessels of the body. ";
  float previous = box.sizeDelta.y;
  // The counts go up and then down, so the box has to shrink again as well as grow. A box that
  // kept its largest height would fail at 2 lines.
  for (int lines : {12, 40, 2}) {
    SCOPED_TRACE(lines);
    std::string body;
    for (int i = 0; i < lines; ++i) body += line + "\n";
    content.text = body;
    frames(1);
    EXPECT_FLOAT_EQ(box.sizeDelta.y, content.preferredHeight());
    // Guards against a height that never moves: box and text could agree by accident once, but not
    // after three different lengths.
    EXPECT_NE(box.sizeDelta.y, previous);
    EXPECT_FLOAT_EQ(box.sizeDelta.x, 0.0f) << "a stretched box keeps its width";
    previous = box.sizeDelta.y;
  }
}

TEST_F(PanelsTest, ADescriptionBoxWithoutItsTextIsReportedAndLeftAlone) {
  GameObject& bare = scene().createObject("BareBox");
  bare.addComponent<textsisefixinfo>();
  // The box needs a Text on its own object and this one has none. The second frame shows that the
  // update can keep running after the failed start.
  frames(2);
  EXPECT_TRUE(logHas("textsisefixinfo.initialise on \"BareBox\""));
}

TEST_F(PanelsTest, AFinishedClosingAnimationDeactivatesItsObject) {
  GameObject& closing = scene().createObject("ClosingPanel");
  // done() is called directly, in place of the end of the animation, and switches its own object
  // off at once without waiting for a frame.
  closing.addComponent<infocloseanimation>().done();
  EXPECT_FALSE(closing.activeSelf());
}

// Canvas-level panel switches.

TEST_F(PanelsTest, CheakFlipsBothMenusWhileTheSlideMenuIsBack) {
  for (bool back : {true, false}) {
    SCOPED_TRACE(back ? "slide menu back" : "slide menu out");
    // The side menu's "back" is the input and both flips are the output: each ends up as its
    // inverse. With true they stay false, and with false they become true.
    anim("SideMenuInOut").setBool("back", back);
    anim("MenuFlip").setBool("back", false);
    anim("LevelFlip").setBool("back", false);
    canvas().cheak();
    EXPECT_EQ(param("MenuFlip"), !back);
    EXPECT_EQ(param("LevelFlip"), !back);
  }
}

TEST_F(PanelsTest, TheInformationPanelHidesByItsAlphaAlone) {
  CanvasGroup& group = *object("infopananimation").getComponent<CanvasGroup>();
  canvas().infopanhide();
  // Hiding goes through the CanvasGroup's alpha, so the object stays active. Code that tests
  // whether the panel is active will not notice that it is hidden.
  EXPECT_EQ(group.alpha, 0.0f);
  EXPECT_TRUE(object("infopananimation").activeSelf());
  canvas().infopanshow();
  EXPECT_EQ(group.alpha, 1.0f);

  anim("SideMenuInOut").setBool("back", true);
  // Does two things in one call: it slides the side menu back and hides the information panel. The
  // alpha was put back to 1 above, so the 0 below comes from this call.
  canvas().viewclickflip();
  EXPECT_FALSE(param("SideMenuInOut"));
  EXPECT_EQ(group.alpha, 0.0f);
}

TEST_F(PanelsTest, APartTapClosesAnOpenSideMenuFully) {
  menu().hidek();
  ASSERT_TRUE(param("ViewsSlide"));
  // One tap both closes the menu and selects the part; closing must not swallow the selection.
  tapPart("Heart");
  EXPECT_FALSE(menu().conviewd);
  EXPECT_FALSE(param("ViewsSlide"));
  EXPECT_FALSE(param("SideMenuInOut"));
  EXPECT_EQ(game().objectname, "Heart");
}

// The animators are set by hand while `conviewd` stays false, so the menu counts as closed. The
// tap then clears the menu's own "back" but skips the full close, which is why ViewsSlide keeps
// its value.
TEST_F(PanelsTest, APartTapWithTheMenuClosedOnlySlidesItBack) {
  anim("SideMenuInOut").setBool("back", true);
  anim("ViewsSlide").setBool("back", true);
  tapPart("Heart");
  EXPECT_FALSE(param("SideMenuInOut"));
  EXPECT_TRUE(param("ViewsSlide"));
}

TEST_F(PanelsTest, ATapOnEmptySpaceClosesTheSideMenu) {
  menu().hidek();
  tap(kEmpty);
  EXPECT_FALSE(menu().conviewd);
  EXPECT_FALSE(param("ViewsSlide"));
}

TEST_F(PanelsTest, ATapOnEmptySpaceClosesTheInformationPanelWithTheSelection) {
  tapPart("Heart");
  // Without the pause the tap on empty space could be taken as the second half of a double tap
  // begun on the heart.
  wait(0.6);  // past the double-tap window
  info().hidek();
  ASSERT_TRUE(info().conview);
  tap(kEmpty);
  // One empty tap clears the selection and closes the panel together, including the button's
  // animator, as hidek would.
  EXPECT_FALSE(game().selectedobj);
  EXPECT_FALSE(info().conview);
  EXPECT_FALSE(slidOut());
  EXPECT_FALSE(param("InfoButton"));
}

TEST_F(PanelsTest, ADragLeavesThePanelsOpen) {
  tapPart("Heart");
  wait(0.6);
  // The menu is opened first because its hidek closes an open information panel; in the other
  // order only the menu would be left open.
  menu().hidek();
  info().hidek_forinfoclick();
  // Starts on empty space like the closing tap, but moves 120 pixels before the release. That
  // movement makes it a drag, so panels and selection must survive.
  drag(kEmpty, kEmpty + Vec2(120.0f, 0.0f));
  EXPECT_TRUE(menu().conviewd);
  EXPECT_TRUE(info().conview);
  EXPECT_TRUE(game().selectedobj);
}

// The simple tint scheme ignores presses on its objects while either panel is open.
class TintPanelsTest : public RuntimeFixture {
 protected:
  // A small scene of its own. The box has no position and so lies at the origin, straight ahead of
  // the orthographic camera at z -5. The two panels are bare components without animators or
  // links.
  void SetUp() override {
    load(R"({"materials": [{"id": "red", "name": "Red", "color": [1, 0, 0, 1]}], "objects": [
      {"id": "cam", "name": "Main Camera", "position": [0, 0, -5], "components": [
        {"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 5}}]},
      {"id": "game", "name": "Game", "components": [{"type": "mainscript"}]},
      {"id": "a", "name": "A", "mesh": {"primitive": "box"}, "renderer": {"material": "red"},
       "collider": {"shape": "mesh"}, "components": [{"type": "objscript"}]},
      {"id": "title", "name": "titalText", "components": [{"type": "Text"}]},
      {"id": "info", "name": "Img_info", "components": [{"type": "conhide"}]},
      {"id": "views", "name": "Img_Views", "components": [{"type": "viewpanhide"}]}]})");
    frames(1);
  }
  // Press and release at one point, a frame apart. The point must hit box A: the last case below
  // fails if it does not, while the first two would pass even with a miss.
  void tapA() {
    runtime.input().touchEvent(TouchPhase::Began, 0, {360.0f, 640.0f});
    frames(1);
    runtime.input().touchEvent(TouchPhase::Ended, 0, {360.0f, 640.0f});
    frames(1);
  }
};

TEST_F(TintPanelsTest, APressWhileAPanelIsOpenIsIgnored) {
  struct Case {
    const char* what;
    bool info;
    bool views;
    bool tinted;
  };
  // The order matters: the case that tints comes last because the title keeps "A" from then on.
  // Run earlier, it would leave that text behind for the cases that expect an empty title.
  for (const Case& c :
       {Case{"information panel open", true, false, false},
        Case{"side menu open", false, true, false}, Case{"both closed", false, false, true}}) {
    SCOPED_TRACE(c.what);
    // The recorded states are written directly, since the tint scheme looks at these flags and the
    // panels here have nothing wired up to slide.
    object("Img_info").getComponent<conhide>()->conview = c.info;
    object("Img_Views").getComponent<viewpanhide>()->conviewd = c.views;
    tapA();
    EXPECT_EQ(object("titalText").getComponent<Text>()->text, c.tinted ? "A" : "");
  }
}

}  // namespace
}  // namespace anatome::test
