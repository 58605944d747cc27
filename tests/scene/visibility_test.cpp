// The visibility commands on the selected part and their undo: active flags, colliders,
// materials (shared or per-object), display codes, the group of the selection and the
// styles of the command labels.
#include <gtest/gtest.h>

#include <algorithm>

#include "camera/smooth_orbit_viewchanger.h"
#include "scene/child_active.h"
#include "scene/parts_fixture.h"

namespace anatome::test {
namespace {

class VisibilityTest : public PartsFixture {
 protected:
  // Every part but those named, as (name, own material).
  std::vector<std::pair<std::string, std::string>> others(std::initializer_list<const char*> but) {
    std::vector<std::pair<std::string, std::string>> out;
    for (GameObject* p : game().Brain) {
      if (std::find(but.begin(), but.end(), p->name()) != but.end()) continue;
      out.emplace_back(p->name(), record(p->name()).materials[0]->name);
    }
    return out;
  }
  std::string own(const std::string& part) { return record(part).materials[0]->name; }
  std::string xray(const std::string& part) { return record(part).materials[1]->name; }
};

TEST_F(VisibilityTest, CommandsOnTheSelectionDoNothingWithoutOne) {
  for (const char* op : {"hide", "hideother", "fadeobj", "fadeeother"}) {
    command(op);
    for (const auto& [name, material] : others({})) EXPECT_EQ(look(name), shared(material)) << op;
    for (const char* label : {"X-ray", "Hide", "X-ray Others", "Hide Others"})
      EXPECT_FALSE(applied(label)) << op;
  }
  EXPECT_TRUE(game().hideotheroptionchk);
  EXPECT_FALSE(game().fadeother_click);
}

TEST_F(VisibilityTest, HideTwiceBringsThePartBackWithoutHighlight) {
  select("Heart");
  command("hide");
  EXPECT_EQ(look("Heart"), shared("Hidden", 3, false, false, false));
  EXPECT_TRUE(applied("Hide"));
  command("hide");
  EXPECT_EQ(look("Heart"), shared("Heart"));
  EXPECT_FALSE(applied("Hide"));
  EXPECT_TRUE(game().selectedobj);
}

TEST_F(VisibilityTest, HideTakesTheGroupAlong) {
  select("Deltoid");  // Group1: Deltoid, Biceps
  command("hide");
  EXPECT_EQ(look("Deltoid"), shared("Hidden", 3, false, false, false));
  // Members disappear but keep their codes and ACTIVE flags.
  EXPECT_EQ(look("Biceps"), shared("Hidden", 0, false, false, true));
  EXPECT_EQ(look("Calf"), shared("Muscle"));
  command("hide");
  EXPECT_EQ(look("Deltoid"), shared("Muscle"));
  EXPECT_EQ(look("Biceps"), shared("Muscle"));
}

TEST_F(VisibilityTest, HideOthersTwiceRestoresEveryPartAndDropsXray) {
  select("Skull");
  command("fadeobj");
  select("Heart");
  command("hideother");
  EXPECT_EQ(look("Heart"), shared("Heart"));
  for (const auto& [name, material] : others({"Heart"}))
    EXPECT_EQ(look(name), shared("Hidden", 3, false, false, false)) << name;
  EXPECT_TRUE(applied("Hide Others"));
  EXPECT_FALSE(applied("Hide"));
  EXPECT_FALSE(applied("X-ray Others"));
  EXPECT_FALSE(game().hideotheroptionchk);

  command("hideother");
  for (const auto& [name, material] : others({})) EXPECT_EQ(look(name), shared(material)) << name;
  EXPECT_FALSE(applied("Hide Others"));
  EXPECT_TRUE(game().hideotheroptionchk);
}

TEST_F(VisibilityTest, HideOthersKeepsTheSelectionsGroup) {
  struct Case {
    const char* selected;
    const char* member;
  };
  for (const Case c : {Case{"Deltoid", "Biceps"}, Case{"Calf", "Quadriceps"}}) {
    SCOPED_TRACE(c.selected);
    select(c.selected);
    command("hideother");
    EXPECT_EQ(look(c.member), shared("Muscle"));
    EXPECT_EQ(look("Heart"), shared("Hidden", 3, false, false, false));
    command("hideother");
    command("refresh");
  }
}

TEST_F(VisibilityTest, XrayTogglesTheSelectionAndItsGroup) {
  select("Deltoid");
  object("Biceps").collider()->enabled = false;
  command("fadeobj");
  EXPECT_EQ(look("Deltoid"), shared("Muscle X-ray", 1));
  EXPECT_EQ(look("Biceps"), shared("Muscle X-ray", 1));
  EXPECT_TRUE(applied("X-ray"));
  // The part stays selected but no longer by name: its next tap selects it afresh.
  EXPECT_TRUE(game().selectedobj);
  EXPECT_EQ(game().objectname, "");
  command("fadeobj");
  EXPECT_EQ(look("Deltoid"), shared("Muscle"));
  EXPECT_EQ(look("Biceps"), shared("Muscle"));
  EXPECT_FALSE(applied("X-ray"));
}

TEST_F(VisibilityTest, XrayOthersShowsEveryOtherPartThroughInactiveOnesToo) {
  select("Skull");
  command("hide");
  select("Heart");
  command("fadeeother");
  EXPECT_EQ(look("Heart"), shared("Heart"));
  // Skull got its ACTIVE back as the previous selection, nothing else.
  EXPECT_EQ(look("Skull"), shared("Bone X-ray", 1, false));
  for (const auto& [name, material] : others({"Heart", "Skull"}))
    EXPECT_EQ(look(name), shared(xray(name), 1)) << name;
  EXPECT_TRUE(applied("X-ray Others"));
  EXPECT_TRUE(game().fadeother_click);

  command("fadeeother");
  EXPECT_EQ(look("Skull"), shared("Bone", 0, false));
  for (const auto& [name, material] : others({"Skull"}))
    EXPECT_EQ(look(name), shared(material)) << name;
  EXPECT_FALSE(applied("X-ray Others"));
  EXPECT_FALSE(game().fadeother_click);
}

TEST_F(VisibilityTest, XrayOthersThenHideOthersThenXrayOthersLeavesTheOthersInactive) {
  select("Heart");
  command("fadeeother");
  command("hideother");
  for (const auto& [name, material] : others({"Heart"}))
    EXPECT_EQ(look(name), shared("Hidden", 3, false, false, false)) << name;
  command("fadeeother");  // its undo: own looks for all, no activation
  for (const auto& [name, material] : others({"Heart"}))
    EXPECT_EQ(look(name), shared(material, 0, false, true, false)) << name;
  // Hide Others still shows them again on its next press.
  command("hideother");
  for (const auto& [name, material] : others({})) EXPECT_EQ(look(name), shared(material)) << name;
}

TEST_F(VisibilityTest, IsolateShowsOnlyTheSelectionAndItsUndoShowsEverything) {
  select("Skull");
  command("hide");
  select("Heart");
  command("kisole");
  EXPECT_EQ(look("Heart"), shared("Heart"));
  // Codes, materials and colliders of the others stay; they are only deactivated.
  EXPECT_EQ(look("Skull"), shared("Hidden", 3, false, false));
  EXPECT_EQ(look("Spine"), shared("Bone", 0, false));
  EXPECT_EQ(look("Calf"), shared("Muscle", 0, false));
  EXPECT_TRUE(applied("Isolate"));
  EXPECT_TRUE(game().smothzoom);  // the camera glides to the part
  EXPECT_TRUE(object("Heart").getComponent<SmoothOrbitViewchanger>()->moving);

  command("kisole");
  // The part hidden before comes back active, still with the hide material and code 3.
  EXPECT_EQ(look("Skull"), shared("Hidden", 3, true, false));
  EXPECT_EQ(look("Calf"), shared("Muscle"));
  EXPECT_FALSE(applied("Isolate"));
  EXPECT_FALSE(game().iso_click);
}

TEST_F(VisibilityTest, IsolateKeepsTheGroupEvenMembersLaterInTheList) {
  select("Deltoid");  // Biceps comes after Deltoid in Brain
  object("Biceps").collider()->enabled = false;
  record("Biceps").ACTIVE = false;
  command("kisole");
  EXPECT_EQ(look("Deltoid"), shared("Muscle"));
  EXPECT_EQ(look("Biceps"), shared("Muscle"));
  EXPECT_FALSE(object("Pectoralis").activeSelf());
}

TEST_F(VisibilityTest, IsolateWithoutASelectionActsOnTheLastSelectedPart) {
  command("kisole");  // nothing selected yet: Brain entry 0
  EXPECT_TRUE(object("Skull").activeSelf());
  EXPECT_FALSE(object("Heart").activeSelf());
  command("kisole");
  select("Heart");
  object("Heart").getComponent<knowobjects>()->backclick();  // deselects
  ASSERT_FALSE(game().selectedobj);
  command("kisole");
  EXPECT_TRUE(object("Heart").activeSelf());
  EXPECT_FALSE(object("Skull").activeSelf());
}

TEST_F(VisibilityTest, ParentGroupIsolationAndRestore) {
  record("Skull").backclick();  // writes "Skeletal System" into the parent label
  ASSERT_EQ(text("Parentname").text, "Skeletal System");
  command("isparectselectfun");
  for (const auto& [name, material] : others({})) {
    const bool skeletal = record(name).parentobject->name() == "Skeletal System";
    EXPECT_EQ(look(name), skeletal ? shared(material) : shared("Hidden", 3, false, false, false))
        << name;
  }
  EXPECT_EQ(text("Parentname").color, game().colorsele);
  EXPECT_TRUE(game().isparentselectfirst);
  EXPECT_EQ(game().parentchild,
            object("Skeletal System").getComponent<childActive>()->Childgameobject);
  // The selection itself stays.
  EXPECT_TRUE(game().selectedobj);
  EXPECT_EQ(game().objectname, "Skull");

  command("isparectselectfun");  // restore: the full reset
  for (const auto& [name, material] : others({})) EXPECT_EQ(look(name), instance(material)) << name;
  EXPECT_EQ(text("Parentname").color, Color(1.0f));
  EXPECT_FALSE(game().isparentselectfirst);
  EXPECT_FALSE(game().selectedobj);
  EXPECT_TRUE(game().smothzoom);
}

TEST_F(VisibilityTest, TheMuscleSystemIsIsolatedOnEveryPress) {
  record("Heart").backclick();
  ASSERT_EQ(text("Parentname").text, "Muscle System");
  for (int press = 0; press < 2; ++press) {
    command("isparectselectfun");
    EXPECT_EQ(look("Calf"), shared("Muscle")) << press;
    EXPECT_EQ(look("Skull"), shared("Hidden", 3, false, false, false)) << press;
    EXPECT_TRUE(game().isparentselectfirst);
  }
  // Without the muscle layer button the command stops before the isolation.
  command("hideother");
  command("hideother");
  object("Brainl_img_ (1)").setActive(false);
  command("isparectselectfun");
  EXPECT_TRUE(logHas("missing object \"Brainl_img_ (1)\""));
  EXPECT_EQ(look("Skull"), shared("Bone"));
}

TEST_F(VisibilityTest, AParentLabelNamingNoGroupStopsAfterShowingEverything) {
  select("Heart");
  command("hide");
  text("Parentname").text = "Nowhere";
  command("isparectselectfun");
  EXPECT_TRUE(
      logHas("Scene error in kmain.isparectselectfun on \"Game\": missing object \"Nowhere\""));
  for (const auto& [name, material] : others({})) EXPECT_EQ(look(name), shared(material)) << name;
  EXPECT_FALSE(game().isparentselectfirst);
}

TEST_F(VisibilityTest, WholeModelOffUntilRefresh) {
  select("Heart");
  command("hide");
  command("viewclickDeactive");
  for (const auto& [name, material] : others({}))
    EXPECT_EQ(look(name), instance(material, 0, false)) << name;
  for (const char* label : {"X-ray", "Hide", "X-ray Others", "Hide Others"})
    EXPECT_FALSE(applied(label)) << label;
  EXPECT_FALSE(game().selectedobj);
  EXPECT_EQ(game().objectname, "");
  // Nothing can be tapped until the model is back.
  const Vec2 heart = screenOf("Heart");
  tap(heart);
  wait(0.6);
  EXPECT_FALSE(game().selectedobj);
  command("refresh");
  wait(1.6);  // taps wait for the glide to the overall view
  tap(heart);
  EXPECT_TRUE(game().selectedobj);
  EXPECT_EQ(game().objectname, "Heart");
}

TEST_F(VisibilityTest, KisolebackLogsTheCamera) {
  select("Heart");
  object("Main Camera").setLocalPosition({1.5f, -2.0f, 0.0f});
  object("Main Camera").getComponent<Camera>()->orthographicSize = 4.25f;
  command("kisoleback");
  EXPECT_EQ(runtime.log().lines().back(), "Heart1.5 \t-2 4.25");
}

// A part with a single material cannot be X-rayed: the step stops as a scene error.
TEST_F(VisibilityTest, XrayOfAPartWithOneMaterialIsASceneError) {
  record("Heart").materials.resize(1);
  select("Heart");
  command("fadeobj");
  EXPECT_TRUE(
      logHas("Scene error in kmain.fadeobj on \"Game\": missing materials entry 1 of \"Heart\""));
  EXPECT_EQ(look("Heart"), instance("Selected"));
  EXPECT_EQ(game().objectname, "");  // done before the failing step
}

}  // namespace
}  // namespace anatome::test
