// The layer menu, the male/female switch and the vertebra mode of the default anatomy scene
// (scenes/anatomy.json with the generated content), driven through their controls as a
// user would: every layer button names groups that exist and together they cover the
// body, a layer button hides and shows its whole system and recolours, the male/female
// switch rewires the reproductive layer, and the vertebra mode shows the vertebrae alone
// and gives back the chosen model.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/script_runner.h"
#include "content/layer_menu.h"
#include "platform/animator.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "scene/child_active.h"
#include "scene/kmain.h"
#include "scene/knowobjects.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

namespace fs = std::filesystem;

const fs::path kScene = fs::path(ANATOME_SOURCE_DIR) / "scenes/anatomy.json";
const Color kComplete{0.9f, 0.93f, 0.96f, 1.0f};  // the layer menu's colour of a full layer
const Color kCyan{0.0f, 1.0f, 1.0f, 1.0f};

class AnatomyLayers : public RuntimeFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime.loadSceneFile(kScene));
    loadLog = runtime.log().lines();
    // The views panel shows at start; choosing the body view puts it away.
    run(R"([{"frames": 2}, {"click": "MainView"}, {"wait": 1.6}])");
  }

  void run(const std::string& steps) {
    const std::string failed = ScriptRunner(runtime, 1.0 / 60.0, tempFolder("anatomy-layers"))
                                   .run(nlohmann::json::parse(steps));
    ASSERT_EQ(failed, "");
  }
  void openLayerMenu() {
    run(R"([{"click": "Img_Views"}, {"wait": 0.4}, {"click": "LayersRow"}, {"wait": 0.4}])");
  }

  GameObject& any(const std::string& name) {
    GameObject* o = scene().findAny(name);
    if (o == nullptr) throw std::runtime_error("no object " + name);
    return *o;
  }
  layer_show_hide& button(const std::string& name) {
    return *any(name).getComponent<layer_show_hide>();
  }
  Color colourOf(const std::string& name) { return any(name).getComponent<Image>()->drawColor(); }
  // The parts of the named group objects (looked up among all objects).
  std::vector<GameObject*> partsOf(const std::vector<std::string>& groups) {
    std::vector<GameObject*> parts;
    for (const std::string& g : groups)
      for (GameObject* p : any(g).getComponent<childActive>()->Childgameobject) parts.push_back(p);
    return parts;
  }
  static int code(GameObject* part) { return part->getComponent<knowobjects>()->knmaterial; }
  // Scene errors written since the scene loaded, and load problems of this area's objects.
  std::vector<std::string> problems() {
    std::vector<std::string> out;
    for (const std::string& line : loadLog)
      if (line.find("\"lv_") != std::string::npos || line.find("layers_views") != std::string::npos)
        out.push_back(line);
    for (const std::string& line : runtime.log().lines())
      if (line.find("Scene error") != std::string::npos) out.push_back(line);
    return out;
  }

  std::vector<std::string> loadLog;
};

TEST_F(AnatomyLayers, EveryLayerButtonNamesExistingGroupsAndTheLayersCoverTheBody) {
  for (const std::string& line : problems()) ADD_FAILURE() << line;
  for (const char* name : {"Myapp", "vartibrapan", "Views_select", "MF"})
    EXPECT_NE(scene().findAny(name), nullptr) << name;
  EXPECT_NE(object("Canvas").getComponent("viewscript"), nullptr);
  EXPECT_NE(any("layerSideMenuInOut").getComponent<layermenu_script>(), nullptr);
  EXPECT_NE(any("Brainl_img_ (1)").getComponent<layer_show_hide>(), nullptr);

  // The groups of every button, with both sexes' wiring of the two rewired buttons.
  const layer_manage& menu = *any("Layer menu").getComponent<layer_manage>();
  ASSERT_EQ(menu.Gstatus_sta.size(), menu.Gstatus.size());
  std::set<const GameObject*> covered;
  auto cover = [&](const std::string& group) {
    SCOPED_TRACE(group);
    GameObject* g = scene().findAny(group);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->getComponent<childActive>(), nullptr);
    for (GameObject* part : g->getComponent<childActive>()->Childgameobject) covered.insert(part);
  };
  for (GameObject* b : menu.Gstatus) {
    const layer_show_hide& layer = *b->getComponent<layer_show_hide>();
    for (int k = 1; k <= kLayerGroupCount; ++k)
      if (layer.groupUsed(k)) cover(layer.groupName(k));
  }
  for (const char* female : {"Reproductive System.", "Breast", "Urinary System."}) cover(female);

  // Every part of the body models is in some layer; the brain hemispheres are the brain
  // modes' (their groups come and go with the mode, so no layer names them).
  const std::set<std::string> brainModeGroups = {"Leftbrain", "Rightbrain", "Left cerebellum",
                                                 "Right cerebellum", "Midline structures"};
  for (const char* root : {"Body", "Male", "FeMale"}) {
    for (Component* c : scene().componentsOf(typeInfoOf<knowobjects>())) {
      GameObject& part = c->gameObject();
      GameObject* top = &part;
      while (top->parent() != nullptr) top = top->parent();
      if (top->name() != root) continue;
      const std::string group = static_cast<knowobjects*>(c)->parentobject->name();
      if (brainModeGroups.count(group)) continue;
      EXPECT_TRUE(covered.count(&part)) << part.name() << " (" << group << ") is in no layer";
    }
  }
}

TEST_F(AnatomyLayers, ALayerButtonHidesAndShowsItsWholeSystemAndRecolours) {
  const layer_show_hide& skeleton = button("SkeletonLayer");
  std::vector<std::string> groups;
  for (int k = 1; k <= kLayerGroupCount; ++k)
    if (skeleton.groupUsed(k)) groups.push_back(skeleton.groupName(k));
  const std::vector<GameObject*> bones = partsOf(groups);
  ASSERT_GT(bones.size(), 150u);
  const std::vector<GameObject*> muscles = partsOf({"Muscle System"});
  // An X-rayed bone does not count as hidden, and the show gives it its own look back.
  GameObject* femur = &object("Right Femur");
  run(R"([{"call": "Right Femur", "component": "knowobjects", "op": "backclick"}, {"frames": 1},
          {"call": "Game", "component": "kmain", "op": "fadeobj"}, {"frames": 1},
          {"call": "Right Femur", "component": "knowobjects", "op": "backclick"}, {"frames": 1}])");
  ASSERT_EQ(code(femur), kCodeXray);
  openLayerMenu();

  run(R"([{"click": "SkeletonLayer"}, {"frames": 1}])");
  for (GameObject* bone : bones) {
    EXPECT_EQ(code(bone), kCodeHidden) << bone->name();
    EXPECT_FALSE(bone->activeSelf()) << bone->name();
  }
  for (GameObject* muscle : muscles) EXPECT_EQ(code(muscle), kCodeNormal) << muscle->name();
  EXPECT_EQ(colourOf("SkeletonLayer"), kCyan);
  EXPECT_EQ(colourOf("Brainl_img_ (1)"), kComplete);
  // A tap on the 3D view finds no bone any more.
  EXPECT_FALSE(bones.front()->collider()->enabled && bones.front()->activeInHierarchy());

  run(R"([{"click": "SkeletonLayer"}, {"frames": 1}])");
  for (GameObject* bone : bones) {
    const auto& record = *bone->getComponent<knowobjects>();
    EXPECT_EQ(record.knmaterial, kCodeNormal) << bone->name();
    EXPECT_TRUE(bone->activeSelf()) << bone->name();
    EXPECT_TRUE(bone->collider()->enabled) << bone->name();
    EXPECT_EQ(bone->renderer()->sharedMaterial(), record.materials.at(0)) << bone->name();
  }
  EXPECT_EQ(colourOf("SkeletonLayer"), kComplete);

  // The skin starts hidden; the checks after the skeleton presses still find it so, and a
  // single press shows it.
  const std::vector<GameObject*> skin = partsOf({"Skin"});
  ASSERT_FALSE(skin.empty());
  EXPECT_EQ(colourOf("SkinLayer"), kCyan);
  run(R"([{"click": "SkinLayer"}, {"frames": 1}])");
  for (GameObject* part : skin) {
    EXPECT_TRUE(part->activeInHierarchy()) << part->name();
    EXPECT_EQ(code(part), kCodeNormal) << part->name();
  }
  EXPECT_EQ(colourOf("SkinLayer"), kComplete);
  for (const std::string& line : problems()) ADD_FAILURE() << line;
}

TEST_F(AnatomyLayers, TheMaleFemaleSwitchRewiresTheReproductiveLayer) {
  const std::vector<GameObject*> male = partsOf({"Reproductive System"});
  const std::vector<GameObject*> female = partsOf({"Reproductive System.", "Breast"});
  ASSERT_FALSE(male.empty());
  ASSERT_FALSE(female.empty());
  openLayerMenu();

  run(R"([{"click": "FemaleButton"}, {"frames": 2}])");
  EXPECT_TRUE(any("FeMale").activeSelf());
  EXPECT_FALSE(any("Male").activeSelf());
  EXPECT_EQ(colourOf("FemaleButton"), kCyan);
  EXPECT_EQ(colourOf("MaleButton"), Color(1.0f));
  EXPECT_EQ(button("UrinaryLayer").objname3, "Urinary System.");
  EXPECT_TRUE(any("ReproductiveLayer").getComponent<Image>()->sprite.ends_with("layer_female.png"));

  run(R"([{"click": "ReproductiveLayer"}, {"frames": 1}])");
  for (GameObject* part : female) EXPECT_EQ(code(part), kCodeHidden) << part->name();
  for (GameObject* part : male) EXPECT_EQ(code(part), kCodeNormal) << part->name();
  EXPECT_EQ(colourOf("ReproductiveLayer"), kCyan);

  // Back to the male model: the button covers the male organs alone. Its first click
  // shows (the last check found the female layer hidden), the second hides the male one.
  run(R"([{"click": "MaleButton"}, {"frames": 2}, {"click": "ReproductiveLayer"}, {"frames": 1},
          {"click": "ReproductiveLayer"}, {"frames": 1}])");
  EXPECT_TRUE(any("Male").activeSelf());
  EXPECT_FALSE(any("FeMale").activeSelf());
  EXPECT_EQ(button("ReproductiveLayer").objname1, "Reproductive System");
  EXPECT_FALSE(button("ReproductiveLayer").onjname_2_);
  for (GameObject* part : male) EXPECT_EQ(code(part), kCodeHidden) << part->name();
  for (GameObject* part : female) EXPECT_EQ(code(part), kCodeHidden) << part->name();
  EXPECT_TRUE(any("ReproductiveLayer").getComponent<Image>()->sprite.ends_with("layer_male.png"));
  for (const std::string& line : problems()) ADD_FAILURE() << line;
}

// The reset row shows every part again and then the skin layer hides the skin, so the body
// is as it started and, once the 2.5 s glide home ends, a tap reaches the organs instead
// of the skin over them.
TEST_F(AnatomyLayers, TheResetRowGivesBackTheStartingBodyWithTheSkinHidden) {
  openLayerMenu();
  run(R"([{"click": "SkeletonLayer"}, {"frames": 1}, {"click": "LayerMenuClose"}, {"wait": 0.4},
          {"click": "Img_Views"}, {"wait": 0.4}, {"click": "ResetRow"}, {"wait": 3.0}])");
  for (GameObject* bone : partsOf({"Right Leg Bones"})) EXPECT_EQ(code(bone), kCodeNormal);
  for (GameObject* part : partsOf({"Skin"})) {
    EXPECT_FALSE(part->activeInHierarchy()) << part->name();
    EXPECT_EQ(code(part), kCodeHidden) << part->name();
  }
  EXPECT_EQ(colourOf("SkinLayer"), kCyan);
  run(R"([{"tap": "Heart"}, {"wait": 0.6}])");
  EXPECT_EQ(object("Game").getComponent<kmain>()->objectname, "Heart");
  for (const std::string& line : problems()) ADD_FAILURE() << line;
}

// Entering shows the vertebrae alone (body, both sex models and "MF" off); leaving gives
// back the body and the model chosen before, male or female.
TEST_F(AnatomyLayers, VertebraModeShowsTheVertebraeAloneAndGivesBackTheChosenModel) {
  struct Case {
    const char* sexButton;
    const char* shown;
    const char* hidden;
  };
  for (const Case& c :
       {Case{"MaleButton", "Male", "FeMale"}, Case{"FemaleButton", "FeMale", "Male"}}) {
    SCOPED_TRACE(c.sexButton);
    openLayerMenu();
    run(std::string(R"([{"click": ")") + c.sexButton +
        R"("}, {"frames": 1}, {"click": "LayerMenuClose"}, {"wait": 0.4},
           {"click": "Img_Views"}, {"wait": 0.4}, {"click": "VertebraRow"}, {"wait": 0.4}])");
    EXPECT_TRUE(any("vartibrapan").activeInHierarchy());
    ASSERT_TRUE(any("VertebraButton").activeInHierarchy());

    run(R"([{"tap": "VertebraButton"}, {"frames": 2}])");
    EXPECT_TRUE(any("Vertibra").activeInHierarchy());
    for (const char* off : {"Body", "Male", "FeMale", "MF", "ViewsButton"})
      EXPECT_FALSE(any(off).activeInHierarchy()) << off;
    // While the vertebrae show, the side menu stays shut.
    run(R"([{"click": "Img_Views"}, {"wait": 0.4}])");
    EXPECT_FALSE(any("SideMenuInOut").getComponent<Animator>()->getBool("back"));

    // The way back: the full view, where the button stands beside the head.
    run(R"([{"call": "G_isolet", "component": "SmoothOrbitViewchanger12", "op": "onclick"},
            {"wait": 2.6}, {"tap": "VertebraButton"}, {"frames": 2}])");
    EXPECT_FALSE(any("Vertibra").activeInHierarchy());
    for (const char* on : {"Body", "MF", "ViewsButton", c.shown})
      EXPECT_TRUE(any(on).activeInHierarchy()) << on;
    EXPECT_FALSE(any(c.hidden).activeInHierarchy());
    run(R"([{"wait": 2.6}])");
  }
  for (const std::string& line : problems()) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace anatome::test
