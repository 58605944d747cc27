// Search by name: the name list and its matching, the list rewritten from the top as the
// user types, the search panel switch and its resets of the model, and the list entries
// that select a part, close the panel and glide the camera to the part.
#include "content/search.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/script_runner.h"
#include "camera/smooth_orbit_viewchanger.h"
#include "platform/animator.h"
#include "platform/graphic.h"
#include "platform/input_field.h"
#include "platform/rect_transform.h"
#include "scene/part_list_entry.h"
#include "scene/parts_fixture.h"
#include "shell/side_menu.h"

namespace anatome::test {
namespace {

using Names = std::vector<std::string>;

// Brain order of tests/fixtures/search.scene.json: the parts scene's twelve, then three more.
const Names kBrain = {"Skull",      "Spine", "Ribs",    "Pelvis",   "LeftArm",
                      "RightArm",   "Heart", "Deltoid", "Biceps",   "Pectoralis",
                      "Quadriceps", "Calf",  "Head",    "heel pad", "Humerus"};
const int kEntries = 16;  // one entry more than parts
const Color kWhite(1.0f);
const Color kOpenTint(0.0f, 150.0f, 255.0f, 255.0f);

// The parts scene with the search panel "Search" (bo, the field "SearchField" and the
// entries "Entry 0" to "Entry 15", each a button with a "Label" child), the switch search_
// on "Canvas" sliding "SearchSlide", its button "SearchButton", and the menus it closes.
class SearchTest : public PartsFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime.loadSceneFile(std::filesystem::path(ANATOME_SOURCE_DIR) /
                                      "tests/fixtures/search.scene.json"));
    ASSERT_TRUE(runtime.log().lines().empty()) << runtime.log().lines().front();
    frames(1);
  }

  bo& list() { return *object("Search").getComponent<bo>(); }
  search_& panel() { return *object("Canvas").getComponent<search_>(); }
  InputField& field() { return *object("SearchField").getComponent<InputField>(); }
  GameObject& entry(int i) { return *scene().findAny("Entry " + std::to_string(i)); }
  std::string label(int i) { return firstTextIn(entry(i))->text; }
  Names labels() {
    Names out;
    for (int i = 0; i < kEntries; ++i) out.push_back(label(i));
    return out;
  }
  std::vector<bool> activeEntries() {
    std::vector<bool> out;
    for (int i = 0; i < kEntries; ++i) out.push_back(entry(i).activeSelf());
    return out;
  }
  bool slidOut() { return object("SearchSlide").getComponent<Animator>()->getBool("SlideOut"); }
  Color buttonTint() { return object("SearchButton").getComponent<Image>()->color; }
  void click(const std::string& name) { tap(layoutRectOf(object(name)).center()); }
  void press(int i) { call(*entry(i).getComponent<butonclick>(), "TaskOnClick"); }
  // A fresh scene, for each case of a table.
  void reload() {
    runtime.log().clear();
    SetUp();
  }
  // Opens the panel with no other panel on the screen.
  void open() {
    game().panel_on_screen = false;
    panel().click_();
    ASSERT_TRUE(panel().clicked);
  }
};

// Names with the labels they had at start, from entry `from` on.
Names startLabelsFrom(const Names& top, size_t from = 0) {
  Names out = top;
  for (size_t i = top.size() + from; i < kBrain.size(); ++i) out.push_back(kBrain[i]);
  out.resize(kEntries, "");
  return out;
}

TEST_F(SearchTest, TheNameListIsTakenInBrainOrderAtStart) {
  EXPECT_EQ(list().planets, kBrain);
  EXPECT_EQ(labels(), startLabelsFrom({}));
  EXPECT_EQ(list().brain, game().Brain);
  EXPECT_EQ(runtime.log().lines(), Names{"2"}) << "the panel's children: field and list";
  EXPECT_EQ(entry(3).getComponent<butonclick>()->Obj, &object("Pelvis"));
}

TEST(SearchText, FirstLetterToUpper) {
  struct Case {
    const char* typed;
    const char* normalised;
  };
  for (const Case c : {Case{"", ""}, Case{"h", "H"}, Case{"he", "He"}, Case{"hE", "HE"},
                       Case{"heART", "HeART"}, Case{"He", "He"}, Case{"1a", "1a"}, Case{" h", " h"},
                       Case{"\xC3\xA9", "\xC3\xA9"}, Case{"\xC3\xA9t", "\xC3\xA9t"}}) {
    EXPECT_EQ(bo::FirstLetterToUpper(c.typed), c.normalised) << c.typed;
  }
}

TEST_F(SearchTest, NamesMatchByTheirExactBeginning) {
  struct Case {
    const char* typed;
    Names matches;
  };
  const Case cases[] = {
      {"He", {"Heart", "Head"}}, {"H", {"Heart", "Head", "Humerus"}},
      {"he", {"heel pad"}},      {"Heartbeat", {}},
      {"Heart", {"Heart"}},      {"", kBrain},
  };
  for (const Case& c : cases) EXPECT_EQ(list().GetPossibleMatches(c.typed), c.matches) << c.typed;
}

// Typing rewrites the top of the list in Brain order; the entries below keep their names.
TEST_F(SearchTest, TypingListsTheMatchesFromTheTop) {
  runtime.log().clear();
  field().setText("he");
  EXPECT_EQ(labels(), startLabelsFrom({"Heart", "Head"}, 0));
  EXPECT_EQ(label(2), "Ribs") << "entries below keep their old names";
  EXPECT_EQ(runtime.log().lines(), (Names{"Heart", "Head", "Value Changed"}));

  field().setText("h");
  EXPECT_EQ(labels(), startLabelsFrom({"Heart", "Head", "Humerus"}, 0));
}

TEST_F(SearchTest, NarrowingKeepsTheEntriesBelowAndClearingRewritesEveryEntry) {
  field().setText("h");
  entry(1).setActive(false);
  entry(5).setActive(false);
  field().setText("hum");
  Names expected = startLabelsFrom({"Humerus", "Head", "Humerus"}, 0);
  EXPECT_EQ(labels(), expected);
  std::vector<bool> active(kEntries, true);
  active[1] = active[5] = false;
  EXPECT_EQ(activeEntries(), active);

  entry(kEntries - 1).setActive(false);
  field().setText("");
  EXPECT_EQ(labels(), startLabelsFrom({}));
  active.assign(kEntries, true);
  active[kEntries - 1] = false;  // the spare entry is not touched
  EXPECT_EQ(activeEntries(), active);
}

// A list with fewer entries than matches: a scene error instead of a write past its end.
TEST_F(SearchTest, MoreMatchesThanEntriesIsASceneError) {
  list().items.resize(2);
  field().setText("H");
  EXPECT_EQ(label(0), "Heart");
  EXPECT_EQ(label(1), "Head");
  EXPECT_EQ(label(2), "Ribs");
  EXPECT_TRUE(logHas("Scene error in bo.ValueChangeCheck on \"Search\": missing items entry 2"));
}

// The button is refused without the model, and when another panel holds the screen it only
// closes the menus.
TEST_F(SearchTest, TheSearchButtonOpensOnlyWhenNothingElseHoldsTheScreen) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool selectedobj;
    bool opens;
  };
  const Case cases[] = {
      {"no model", [this] { object("Heart").setActive(false); }, false, false},
      {"a panel on screen", [this] { game().panel_on_screen = true; }, true, false},
      {"white label", [this] { scene().createObject("whiteLabel"); }, true, false},
      {"animation panel", [this] { scene().createObject("animation_Panel"); }, true, false},
      {"free", [] {}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reload();
    game().panel_on_screen = false;
    select("Skull");
    command("hide");
    game().selectedobj = false;
    object("popup menu").getComponent<Animator>()->setBool("back", true);
    const Look hiddenSkull = look("Skull");
    ASSERT_FALSE(hiddenSkull.active);
    c.arrange();
    click("SearchButton");
    EXPECT_EQ(game().selectedobj, c.selectedobj);
    EXPECT_EQ(object("popup menu").getComponent<Animator>()->getBool("back"), !c.selectedobj)
        << "the menus close whenever the model is there";
    EXPECT_EQ(panel().clicked, c.opens);
    EXPECT_EQ(slidOut(), c.opens);
    EXPECT_EQ(buttonTint(), c.opens ? kOpenTint : kWhite);
    EXPECT_EQ(game().panel_on_screen, c.opens || std::string(c.name) == "a panel on screen");
    // Opening resets the hidden skull and empties the selection.
    if (c.opens) {
      EXPECT_EQ(look("Skull"), instance("Bone"));
      EXPECT_EQ(game().objectname, "");
    } else {
      EXPECT_EQ(look("Skull"), hiddenSkull);
    }
  }
}

TEST_F(SearchTest, OpeningResetsEveryPartAndClosingChangesNothing) {
  select("Skull");
  command("hide");
  select("Calf");
  command("fadeobj");  // X-ray
  select("Spine");
  command("kisole");
  ASSERT_FALSE(object("Ribs").activeSelf());
  object("Heart").setActive(true);  // the model is shown
  open();
  for (const std::string& name : kBrain) {
    EXPECT_EQ(look(name), instance(record(name).materials[0]->name)) << name;
  }
  EXPECT_EQ(game().objectname, "");
  EXPECT_TRUE(game().selectedobj) << "left as the button set it";
  EXPECT_TRUE(game().iso_click) << "the Isolate label is left alone";
  for (const char* label : {"X-ray", "Hide", "X-ray Others", "Hide Others"})
    EXPECT_EQ(text(label).color, game().colordesele) << label;

  select("Calf");
  command("hide");
  const Look hiddenCalf = look("Calf");
  panel().click_();  // closes
  EXPECT_FALSE(panel().clicked);
  EXPECT_FALSE(slidOut());
  EXPECT_FALSE(game().panel_on_screen);
  EXPECT_EQ(buttonTint(), kWhite);
  EXPECT_EQ(look("Calf"), hiddenCalf);
}

TEST_F(SearchTest, RefreshsearchIsTheFullResetWithoutTheGlide) {
  select("Calf");
  command("kisole");
  command("hideother");
  game().refreshsearch();
  for (const char* name : {"Skull", "Calf", "Heart"}) {
    EXPECT_EQ(look(name).code, 0) << name;
    EXPECT_TRUE(look(name).active) << name;
    EXPECT_TRUE(look(name).instance) << name;
  }
  EXPECT_FALSE(game().selectedobj);
  EXPECT_FALSE(game().iso_click);
  EXPECT_EQ(game().objectname, "");
  for (const char* label : {"X-ray", "Hide", "X-ray Others", "Hide Others", "Isolate"})
    EXPECT_FALSE(applied(label)) << label;
  EXPECT_FALSE(object("G_isolet").getComponent<SmoothOrbitViewchanger12>()->moving);
}

// A press on an entry selects its part, closes the panel and glides the camera to the part.
TEST_F(SearchTest, PressingAnEntrySelectsClosesAndGlides) {
  open();
  field().setText("he");
  runtime.log().clear();
  object("Content").setPosition({0.0f, 3.0f, 0.0f});
  click("Entry 1");
  EXPECT_EQ(game().objectname, "Head");
  EXPECT_TRUE(game().selectedobj);
  EXPECT_EQ(text("Objectname").text, "Head");
  EXPECT_EQ(look("Head"), instance("Selected"));
  EXPECT_FALSE(panel().clicked);
  EXPECT_FALSE(slidOut());
  EXPECT_FALSE(game().panel_on_screen);
  EXPECT_EQ(buttonTint(), kWhite);
  EXPECT_TRUE(logHas("oneeeeeeeee"));
  EXPECT_FLOAT_EQ(object("Content").position().y, kDescriptionAfterListPress);
  EXPECT_TRUE(game().smothzoom) << "the glide to the head runs";
  wait(1.5);
  EXPECT_FALSE(game().smothzoom);
  EXPECT_FALSE(logHas("Scene error"));
}

TEST_F(SearchTest, PressingTheSelectedPartsEntryDeselectsItAndStillGlides) {
  struct Case {
    const char* name;
    bool xray;
  };
  for (const Case c : {Case{"plain", false}, Case{"X-rayed", true}}) {
    SCOPED_TRACE(c.name);
    reload();
    select("Pelvis");
    if (c.xray) {
      command("fadeobj");
      select("Pelvis");
    }
    press(3);
    EXPECT_EQ(game().objectname, "k");
    EXPECT_TRUE(game().selectedobj) << "the search button's step sets it again";
    EXPECT_EQ(text("Objectname").text, "Select An Object");
    EXPECT_EQ(text("Content").text, "Select An Object for More information");
    EXPECT_EQ(look("Pelvis"), c.xray ? shared("Bone X-ray", 1) : instance("Bone"));
    EXPECT_TRUE(game().smothzoom);
  }
}

TEST_F(SearchTest, PressingAHiddenPartsEntryShowsItThroughAndGlides) {
  select("Spine");
  command("hide");
  ASSERT_FALSE(object("Spine").activeSelf());
  select("Heart");
  press(1);
  EXPECT_EQ(game().objectname, "Spine");
  EXPECT_EQ(look("Spine"), instance("Selected", 1, false, false, true));
  EXPECT_TRUE(game().smothzoom);
  EXPECT_FALSE(logHas("Scene error"));
}

// An entry naming no part: the press stops where the part is needed.
TEST_F(SearchTest, AnEntryNamingNoPartStopsAtThePart) {
  GameObject& spare = entry(kEntries - 1);
  firstTextIn(spare)->text = "Appendix";
  select("Heart");
  press(kEntries - 1);
  EXPECT_EQ(game().objectname, "Appendix");
  EXPECT_EQ(text("Objectname").text, "Heart") << "the previous part stays selected";
  EXPECT_TRUE(
      logHas("Scene error in butonclick.TaskOnClick on \"Entry 15\": "
             "missing object \"Appendix\""));
  runtime.log().clear();
  press(kEntries - 1);  // now "selected": the deselect step needs the part
  EXPECT_TRUE(logHas("missing object \"Appendix\""));
  EXPECT_FALSE(logHas("oneeeeeeeee"));
}

// The search example replayed through the script runner: typed text reaches the list a
// character at a time, and a click on an entry picks its part.
TEST(SearchScript, TypingAndPickingThroughTheRunner) {
  Runtime runtime;
  registerAllComponentsForTests(runtime);
  std::string error;
  const auto script = readScript(
      std::filesystem::path(ANATOME_SOURCE_DIR) / "examples/search/search.script.json", error);
  ASSERT_TRUE(script) << error;
  ASSERT_TRUE(runtime.loadSceneFile(script->scene));
  const std::filesystem::path out = tempFolder("search-script");
  ASSERT_EQ(ScriptRunner(runtime, 1.0 / 60.0, out).run(script->steps), "");

  // "h" lists Heart, Head and Humerus; "he" then rewrites the first two.
  std::ifstream in(out / "search-02-typed.json");
  const nlohmann::json typed = nlohmann::json::parse(in);
  Names labels;
  for (const nlohmann::json& o : typed["objects"]) {
    if (o["name"] == "Label" && labels.size() < 4)
      labels.push_back(o["components"].back()["fields"]["text"]);
  }
  EXPECT_EQ(labels, (Names{"Heart", "Head", "Humerus", "Pelvis"}));

  const kmain& game = *runtime.scene()->find("Game")->getComponent<kmain>();
  EXPECT_EQ(game.objectname, "Head");
  EXPECT_FALSE(game.smothzoom) << "the glide has ended";
  EXPECT_FALSE(runtime.scene()->find("Canvas")->getComponent<search_>()->clicked);
}

}  // namespace
}  // namespace anatome::test
