// The layer menu: layer buttons that hide and show whole body systems, the status check
// behind their colours, the two variant-only groups, and the menu's slide with the
// information panel and the gesture manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/layers_fixture.h"
#include "content/model_variants.h"
#include "shell/info_panel.h"

namespace anatome::test {
namespace {

using nlohmann::json;

// Drives the layer scripts on a scene loaded afresh for every test, then reads part looks, button
// colours and animator parameters. A click acts on the status left by the last check, then
// normally rechecks and recolours all buttons, so the order of hides, clicks and checks decides
// each result. The manager keeps its statuses in a list that runs parallel to its buttons. Tests
// that need other groups edit the scene and reload it, and fetch components again afterwards. The
// replay at the end checks the same behaviour from written dumps.
class LayerMenuTest : public LayersFixture {
 protected:
  // The colour of every layer button, in menu order.
  std::vector<Color> colours() {
    // Entries follow Gstatus, so index 0 is the skeleton and index 1 the muscles. Reading them
    // runs no check, so a stale colour stays visible to the test.
    std::vector<Color> out;
    for (GameObject* b : manager().Gstatus) out.push_back(b->getComponent<Image>()->color);
    return out;
  }
  // Hide acts on the selected part and goes round the layer buttons, so their statuses are out of
  // date afterwards. Sending the command again brings the part back.
  void hideWithCommand(const std::string& part) {
    select(part);
    command("hide");
  }
};

// These are object names in the scene and must match it exactly, because buttons are looked up by
// name.
const char* const kSkeleton = "SkeletonLayer";
const char* const kMuscles = "Brainl_img_ (1)";
const char* const kUrinary = "UrinaryLayer";

// Toggling.

TEST_F(LayerMenuTest, ACompleteLayerHidesThenShowsAndItsButtonFollows) {
  // The status starts as true, so the first click hides. In the expected look, 3 is the display
  // state code and false means inactive.
  click(kSkeleton);
  for (const char* part : {"Skull", "Spine"}) {
    EXPECT_EQ(look(part), shared("Bone", 3, false)) << part;
  }
  EXPECT_EQ(look("Biceps"), shared("Muscle")) << "other layers stay";
  EXPECT_EQ(colour(kSkeleton), kIncomplete);
  EXPECT_FALSE(button(kSkeleton).status);
  EXPECT_FALSE(manager().Gstatus_sta[0]);

  click(kSkeleton);
  for (const char* part : {"Skull", "Spine"}) EXPECT_EQ(look(part), shared("Bone")) << part;
  EXPECT_EQ(colour(kSkeleton), kComplete);
  EXPECT_TRUE(manager().Gstatus_sta[0]);
}

TEST_F(LayerMenuTest, APartHiddenByHideCountsFromTheNextCheckOn) {
  // Spine stays shown. A check at this point would make the layer incomplete, and the next click
  // would then show instead of hide.
  hideWithCommand("Skull");
  EXPECT_EQ(colour(kSkeleton), kComplete) << "Hide runs no check";
  EXPECT_TRUE(button(kSkeleton).status);

  click(kSkeleton);  // acts on the last check: complete, so the whole layer hides
  EXPECT_EQ(look("Spine"), shared("Bone", 3, false));
  EXPECT_EQ(colour(kSkeleton), kIncomplete);

  click(kSkeleton);  // every part returns with its own look, the one hidden by Hide too
  EXPECT_EQ(look("Skull"), shared("Bone"));
  EXPECT_EQ(look("Spine"), shared("Bone"));
  EXPECT_EQ(colour(kSkeleton), kComplete);
}

TEST_F(LayerMenuTest, ALayerClickRecoloursEveryButton) {
  hideWithCommand("Calf");
  // Hiding Calf has changed no colour yet, so the change expected below can only come from the
  // clicks on another layer.
  ASSERT_EQ(colours(), std::vector<Color>(4, kComplete));
  // Two clicks hide the urinary layer and bring it back, which leaves Calf, at index 1, as the
  // only reason for an incomplete entry.
  click(kUrinary);
  click(kUrinary);
  EXPECT_EQ(colours(), (std::vector<Color>{kComplete, kIncomplete, kComplete, kComplete}));
  EXPECT_EQ(manager().Gstatus_sta, (std::vector<bool>{true, false, true, true}));
}

TEST_F(LayerMenuTest, XrayDoesNotMakeALayerIncompleteAndTheToggleRestoresOwnLooks) {
  select("Skull");
  command("fadeobj");
  ASSERT_EQ(look("Skull"), shared("Bone X-ray", 1));
  // An X-rayed part has state 1 but is still active, so the check counts it as shown.
  EXPECT_TRUE(button(kSkeleton).fstatus_());
  // The first click hides the layer and the second shows it. Showing drops the X-ray look, so
  // Skull does not return faded.
  click(kSkeleton);
  click(kSkeleton);
  EXPECT_EQ(look("Skull"), shared("Bone"));
}

TEST_F(LayerMenuTest, AClickLetsTheNextHideOthersHide) {
  select("Skull");
  command("hideother");
  // The flag must be down before the click, or finding it set afterwards would prove nothing.
  ASSERT_FALSE(game().hideotheroptionchk);
  click(kSkeleton);
  EXPECT_TRUE(game().hideotheroptionchk);
}

TEST_F(LayerMenuTest, WithoutMyappAClickRepeatsItsActionAndNothingIsRecoloured) {
  // A click only rechecks and recolours while this object is active. Without it the status stays
  // true, so both clicks hide.
  object("Myapp").setActive(false);
  click(kSkeleton);
  click(kSkeleton);
  EXPECT_EQ(look("Skull"), shared("Bone", 3, false)) << "status was never rechecked";
  EXPECT_TRUE(button(kSkeleton).status);
  EXPECT_EQ(colour(kSkeleton), kComplete);

  // Running the check by hand stores false in the button and in the manager's list. The next click
  // therefore shows the layer, although Myapp is still inactive.
  call(manager(), "chek_status");
  EXPECT_FALSE(button(kSkeleton).status);
  EXPECT_FALSE(manager().Gstatus_sta[0]);
  EXPECT_EQ(colour(kSkeleton), kComplete) << "the check alone does not recolour";
  click(kSkeleton);
  EXPECT_EQ(look("Skull"), shared("Bone"));
}

TEST_F(LayerMenuTest, TheConfiguredStatusDecidesTheFirstClick) {
  reloadWith(
      [](json& scene) { fieldsOf(scene, "btn-skeleton", "layer_show_hide")["status"] = false; });
  click(kSkeleton);  // "incomplete": shows, though every part is shown already
  EXPECT_EQ(look("Skull"), shared("Bone"));
  EXPECT_EQ(colour(kSkeleton), kComplete);
  // The previous click rechecked the layer and turned the configured false into true, so this one
  // hides.
  click(kSkeleton);
  EXPECT_EQ(look("Skull"), shared("Bone", 3, false));
}

// Which groups a layer covers.

TEST_F(LayerMenuTest, VariantOnlyGroupsAreSkippedWhileTheirObjectIsAbsent) {
  struct Case {
    int group;
    const char* name;
    const char* object;  // the variant's group object, absent in the male model
  };
  // Each case puts the variant's group in its slot and a plain group in the slot after it. For
  // slot 5, Breast goes in 5 and the urinary group in 6, which shows that a skipped slot does not
  // end the walk.
  for (const Case& c : {Case{2, kFemaleMuscleGroup, nullptr}, Case{5, kBreastGroup, "Breast"}}) {
    SCOPED_TRACE(c.name);
    reloadWith([&](json& scene) {
      json& f = fieldsOf(scene, "btn-muscle", "layer_show_hide");
      // This has to come before the case's own flag. For slot 2 the next line switches it on
      // again, while for slot 5 it stays off.
      f["onjname_2_"] = false;
      f["onjname_" + std::to_string(c.group) + "_"] = true;
      f["objname" + std::to_string(c.group)] = c.name;
      f["onjname_" + std::to_string(c.group + 1) + "_"] = true;
      f["objname" + std::to_string(c.group + 1)] = "Urinary Tract";
    });
    EXPECT_EQ(button(kMuscles).groupsInUse(),
              (std::vector<std::string>{"Muscle System", "Urinary Tract"}));
    click(kMuscles);
    EXPECT_EQ(look("Bladder"), shared("Organ", 3, false)) << "the next group still counts";
    EXPECT_FALSE(button(kMuscles).status);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty log.
    EXPECT_FALSE(logHas("Scene error")) << runtime.log().lines().front();

    // The first case has no object to wait for, so only the breast group is tried again with the
    // female model.
    if (c.object != nullptr) {  // present in the female model: covered like any group
      call(*object("MF").getComponent<Malefemalescript>(), "F");
      EXPECT_EQ(button(kMuscles).groupsInUse(),
                (std::vector<std::string>{"Muscle System", c.name, "Urinary Tract"}));
    }
  }
}

TEST_F(LayerMenuTest, AGroupIsUsedByItsOwnFlagWhateverTheGroupsBefore) {
  reloadWith([](json& scene) {
    json& f = fieldsOf(scene, "btn-skeleton", "layer_show_hide");
    // Slot 16 has a name but no flag from this edit, while slot 17 has both. The name alone must
    // not cause a lookup, so the log stays free of it.
    f["objname16"] = "Nowhere";  // not used
    f["onjname_17_"] = true;
    f["objname17"] = "Urinary Tract";
  });
  click(kSkeleton);
  EXPECT_EQ(look("Bladder"), shared("Organ", 3, false));
  EXPECT_FALSE(logHas("Nowhere"));
  EXPECT_EQ(colour(kSkeleton), kIncomplete);
}

TEST_F(LayerMenuTest, TheFirstHiddenPartEndsTheCheck) {
  reloadWith([](json& scene) {
    json& f = fieldsOf(scene, "btn-skeleton", "layer_show_hide");
    f["onjname_2_"] = true;
    f["objname2"] = "Nowhere";
  });
  // Spine belongs to the first group, so the check can return false before it reaches slot 2.
  hideWithCommand("Spine");
  EXPECT_FALSE(button(kSkeleton).fstatus_());  // Spine ends it before "Nowhere" is looked up
  EXPECT_FALSE(logHas("Scene error"));

  // Spine is still selected, so the same command undoes the hide.
  command("hide");  // Spine back: now the check reaches the missing group
  call(button(kSkeleton), "fstatus_");
  EXPECT_TRUE(logHas(
      "Scene error in layer_show_hide.fstatus_ on \"SkeletonLayer\": missing object \"Nowhere\""));
}

TEST_F(LayerMenuTest, EmptyGroupsKeepThePreviousStatus) {
  reloadWith([](json& scene) {
    // With no parts listed the check finds nothing to judge and returns the stored status. Both
    // values are tried so that a fixed answer would fail.
    fieldsOf(scene, "skeletal", "childActive")["Childgameobject"] = json::array();
  });
  for (bool before : {true, false}) {
    button(kSkeleton).status = before;
    EXPECT_EQ(button(kSkeleton).fstatus_(), before);
  }
}

TEST_F(LayerMenuTest, AShortStatusListGrowsToTheButtons) {
  reloadWith([](json& scene) {
    // One entry is given for four buttons, and the number 1 is read as true. The update has to
    // extend the list before it can store the muscle result at index 1.
    fieldsOf(scene, "layers", "layer_manage")["Gstatus_sta"] = json::array({1});
  });
  hideWithCommand("Calf");
  call(manager(), "Update_LAYER");
  EXPECT_EQ(manager().Gstatus_sta, (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(colour(kMuscles), kIncomplete);
  EXPECT_FALSE(logHas("Scene error"));
}

TEST_F(LayerMenuTest, TheMuscleSystemParentRunsTheMuscleLayerAroundTheIsolation) {
  // Off at first: the button shows the muscles, the isolation keeps them alone, and the
  // second toggle acts on the recomputed (complete) status.
  hideWithCommand("Calf");
  // This stores false for the muscles, since Calf is hidden. Without it the first toggle would
  // hide the layer instead of showing it.
  call(manager(), "chek_status");
  // Going back from Biceps moves the selection up to its parent, which the isolation command then
  // works on.
  record("Biceps").backclick();
  ASSERT_EQ(text("Parentname").text, "Muscle System");
  command("isparectselectfun");
  EXPECT_EQ(look("Skull"), shared("Hidden", 3, false, false, false));
  EXPECT_EQ(look("Calf"), shared("Muscle", 3, false));
  EXPECT_EQ(colour(kMuscles), kIncomplete);
  EXPECT_TRUE(game().isparentselectfirst);
}

// The menu itself.

TEST_F(LayerMenuTest, TheMenuOpensAndClosesThroughItsAnimators) {
  GameObject& vertebraPanel = scene().createObject("vartibrapan");
  for (const char* control : {"INFOHI", "parent"}) {
    // Both controls start open, so finding them closed after the call shows that opening the menu
    // closed them.
    object(control).getComponent<Animator>()->setBool("back", true);
  }
  layerMenu().hidek();
  EXPECT_TRUE(layerMenu().conviewd);
  EXPECT_TRUE(param("LayerSlide"));
  EXPECT_TRUE(param("LayerSlide", "seetstop"));
  EXPECT_TRUE(param("layerSideMenuInOut"));
  EXPECT_FALSE(param("INFOHI"));
  EXPECT_FALSE(param("parent"));
  EXPECT_FALSE(vertebraPanel.activeSelf());

  layerMenu().hidek();
  EXPECT_FALSE(layerMenu().conviewd);
  EXPECT_FALSE(param("LayerSlide"));
  EXPECT_TRUE(param("LayerSlide", "seetstop")) << "never reset";
  EXPECT_FALSE(param("layerSideMenuInOut"));
  EXPECT_TRUE(param("parent"));
}

TEST_F(LayerMenuTest, TheMenuStaysPutWhileTheVertebraOrAnimationPanelIsShown) {
  for (const char* blocker : {"Vertibra", "animation_Panel"}) {
    for (bool open : {false, true}) {
      SCOPED_TRACE(std::string(blocker) + (open ? " open" : " closed"));
      // The menu must reach its starting state before the blocker exists, because hidek does
      // nothing afterwards.
      if (open != layerMenu().conviewd) layerMenu().hidek();
      GameObject& shown = scene().createObject(blocker);
      layerMenu().hidek();
      EXPECT_EQ(layerMenu().conviewd, open);
      EXPECT_EQ(param("LayerSlide"), open);
      // The blocker has to be gone before the next pass, whose own call to hidek would otherwise
      // be refused.
      scene().destroy(shown);
      frames(1);
    }
  }
}

TEST_F(LayerMenuTest, OpeningTheMenuClosesAShownInformationPanelOnly) {
  conhide& info = *object("infopananimation").getComponent<conhide>();
  layerMenu().hidek();  // panel hidden: left hidden
  EXPECT_FALSE(info.conview);
  EXPECT_FALSE(param("InfoSlide", "SlideOut"));
  // The menu is closed again so that the next call on it, made with the panel shown, is an
  // opening.
  layerMenu().hidek();

  info.hidek();
  ASSERT_TRUE(info.conview);
  layerMenu().hidek();
  EXPECT_FALSE(info.conview);
  EXPECT_FALSE(param("InfoSlide", "SlideOut"));
  layerMenu().hidek();  // closing leaves the panel alone
  EXPECT_FALSE(info.conview);
}

TEST_F(LayerMenuTest, ATapOnEmptySpaceClosesTheOpenMenu) {
  struct Case {
    const char* what;
    Vec2 at;
    bool menuActive;
    bool closes;
  };
  for (const Case& c : {Case{"empty space", kEmpty, true, true},
                        Case{"an interface element", kOverPanel, true, false},
                        Case{"empty space, menu object inactive", kEmpty, false, false}}) {
    SCOPED_TRACE(c.what);
    // A closing tap in an earlier case leaves the menu shut, so it is reopened here. This happens
    // before the active flag is changed for the case.
    if (!layerMenu().conviewd) layerMenu().hidek();
    object("layerSideMenuInOut").setActive(c.menuActive);
    tap(c.at);
    EXPECT_EQ(layerMenu().conviewd, !c.closes);
    EXPECT_EQ(param("LayerSlide"), !c.closes);
    object("layerSideMenuInOut").setActive(true);
  }
}

}  // namespace
}  // namespace anatome::test

namespace anatome::test {
namespace {

// The empty type gives the replay its own suite. It loads the example's scene and not the fixture
// scene used above.
class LayersScriptTest : public ExampleScript {};

TEST_F(LayersScriptTest, TheLayerMenuThroughTapsAndButtons) {
  // All steps run first, so the stages below are read from the dump files and not from the live
  // scene.
  replay("layers");
  struct Stage {
    const char* dump;
    bool menuOpen;
    std::vector<std::pair<const char*, const char*>> parts;
    std::vector<const char*> incomplete;  // layer buttons in the hidden-part colour
  };
  // Stages 3 and 4 show the delayed check: Calf is hidden in the third, but the muscle button
  // changes colour only in the fourth. In the last stage the female parts are still hidden after
  // the return to the male model.
  const Stage stages[] = {
      {"layers-01-start", false, {{"Skull", "A 0"}, {"Calf", "A 0"}}, {}},
      {"layers-02-skeleton-off", true, {{"Skull", "- 3"}, {"Spine", "- 3"}}, {"SkeletonLayer"}},
      {"layers-03-calf-hidden", true, {{"Calf", "- 3"}}, {"SkeletonLayer"}},
      {"layers-04-recoloured", true, {{"Skull", "A 0"}, {"Calf", "- 3"}}, {"Brainl_img_ (1)"}},
      {"layers-05-closed", false, {{"Skull", "A 0"}}, {"Brainl_img_ (1)"}},
      {"layers-06-female",
       true,
       {{"Ovary", "- 3"}, {"Breast tissue", "- 3"}, {"Testis", "A 0"}},
       {"Brainl_img_ (1)", "ReproductiveLayer"}},
      {"layers-07-male",
       true,
       {{"Testis", "- 3"}, {"Ovary", "- 3"}, {"Breast tissue", "- 3"}},
       {"Brainl_img_ (1)", "ReproductiveLayer"}},
  };
  const json incompleteColour = {0.0, 255.0, 255.0, 255.0};
  for (const Stage& s : stages) {
    SCOPED_TRACE(s.dump);
    auto objects = dump(s.dump);
    EXPECT_EQ(fields(objects["layerSideMenuInOut"], "layermenu_script")["conviewd"], s.menuOpen);
    for (const auto& [part, expected] : s.parts) EXPECT_EQ(state(objects[part]), expected) << part;
    // Every button is tested in both directions, so one that is coloured without being listed
    // fails too.
    for (const char* layer :
         {"SkeletonLayer", "Brainl_img_ (1)", "ReproductiveLayer", "UrinaryLayer"}) {
      // The conversion to std::string makes find compare the text; two plain char pointers would
      // be compared by address.
      const bool incomplete = std::find(s.incomplete.begin(), s.incomplete.end(),
                                        std::string(layer)) != s.incomplete.end();
      EXPECT_EQ(fields(objects[layer], "Image")["color"] == incompleteColour, incomplete) << layer;
    }
  }
}

}  // namespace
}  // namespace anatome::test
