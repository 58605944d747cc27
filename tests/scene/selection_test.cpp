// The selection controller: selecting by name, restoring the previous part, the panel and
// label updates, the full reset and the scene reload.
#include <gtest/gtest.h>

#include "camera/smooth_orbit_viewchanger.h"
#include "platform/scroll_view.h"
#include "scene/parts_fixture.h"

namespace anatome::test {
namespace {

using SelectionTest = PartsFixture;

TEST_F(SelectionTest, SelectingAPartHighlightsItAndFillsThePanel) {
  select("Heart");
  EXPECT_TRUE(game().selectedobj);
  EXPECT_EQ(game().objectname, "Heart");
  EXPECT_EQ(game().Objid, 6);
  EXPECT_EQ(look("Heart"), instance("Selected"));
  EXPECT_EQ(text("Objectname").text, "Heart");
  EXPECT_EQ(text("Content").text, "The heart belongs to the muscle system.");
  EXPECT_EQ(game().SelectedGroupobj, 0);
  for (const char* label : {"X-ray", "Hide", "X-ray Others"}) EXPECT_FALSE(applied(label)) << label;
  // Labels change style only, never text.
  EXPECT_EQ(text("X-ray").text, "X-ray");
}

TEST_F(SelectionTest, TheFirstSelectionTreatsBrainEntryZeroAsThePrevious) {
  // Whatever entry 0 showed, it gets its own material and ACTIVE back.
  object("Skull").renderer()->setSharedMaterial(scene().material("hidden"));
  record("Skull").ACTIVE = false;
  select("Heart");
  EXPECT_EQ(look("Skull"), instance("Bone"));
}

TEST_F(SelectionTest, ThePreviousPartIsRestoredByItsCode) {
  struct Case {
    int code;
    Look previous;
  };
  const Case cases[] = {
      {0, instance("Muscle")},
      {1, shared("Muscle X-ray", 1)},
      // A hidden part is left as it is.
      {3, shared("Hidden", 3, false, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    select("Deltoid");
    if (c.code == 3) {
      command("hide");
    } else {
      record("Deltoid").knmaterial = c.code;
    }
    object("Deltoid").renderer()->enabled = false;
    select("Skull");
    EXPECT_EQ(look("Deltoid"), c.previous);
    EXPECT_EQ(object("Deltoid").renderer()->enabled, c.code == 1);
    EXPECT_EQ(look("Skull"), instance("Selected"));
    command("refresh");
  }
}

TEST_F(SelectionTest, SelectingNextToAnXrayedPartKeepsItsXray) {
  select("Heart");
  command("fadeobj");
  ASSERT_TRUE(applied("X-ray"));
  select("Skull");
  EXPECT_EQ(look("Heart"), shared("Heart X-ray", 1));
  EXPECT_EQ(look("Skull"), instance("Selected"));
  EXPECT_FALSE(applied("X-ray"));
  // Back on the X-rayed part: highlighted, still code 1, the X-ray label applied.
  select("Heart");
  EXPECT_EQ(look("Heart"), instance("Selected", 1));
  EXPECT_TRUE(applied("X-ray"));
}

TEST_F(SelectionTest, AHiddenPartChosenByNameShowsThroughAndStaysInactive) {
  select("Heart");
  command("hide");
  select("Skull");  // gives the previous part its ACTIVE back, nothing else
  EXPECT_EQ(look("Heart"), shared("Hidden", 3, false, false, true));
  select("Heart");
  EXPECT_EQ(look("Heart"), instance("Selected", 1, false, false));
  EXPECT_TRUE(object("Heart").renderer()->enabled);
  EXPECT_TRUE(applied("X-ray"));
}

TEST_F(SelectionTest, GroupMembershipIsRecordedGroup2Winning) {
  struct Case {
    const char* part;
    int group;
  };
  // Calf is put into Group1 as well; a name in both groups counts as Group2.
  game().Group1.push_back(&object("Calf"));
  for (const Case c : {Case{"Skull", 0}, Case{"Deltoid", 1}, Case{"Biceps", 1},
                       Case{"Quadriceps", 2}, Case{"Calf", 2}}) {
    select(c.part);
    EXPECT_EQ(game().SelectedGroupobj, c.group) << c.part;
  }
}

TEST_F(SelectionTest, ANameInNoListReappliesTheLookToThePreviousPart) {
  select("Heart");
  select("Nothing");
  EXPECT_EQ(game().objectname, "Nothing");
  EXPECT_EQ(game().Objid, 6);
  EXPECT_EQ(text("Objectname").text, "Heart");
  EXPECT_EQ(text("Content").text, "The heart belongs to the muscle system.");
  EXPECT_EQ(look("Heart"), instance("Selected"));
}

TEST_F(SelectionTest, SelectionResetsTheCommandStateItOwns) {
  auto& scroll = *object("InfoScroll").getComponent<ScrollView>();
  scroll.setNormalizedPosition(0.0f, 0.0f);
  select("Heart");
  auto& heartPreset = *object("Heart").getComponent<SmoothOrbitViewchanger>();
  heartPreset.moving = true;
  game().fadeother_click = true;
  game().isparentselectfirst = true;
  game().iso_click = true;
  game().hideotheroptionchk = false;
  select("Skull");
  EXPECT_FLOAT_EQ(scroll.normalizedPosition.y, 1.0f);
  EXPECT_FALSE(heartPreset.moving);  // a glide towards the previous part stops
  EXPECT_FALSE(game().fadeother_click);
  EXPECT_FALSE(game().isparentselectfirst);
  // Isolate and Hide Others keep their state until they run again.
  EXPECT_TRUE(game().iso_click);
  EXPECT_FALSE(game().hideotheroptionchk);
}

TEST_F(SelectionTest, RefreshRestoresTheWholeModelAndGlidesToTheOverallView) {
  select("Heart");
  command("fadeeother");
  command("hideother");
  command("kisole");
  wait(1.3);  // the glide to the isolated part
  command("refresh");
  for (GameObject* part : game().Brain) {
    const std::string& own =
        part->name() == "Heart" ? "Heart" : record(part->name()).materials[0]->name;
    EXPECT_EQ(look(part->name()), instance(own)) << part->name();
  }
  for (const char* label : {"X-ray", "Hide", "X-ray Others", "Hide Others", "Isolate"})
    EXPECT_FALSE(applied(label)) << label;
  EXPECT_FALSE(game().selectedobj);
  EXPECT_EQ(game().objectname, "");
  EXPECT_TRUE(game().hideotheroptionchk);
  EXPECT_FALSE(game().iso_click);
  EXPECT_TRUE(game().smothzoom);
  EXPECT_TRUE(object("G_isolet").getComponent<SmoothOrbitViewchanger12>()->moving);
  // The glide carries the pivot back to the overall view's object.
  wait(2.0);
  EXPECT_LT(glm::length(object("transform_skeletontarget").position()), 0.01f);
  EXPECT_FALSE(game().smothzoom);
}

TEST_F(SelectionTest, ResetInforesetAndThePanelFlag) {
  game().iso_click = true;
  text("Isolate").color = game().colorsele;
  command("reset");
  EXPECT_FALSE(game().iso_click);
  EXPECT_FALSE(applied("Isolate"));

  object("Content").setPosition({0.25f, 3.0f, -1.0f});
  command("inforeset");
  EXPECT_EQ(object("Content").position(), Vec3(0.25f, -0.1023223f, -1.0f));

  EXPECT_TRUE(game().panel_on_screen);
  command("panel_on_screenout");
  EXPECT_FALSE(invokeOperation(game(), "Get_panel_on_screen", {}).asBool());
  command("panel_on_screenin");
  EXPECT_TRUE(game().Get_panel_on_screen());
}

TEST_F(SelectionTest, HomeReloadsTheSceneInItsStartState) {
  select("Heart");
  command("hideother");
  command("home");
  frames(1);
  EXPECT_FALSE(game().selectedobj);
  EXPECT_TRUE(game().hideotheroptionchk);
  EXPECT_EQ(look("Heart"), shared("Heart"));
  EXPECT_EQ(look("Skull"), shared("Bone"));
  EXPECT_FALSE(applied("Hide Others"));
}

TEST_F(SelectionTest, MoveroparentGlidesToTheLeftArm) {
  command("moveroparent");
  EXPECT_TRUE(game().smothzoom);
  wait(1.3);
  EXPECT_LT(
      glm::distance(object("transform_skeletontarget").position(), object("LeftArm").position()),
      0.01f);
  EXPECT_FALSE(game().smothzoom);
}

TEST_F(SelectionTest, InitialiseOverwritesTheSceneValuesItOwns) {
  game().colorsele = Color(0.5f);
  game().panel_on_screen = false;
  game().smothzoom = true;
  game().initialise();
  EXPECT_EQ(game().colorsele, Color(0.0f, 150.0f, 255.0f, 255.0f));
  EXPECT_TRUE(game().panel_on_screen);
  EXPECT_FALSE(game().smothzoom);
  // Drawn, the applied colour is full green-blue.
  EXPECT_EQ(clampColor(game().colorsele), Color(0.0f, 1.0f, 1.0f, 1.0f));
}

// Faults of the described behaviour that the controller handles soundly.
TEST_F(SelectionTest, APartWithoutADescriptionIsSelectedWithAnEmptyOne) {
  record("Heart").objectinfo.clear();
  select("Heart");
  EXPECT_EQ(text("Content").text, "");
  EXPECT_EQ(look("Heart"), instance("Selected"));
  EXPECT_TRUE(runtime.log().lines().empty());
}

TEST_F(SelectionTest, ASelectionIndexOutsideTheListIsASceneError) {
  game().Objid = 99;
  game().isparentselectfirst = true;
  select("Heart");
  EXPECT_TRUE(logHas("Scene error in kmain.setobjdetails on \"Game\": missing Brain entry 99"));
  EXPECT_FALSE(game().isparentselectfirst);  // the step before stays done
  EXPECT_FALSE(game().selectedobj);
  EXPECT_EQ(look("Heart"), shared("Heart"));
}

TEST_F(SelectionTest, AMissingLabelStopsTheSelectionAtThatStep) {
  game().hideimg = nullptr;
  select("Heart");
  EXPECT_TRUE(logHas("Scene error in kmain.setobjdetails on \"Game\": missing hideimg"));
  // Done before the Hide label: the name is recorded; not done after it: no highlight.
  EXPECT_EQ(game().objectname, "Heart");
  EXPECT_EQ(look("Heart"), shared("Heart"));
}

}  // namespace
}  // namespace anatome::test
