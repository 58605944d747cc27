// The model variants: the male/female switch with its stored choice and the layer buttons
// it rewires, the views panel and its button, the brain modes and the button utilities.
#include "content/model_variants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "camera/touchman.h"
#include "content/layers_fixture.h"
#include "content/view_select.h"
#include "platform/selectable.h"
#include "platform/settings.h"
#include "shell/side_menu.h"

namespace anatome::test {
namespace {

using nlohmann::json;

// Calls the scripts' methods on the loaded scene and reads back active flags, tints, sprites,
// animator parameters and log lines. The model switch decides which body is active and which
// groups the layer buttons cover, and the brain modes set it back to male. The views panel and its
// button share flags on the game object: one blocks a second choice, another tells whether a panel
// holds the screen. Some results appear only after a frame, so tests run one where a script works
// per frame. The final replay compares dumps of whole stages.
const Color kWhite{1.0f};
// Channels are compared exactly as stored, here on a scale up to 255, while the exclusive button's
// tints further down use 0 to 1.
const Color kChosen{0.0f, 150.0f, 255.0f, 255.0f};

// The accessors look their component up on every call, so they still work after a scene reload,
// when a reference kept from before would not.
class ModelVariantsTest : public LayersFixture {
 protected:
  Malefemalescript& mf() { return *object("MF").getComponent<Malefemalescript>(); }
  View_select& views() { return *object("Views_select").getComponent<View_select>(); }
  viewscript& viewsButton() { return *object("Canvas").getComponent<viewscript>(); }
  // This reads the object's own flag, so an object under an inactive parent can still count as
  // active.
  bool active(const std::string& name) { return object(name).activeSelf(); }
  std::string sprite(const std::string& name) { return object(name).getComponent<Image>()->sprite; }
};

// Male and female.

TEST_F(ModelVariantsTest, TheSceneStartsWithTheMaleModel) {
  // The fixture has already run one frame, so these values are the result of the scripts' start
  // and not just the scene's raw fields.
  EXPECT_EQ(mf().mf, kMaleModel);
  EXPECT_TRUE(active("MaleModel"));
  EXPECT_FALSE(active("FemaleModel"));
  EXPECT_EQ(colour("MaleButton"), kChosen);
  EXPECT_EQ(colour("FemaleButton"), kWhite);
  EXPECT_TRUE(active("MaleMasal"));
  EXPECT_FALSE(active("FemaleMasal"));
  EXPECT_EQ(sprite("ReproductiveLayer"), "layers-icons/male-organs.png");
}

TEST_F(ModelVariantsTest, EachModelPointsTheLayerButtonsAtItsOwnGroups) {
  call(mf(), "F");
  EXPECT_FALSE(active("MaleModel"));
  EXPECT_TRUE(active("FemaleModel"));
  EXPECT_EQ(colour("FemaleButton"), kChosen);
  EXPECT_EQ(colour("MaleButton"), kWhite);
  // The names differ only in punctuation between the models, such as the final dot here, and have
  // to match exactly for a button to find its group.
  EXPECT_EQ(button("ReproductiveLayer").groupsInUse(),
            (std::vector<std::string>{"Reproductive System.", "Breast"}));
  EXPECT_EQ(button("UrinaryLayer").groupsInUse(),
            (std::vector<std::string>{"Urinary Tract", "Urinary System."}));
  // Testis stays shown because the button no longer covers the male group.
  click("ReproductiveLayer");
  EXPECT_EQ(look("Ovary"), shared("Organ", 3, false));
  EXPECT_EQ(look("Breast tissue"), shared("Organ", 3, false));
  EXPECT_EQ(look("Testis"), shared("Organ"));

  call(mf(), "M");
  EXPECT_TRUE(active("MaleModel"));
  EXPECT_FALSE(active("FemaleModel"));
  EXPECT_EQ(button("ReproductiveLayer").groupsInUse(),
            (std::vector<std::string>{"Reproductive System"}));
  // The second slot is emptied on the way back, so the breast group does not stay attached to the
  // male layer.
  EXPECT_EQ(button("ReproductiveLayer").objname2, "");
  EXPECT_EQ(button("UrinaryLayer").groupsInUse(),
            (std::vector<std::string>{"Urinary Tract", "Urinary System ."}));
  click("ReproductiveLayer");  // the last check found the female layer hidden: shows
  // The click before rechecked the male group and found it complete, so this one hides it.
  click("ReproductiveLayer");
  EXPECT_EQ(look("Testis"), shared("Organ", 3, false));
  // This part is still hidden from the female click. The male layer's showing click would have
  // brought it back if its group were still covered.
  EXPECT_EQ(look("Breast tissue"), shared("Organ", 3, false)) << "not the male layer's";
  EXPECT_FALSE(logHas("Scene error"));
}

TEST_F(ModelVariantsTest, TheCounterpartsAndTheLayerIconFollowTheModelEachFrame) {
  call(mf(), "F");
  // The switch changes the two models at once, but the counterparts and the icon are updated in
  // the frame, so they are read only after it.
  frames(1);
  EXPECT_FALSE(active("MaleMasal"));
  EXPECT_TRUE(active("FemaleMasal"));
  EXPECT_EQ(sprite("ReproductiveLayer"), "layers-icons/female-organs.png");
  call(mf(), "M");
  frames(1);
  EXPECT_TRUE(active("MaleMasal"));
  EXPECT_EQ(sprite("ReproductiveLayer"), "layers-icons/male-organs.png");
}

TEST_F(ModelVariantsTest, TheChoiceIsStoredUnderMFAndSurvivesARestart) {
  const auto file = tempFolder("variants-settings") / "settings.json";
  SettingsStore store(file, runtime.log());
  // The runtime keeps a pointer to this local store, so it has to be detached before the test
  // ends.
  runtime.setSettings(&store);
  EXPECT_FALSE(store.hasKey(kModelSettingKey)) << "nothing is written at start";
  // The list ends on the female model, so the stored value and the model shown after the restart
  // differ.
  for (int model : {kFemaleModel, kMaleModel, kFemaleModel}) {
    call(mf(), model == kMaleModel ? "M" : "F");
    EXPECT_EQ(store.getInt(kModelSettingKey), model);
    // A second store opened on the same file sees only what was written to disk, not what the
    // first one holds in memory.
    EXPECT_EQ(SettingsStore(file, runtime.log()).getInt(kModelSettingKey), model)
        << "read back from the file";
  }
  // The stored choice is kept for the next run; every scene start shows the male model.
  runtime.reloadScene();
  // The frame runs the scripts' start, which is where a stored choice would show if it were
  // applied.
  frames(1);
  EXPECT_EQ(mf().mf, kMaleModel);
  EXPECT_TRUE(active("MaleModel"));
  EXPECT_EQ(store.getInt(kModelSettingKey), kFemaleModel);
  // The store goes out of scope here while the runtime lives on in the fixture.
  runtime.setSettings(nullptr);
}

// Brain modes.

TEST_F(ModelVariantsTest, EachBrainModeShowsItsRenderingAndSelectsTheMaleModel) {
  struct Case {
    const char* op;
    bool single;                      // Brain_color shown, else Brainmulty_color
    std::vector<const char*> hidden;  // hemispheres switched off, by object id
  };
  const Case cases[] = {{"lodescene1", true, {}},
                        {"lodescene2", false, {}},
                        {"lodescene3", true, {"leftbrain1", "leftcereb1"}},
                        {"lodescene4", false, {"leftbrain2", "rightbrain2"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // Nothing is edited; the reload brings back the hemispheres that the previous case switched
    // off.
    reloadWith([](json&) {});
    // Starting from the female model makes the male result below a change caused by the mode.
    call(mf(), "F");
    call(*object("BrainModes").getComponent<Viewscene_Script>(), c.op);
    EXPECT_EQ(active("Brain_color"), c.single);
    EXPECT_EQ(active("GameBrain_color"), c.single);
    EXPECT_EQ(active("Brainmulty_color"), !c.single);
    EXPECT_EQ(active("GameBrainmulty_color"), !c.single);
    // All four hemispheres are checked in every mode, so one switched off by mistake fails as
    // well. They are found by id, which is separate from the object name used elsewhere.
    for (const char* id : {"leftbrain1", "leftcereb1", "leftbrain2", "rightbrain2"}) {
      const bool off =
          std::find(c.hidden.begin(), c.hidden.end(), std::string(id)) != c.hidden.end();
      EXPECT_EQ(scene().findById(id)->activeSelf(), !off) << id;
    }
    EXPECT_FALSE(active("BrainModes"));
    EXPECT_EQ(colour("BrainModeButton"), kWhite);
    EXPECT_EQ(mf().mf, kMaleModel);
    EXPECT_FALSE(logHas("Scene error"));
  }
}

TEST_F(ModelVariantsTest, AMissingHemisphereStopsTheModeThere) {
  // An inactive object counts as missing when the mode looks it up by name, so no deletion is
  // needed to cause the error.
  object("Left cerebellum").setActive(false);
  call(*object("BrainModes").getComponent<Viewscene_Script>(), "lodescene3");
  EXPECT_TRUE(
      logHas("Scene error in Viewscene_Script.lodescene3 on \"BrainModes\": missing "
             "object \"Left cerebellum\""));
  // The left brain is switched off before the cerebellum is looked up, and the error does not undo
  // it.
  EXPECT_FALSE(scene().findById("leftbrain1")->activeSelf()) << "steps before it stay done";
  EXPECT_TRUE(active("BrainModes")) << "the steps after it do not run";
}

// The views panel.

TEST_F(ModelVariantsTest, TheViewsPanelIsShownAtStartAndLogsItsSlides) {
  // The two flags run opposite to each other: SlideOut is true while the panel is shown, and
  // conview is true once it has been hidden.
  EXPECT_TRUE(param("Views_select", "SlideOut"));
  EXPECT_FALSE(views().conview);
  EXPECT_EQ(colour("ViewsButton"), kChosen);
  call(views(), "hidek");
  call(views(), "hidek");  // already hidden by hidek: nothing
  EXPECT_FALSE(param("Views_select", "SlideOut"));
  EXPECT_TRUE(views().conview);
  call(views(), "in_Anim");
  EXPECT_TRUE(game().panel_on_screen);
  EXPECT_TRUE(param("Views_select", "SlideOut"));
  EXPECT_FALSE(views().conview);
  // Three calls leave two lines. The first hidek writes one and in_Anim the other, while the
  // repeated hidek returns without logging.
  EXPECT_EQ(runtime.log().lines(), (std::vector<std::string>{"in else", "in if"}));
}

TEST_F(ModelVariantsTest, AViewIsChosenOnceUntilViewselectdouble) {
  call(views(), "G_colorf");
  EXPECT_TRUE(game().viweclickon);
  EXPECT_FALSE(param("Views_select", "SlideOut"));
  EXPECT_TRUE(viewsButton().clicked) << "the views button now reopens the panel";
  EXPECT_TRUE(active("skeleton3d"));
  EXPECT_FALSE(game().panel_on_screen);
  // Clearing the log here lets the final check cover just the two refused calls.
  runtime.log().clear();

  // The first choice set viweclickon, so neither view runs now. The cavity staying inactive shows
  // that the refusal covers the other view too.
  call(views(), "G_maltycolorf");
  call(views(), "G_colorf");
  EXPECT_FALSE(active("CAVITY"));
  EXPECT_TRUE(runtime.log().lines().empty());
}

TEST_F(ModelVariantsTest, TheCavityViewSetsTheCutWhichTheMainViewKeeps) {
  touchman& gestures = *object("CameraSystem").getComponent<touchman>();
  // The side menu is marked open so that the cavity view has something to close.
  object("SideMenuInOut").getComponent<viewpanhide>()->conviewd = true;
  call(views(), "G_maltycolorf");
  EXPECT_TRUE(active("CAVITY"));
  EXPECT_FALSE(active("gagaum"));
  EXPECT_EQ(gestures.cut, "CAVITY");
  EXPECT_FALSE(object("SideMenuInOut").getComponent<viewpanhide>()->conviewd);
  EXPECT_TRUE(game().viweclickon);

  // This releases the lock set by the first choice; without it the main view would be refused and
  // the cavity would stay active.
  call(views(), "viewselectdouble");
  call(views(), "G_colorf");
  EXPECT_FALSE(active("CAVITY"));
  EXPECT_TRUE(active("gagaum"));
  EXPECT_EQ(gestures.cut, "CAVITY");
  EXPECT_FALSE(logHas("Scene error"));
}

TEST_F(ModelVariantsTest, TheViewsButtonReopensThePanelOnlyWhileNothingElseHoldsTheScreen) {
  call(viewsButton(), "click_");  // shown: hides it
  ASSERT_TRUE(viewsButton().clicked);
  EXPECT_EQ(colour("ViewsButton"), kWhite);
  struct Case {
    const char* what;
    bool panelOnScreen;
    bool whiteLabel;
    bool reopens;
  };
  // The reopening case comes last. The refused ones leave clicked true and the panel hidden, so
  // each following case starts from the same state.
  for (const Case& c :
       {Case{"another panel", true, false, false}, Case{"the labelled picture", false, true, false},
        Case{"nothing else", false, false, true}}) {
    SCOPED_TRACE(c.what);
    game().panel_on_screen = c.panelOnScreen;
    // The mere presence of this object blocks the reopening, so it exists for one case and is
    // destroyed before the next.
    GameObject* label = c.whiteLabel ? &scene().createObject("whiteLabel") : nullptr;
    // Both menus are opened first, so finding them closed proves that even a refused click closes
    // them.
    object("popup menu").getComponent<Animator>()->setBool("back", true);
    object("SideMenuInOut").getComponent<Animator>()->setBool("back", true);
    call(viewsButton(), "click_");
    EXPECT_FALSE(param("popup menu")) << "the menus close either way";
    EXPECT_FALSE(param("SideMenuInOut"));
    EXPECT_EQ(param("Views_select", "SlideOut"), c.reopens);
    EXPECT_EQ(viewsButton().clicked, !c.reopens);
    EXPECT_EQ(active("skeleton3d"), !c.reopens);
    if (label != nullptr) scene().destroy(*label);
    frames(1);
  }
  EXPECT_TRUE(game().panel_on_screen) << "the reopened panel holds the screen";
  EXPECT_EQ(colour("ViewsButton"), kChosen);

  // This hides the panel like a click does but leaves the button's tint alone.
  call(viewsButton(), "search_click_hide");
  EXPECT_FALSE(param("Views_select", "SlideOut"));
  EXPECT_EQ(colour("ViewsButton"), kChosen) << "the hidden tint is not used here";
  EXPECT_TRUE(viewsButton().clicked);
}

// Button utilities.

TEST_F(ModelVariantsTest, TheShowHideToggleTintsItsButtonWhileShown) {
  male_femaleLavel& toggle = *object("SkeletonToggle").getComponent<male_femaleLavel>();
  EXPECT_EQ(toggle.click, 1);
  EXPECT_EQ(colour("SkeletonToggle"), kChosen);
  call(toggle, "_click");
  EXPECT_FALSE(active("G_mainskeleton"));
  EXPECT_EQ(colour("SkeletonToggle"), kWhite);
  call(toggle, "_click");
  EXPECT_TRUE(active("G_mainskeleton"));
  EXPECT_EQ(colour("SkeletonToggle"), kChosen);
  // The third click hides the skeleton again, so refresh has a hidden object to bring back and a
  // counter to return to 1.
  call(toggle, "_click");
  call(toggle, "refresh");
  EXPECT_TRUE(active("G_mainskeleton"));
  EXPECT_EQ(toggle.click, 1);
}

TEST_F(ModelVariantsTest, TheExclusiveButtonHidesTheOtherChoice) {
  // The object is switched off first so that the button's effect on it can be seen.
  object("GameBrain_color").setActive(false);
  call(*object("PickB").getComponent<Malefemale>(), "getclick");
  EXPECT_FALSE(active("PickA"));
  EXPECT_EQ(colour("PickA"), Color(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(active("GameBrain_color"));
  EXPECT_EQ(colour("PickB"), Color(1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f));
}

TEST_F(ModelVariantsTest, TheRestoreReturnsItsPartsToNormalKeepingTheirActiveFlags) {
  // One part is hidden and the other faded, to separate what the restore resets. Both return to
  // state 0, but Testis stays inactive because only its look is reset.
  select("Testis");
  command("hide");
  select("Male kidney");
  command("fadeobj");
  call(*object("RestoreMale").getComponent<malescriptforactive>(), "click");
  EXPECT_EQ(look("Testis"), shared("Organ", 0, false));
  EXPECT_EQ(look("Male kidney"), shared("Organ"));
}

TEST_F(ModelVariantsTest, TheScaleSliderStopsOnceTheObjectIsBelowOne) {
  struct Case {
    float startX;
    float value;
    float endX;
  };
  newscript& scaler = *object("ScaleSlider").getComponent<newscript>();
  Slider& slider = *object("ScaleSlider").getComponent<Slider>();
  // The slider value is added to the scale: 1 + 0.25 gives 1.25 and 1 - 0.25 gives 0.75. The limit
  // is tested before the addition, so a step from 1 may end below it, while a start at 0.99 does
  // not move in either direction.
  for (const Case& c : {Case{1.0f, 0.25f, 1.25f}, Case{1.0f, -0.25f, 0.75f},
                        Case{0.99f, 0.25f, 0.99f}, Case{0.99f, -0.25f, 0.99f}}) {
    for (const char* op : {"Startch", "Startchmin"}) {
      SCOPED_TRACE(std::string(op) + " from " + std::to_string(c.startX));
      // Each call may change the scale, so the start value is set again before both methods, which
      // are expected to give the same result.
      object("ScaledModel").setLocalScale(Vec3(c.startX));
      slider.setValue(c.value);
      call(scaler, op);
      EXPECT_FLOAT_EQ(object("ScaledModel").localScale().x, c.endX);
      EXPECT_FLOAT_EQ(object("ScaledModel").localScale().z, c.endX);
    }
  }
}

}  // namespace
}  // namespace anatome::test

namespace anatome::test {
namespace {

// The empty type gives this replay its own suite, with the example's scene in place of the
// fixture's.
class VariantsScriptTest : public ExampleScript {};

TEST_F(VariantsScriptTest, ViewsAndModelsThroughTheirButtons) {
  replay("variants");
  struct Stage {
    const char* dump;
    bool cavity;
    const char* cut;
    bool panelShown;
    int model;
  };
  // In the third stage the panel is open again but the cavity stays, since a second choice is
  // refused until released. The cut remains after the main view returns, and the brain mode in the
  // last stage turns the female model back to male.
  const Stage stages[] = {
      {"variants-01-start", false, "", true, kMaleModel},
      {"variants-02-cavity", true, "CAVITY", false, kMaleModel},
      {"variants-03-blocked", true, "CAVITY", true, kMaleModel},
      {"variants-04-main", false, "CAVITY", false, kMaleModel},
      {"variants-05-female", false, "CAVITY", false, kFemaleModel},
      {"variants-06-brain-mode", false, "CAVITY", false, kMaleModel},
  };
  for (const Stage& s : stages) {
    SCOPED_TRACE(s.dump);
    auto objects = dump(s.dump);
    EXPECT_EQ(objects["CAVITY"]["activeSelf"], s.cavity);
    EXPECT_EQ(fields(objects["CameraSystem"], "touchman")["cut"], s.cut);
    // The dump lists just the parameters that are true, so an empty list means the panel is
    // hidden.
    const json shown = fields(objects["Views_select"], "Animator")["trueParameters"];
    EXPECT_EQ(!shown.empty(), s.panelShown);
    EXPECT_EQ(fields(objects["MF"], "Malefemalescript")["mf"], s.model);
    EXPECT_EQ(objects["FemaleModel"]["activeSelf"], s.model == kFemaleModel);
  }
  // The last stage also shows which rendering the brain mode picked: the multicoloured one
  // replaces the single one.
  auto last = dump("variants-06-brain-mode");
  EXPECT_FALSE(last["Brain_color"]["activeSelf"]);
  EXPECT_TRUE(last["Brainmulty_color"]["activeSelf"]);
}

}  // namespace
}  // namespace anatome::test
