// The interface languages: the caption table applied to the four command captions with
// their fonts and sizes, the language buttons, the language panel switch and its refusal
// while another panel holds the screen, the shared instance and the "language" setting.
#include "content/languages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/graphic.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "scene/parts_fixture.h"
#include "support/scene_json.h"
#include "shell/side_menu.h"

namespace anatome::test {
namespace {

using nlohmann::json;

// Builds one scene entry below the canvas. The parent is given by id, "canvas", and not by the
// object's name "Canvas".
json uiObject(const std::string& id, const std::string& name, std::vector<json> components) {
  return {{"id", id}, {"name", name}, {"parent", "canvas"}, {"components", components}};
}

// Indexed by language id. Entry 1 does not reach the Hindi captions, which use the separate
// hindikruti font, but it is still the font of the part name and its text.
const std::vector<std::string> kFonts{"en.ttf", "hi.ttf", "de.ttf", "zh.ttf", "es.ttf", "fr.ttf"};
// In the column order of the caption table; the names serve as scene ids too.
const std::vector<std::string> kCaptionNames{"CapXray", "CapXrayOthers", "CapHide",
                                             "CapHideOthers"};

// The parts scene with the side menu, the pop-up menu, the four captions, maltylanguage on
// "Canvas", the language panel switch on "language_BG" sliding "LanguagePanel", and one
// button per language.
std::string languagesScene() {
  std::ifstream in(std::filesystem::path(ANATOME_SOURCE_DIR) / "tests/fixtures/parts.scene.json");
  json scene = json::parse(in);
  // A reference into the scene, so each push_back below extends the document that is dumped at the
  // end.
  json& objects = scene["objects"];
  objects.push_back(uiObject("slide", "ViewsSlide", {animator({"back", "seetstop"})}));
  objects.push_back(
      uiObject("sidemenu", "SideMenuInOut",
               {animator({"back"}, {"back"}), component("viewpanhide", {{"Canvasob", "slide"}})}));
  objects.push_back(uiObject("popup", "popup menu", {animator({"back"}, {"back"})}));
  json captions = json::array();
  for (const std::string& name : kCaptionNames) {
    objects.push_back(uiObject(name, name, {component("Text", {{"text", "scene " + name}})}));
    captions.push_back(name);
  }
  // The component is added to the canvas already in the parts scene. The reference found by id is
  // used at once, because later additions to the array may move its elements.
  objectWithId(scene, "canvas")["components"].push_back(
      component("maltylanguage", {{"font", kFonts},
                                  {"hindikruti", "kruti.ttf"},
                                  {"lebles", captions},
                                  {"objnametxt", "objectname"},
                                  {"objinfo", "content"}}));
  objects.push_back(uiObject("langpanel", "LanguagePanel", {animator({"SlideOut"})}));
  objects.push_back(uiObject("langbutton", "LanguageButton", {component("Image")}));
  objects.push_back(uiObject(
      "langbg", "language_BG",
      {component("language_seting",
                 {{"Language_g", "langpanel"}, {"ii", "langbutton"}, {"c", {1, 1, 1, 1}}})}));
  // The buttons are named "Language0" upwards, and the number equals the ID each passes on, which
  // button() relies on.
  for (int id = 0; id < kLanguageCount; ++id) {
    const std::string name = "Language" + std::to_string(id);
    objects.push_back(uiObject(name, name, {component("languag_btnClick", {{"ID", id}})}));
  }
  return scene.dump();
}

class LanguagesTest : public PartsFixture {
 protected:
  // The scene is loaded and run for one frame before the flag and the log are reset, so that
  // neither carries over anything from starting up.
  void SetUp() override {
    load(languagesScene());
    frames(1);
    game().panel_on_screen = false;  // no full panel holds the screen
    runtime.log().clear();
  }

  maltylanguage& languages() { return *object("Canvas").getComponent<maltylanguage>(); }
  language_seting& panel() { return *object("language_BG").getComponent<language_seting>(); }
  languag_btnClick& button(int id) {
    return *object("Language" + std::to_string(id)).getComponent<languag_btnClick>();
  }
  // The index is the column in the caption table: 0 and 1 for the two Xray captions, 2 and 3 for
  // the two Hide captions.
  Text& caption(int j) { return text(kCaptionNames[static_cast<size_t>(j)]); }
  bool param(const std::string& name, const char* p = "back") {
    return object(name).getComponent<Animator>()->getBool(p);
  }
  bool slidOut() { return param("LanguagePanel", "SlideOut"); }
  Color buttonTint() { return object("LanguageButton").getComponent<Image>()->color; }
};

// What the four captions should look like after one SetLanguage call.
struct LanguageCase {
  int id;
  std::vector<std::string> captions;  // as shown, with the trailing space
  std::string font;
  int size;
};

// Each caption is shown as its table entry plus one space: the Hindi entry ",Dljs" appears as
// ",Dljs ". The English "Hide  " ends in two spaces because its entry already ends in one. Hindi
// alone uses the legacy font, and size 20 instead of 15.
const std::vector<LanguageCase> kLanguages{
    {0, {"Xray ", "Xray Others ", "Hide  ", "Hide Others "}, "en.ttf", 15},
    {1, {",Dljs ", "vU; ,Dljs ", "fNik,a ", "vU; fNik,a "}, "kruti.ttf", 20},
    {2, {"X-Ray ", "X-Ray Andere ", "Verstecken ", "Andere Verstecken "}, "de.ttf", 15},
    {3, {"X-射线 ", "X射線 其他 ", "隱藏 ", "隱藏其他 "}, "zh.ttf", 15},
    {4, {"Rayos X ", "Rayos X Otros ", "Ocultar ", "Ocultar Otros "}, "es.ttf", 15},
    {5, {"Rayons X ", "Rayons X Autres ", "Cacher ", "Cacher Autre "}, "fr.ttf", 15},
};

TEST_F(LanguagesTest, TheCaptionsKeepTheirSceneTextsUntilALanguageIsChosen) {
  // Zero is also the id of English, so i alone does not tell whether a language was ever applied;
  // the captions still hold their scene texts.
  EXPECT_EQ(languages().i, 0);
  for (int j = 0; j < kCaptionCount; ++j) {
    EXPECT_EQ(caption(j).text, "scene " + kCaptionNames[static_cast<size_t>(j)]);
  }
  EXPECT_EQ(languages().infoleble, captionTable());
  EXPECT_EQ(languages().temp, captionTable());
}

TEST_F(LanguagesTest, EachLanguageWritesItsRowWithItsFontAndSize) {
  for (const LanguageCase& c : kLanguages) {
    SCOPED_TRACE("language " + std::to_string(c.id));
    languages().SetLanguage(c.id);
    EXPECT_EQ(languages().i, c.id);
    for (int j = 0; j < kCaptionCount; ++j) {
      EXPECT_EQ(caption(j).text, c.captions[static_cast<size_t>(j)]);
      EXPECT_EQ(caption(j).font, c.font);
      EXPECT_EQ(caption(j).fontSize, c.size);
    }
    // Part names are Latin text, which the legacy font would garble, even in Hindi.
    EXPECT_EQ(text("Objectname").font, kFonts[static_cast<size_t>(c.id)]);
    EXPECT_EQ(text("Content").font, kFonts[static_cast<size_t>(c.id)]);
  }
}

// These entries are key codes for the legacy font and not readable text, so they must stay byte
// for byte as they are.
TEST_F(LanguagesTest, TheHindiRowIsKeptAsTheLegacyFontBytes) {
  const std::vector<std::string> hindi{",Dljs", "vU; ,Dljs", "fNik,a", "vU; fNik,a"};
  for (size_t j = 0; j < hindi.size(); ++j) {
    EXPECT_EQ(captionTable()[1][j], hindi[j]);
    // The byte is taken as unsigned char because plain char may be signed; a byte of 0x80 or more
    // would then be negative and pass the check.
    for (unsigned char byte : captionTable()[1][j]) EXPECT_LT(byte, 0x80) << "plain ASCII";
  }
}

// Hindi is the one row with its own font and size, so going back to English must reset both and
// not just the texts.
TEST_F(LanguagesTest, EnglishAfterHindiRestoresTheCaptionsAndTheFonts) {
  languages().SetLanguage(1);
  languages().SetLanguage(0);
  EXPECT_EQ(caption(2).text, "Hide  ");
  EXPECT_EQ(caption(2).font, "en.ttf");
  EXPECT_EQ(caption(2).fontSize, 15);
  EXPECT_EQ(text("Objectname").font, "en.ttf");
  EXPECT_EQ(text("Content").font, "en.ttf");
}

// The selection controller restyles the command captions on every selection and reset;
// the Hindi captions must keep the one font they read in.
TEST_F(LanguagesTest, TheHindiCaptionsKeepTheirFontThroughResets) {
  // The controller restyles the captions it holds in these four fields, so they are pointed at the
  // test's captions first.
  game().fadeimg = &object("CapXray");
  game().hideimg = &object("CapHide");
  game().fadeotheropimg = &object("CapXrayOthers");
  game().hideotheropimg = &object("CapHideOthers");
  languages().SetLanguage(1);
  game().refresh();
  for (int j = 0; j < kCaptionCount; ++j) EXPECT_EQ(caption(j).font, "kruti.ttf") << j;
  languages().SetLanguage(2);
  game().refresh();
  // For the other languages a reset does replace the font: the German captions change from
  // "de.ttf" to the controller's fontdesele. This also proves that refresh() reached the captions
  // in the Hindi case.
  for (int j = 0; j < kCaptionCount; ++j) EXPECT_EQ(caption(j).font, game().fontdesele) << j;
}

TEST_F(LanguagesTest, AnIdOutsideTheTableChangesNothing) {
  languages().SetLanguage(2);
  // One id below the table, the first one past its last row 5, and one far outside. German is
  // chosen beforehand so that a fall back to language 0 would be noticed.
  for (int id : {-1, 6, 100}) {
    SCOPED_TRACE(id);
    languages().SetLanguage(id);
    EXPECT_EQ(languages().i, 2);
    EXPECT_EQ(caption(0).text, "X-Ray ");
    EXPECT_EQ(caption(0).font, "de.ttf");
  }
}

TEST_F(LanguagesTest, AShortFontListIsASceneErrorInTheLog) {
  // Leaves entries 0 to 2, so language 4 has a caption row but no font. The call goes through the
  // scene event path, which puts the error in the log, and the untouched caption shows that the
  // font is checked before any text is written.
  languages().font.resize(3);
  call(languages(), "SetLanguage", {Value(4)});
  EXPECT_TRUE(logHas("font entry 4"));
  EXPECT_EQ(caption(0).text, "scene CapXray");
}

TEST_F(LanguagesTest, ThePanelOpensAndClosesThroughItsAnimator) {
  // The flag reads the other way round from what one might expect: true means the panel is closed
  // and ready to open.
  EXPECT_TRUE(panel().clicked);
  panel().click_();
  EXPECT_FALSE(panel().clicked);
  EXPECT_TRUE(slidOut());
  EXPECT_TRUE(game().panel_on_screen);
  // The components are stored as written, on a 0 to 255 scale, while the closing tint below is the
  // scene's "c" of four ones.
  EXPECT_EQ(buttonTint(), Color(0.0f, 150.0f, 255.0f, 255.0f));

  panel().click_();
  EXPECT_TRUE(panel().clicked);
  EXPECT_FALSE(slidOut());
  EXPECT_FALSE(game().panel_on_screen);
  EXPECT_EQ(buttonTint(), Color(1.0f));
}

TEST_F(LanguagesTest, EveryPressDismissesTheMenus) {
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "opening" : "closing");
    // The menus are opened anew in each pass, and "home" is set to false so that its change to
    // true can be seen.
    object("popup menu").getComponent<Animator>()->setBool("back", true);
    object("SideMenuInOut").getComponent<Animator>()->setBool("back", true);
    object("SideMenuInOut").getComponent<viewpanhide>()->conviewd = true;
    object("home").getComponent<Animator>()->setBool("back", false);
    panel().click_();
    EXPECT_EQ(panel().clicked, !open);
    EXPECT_FALSE(param("popup menu"));
    EXPECT_FALSE(param("SideMenuInOut"));
    EXPECT_FALSE(object("SideMenuInOut").getComponent<viewpanhide>()->conviewd);
    EXPECT_TRUE(param("home"));
  }
}

// A refused press still dismisses the side menu and brings "home" back; only the opening itself is
// held off.
TEST_F(LanguagesTest, ThePanelRefusesToOpenWhileAnotherPanelHoldsTheScreen) {
  game().panel_on_screen = true;
  panel().click_();
  EXPECT_TRUE(panel().clicked);
  EXPECT_FALSE(slidOut());
  EXPECT_TRUE(game().panel_on_screen) << "the other panel keeps the screen";
  EXPECT_FALSE(param("SideMenuInOut"));
  EXPECT_TRUE(param("home"));
}

TEST_F(LanguagesTest, ThePanelRefusesToOpenWhileTheWhiteLabelIsShown) {
  // The object's presence in the scene is what counts, so it is added before loading. The screen
  // flag is cleared again after the reload, which leaves the label as the only reason to refuse.
  json extra = json::parse(languagesScene());
  extra["objects"].push_back(uiObject("white", "whiteLabel", {}));
  load(extra.dump());
  frames(1);
  game().panel_on_screen = false;
  panel().click_();
  EXPECT_TRUE(panel().clicked);
  EXPECT_FALSE(slidOut());
  EXPECT_FALSE(game().panel_on_screen);
}

// The button goes through the same closing as a second press on the panel switch, so the animator,
// the clicked flag and the screen flag all return to their closed state.
TEST_F(LanguagesTest, ALanguageButtonAppliesItsLanguageAndClosesTheOpenPanel) {
  panel().click_();
  ASSERT_FALSE(panel().clicked);
  button(3).on_click();
  EXPECT_EQ(languages().i, 3);
  EXPECT_EQ(caption(3).text, "隱藏其他 ");
  EXPECT_TRUE(panel().clicked);
  EXPECT_FALSE(slidOut());
  EXPECT_FALSE(game().panel_on_screen);
}

// The instance is looked up by runtime, so a second runtime has none of its own. Loading an empty
// scene destroys the component, and the lookup must then give null and not a dangling pointer.
TEST_F(LanguagesTest, TheSharedInstanceIsTheLastToInitialiseAndEndsWithItsScene) {
  EXPECT_EQ(maltylanguage::get_mlanguage(runtime), &languages());
  Runtime other;
  EXPECT_EQ(maltylanguage::get_mlanguage(other), nullptr) << "kept per runtime";
  load(R"({"objects": []})");
  EXPECT_EQ(maltylanguage::get_mlanguage(runtime), nullptr);
}

// The chosen language lives in the component alone, so a new scene starts at 0 with its own texts,
// and the shared instance is the new component.
TEST_F(LanguagesTest, AReloadReturnsToTheSceneCaptions) {
  languages().SetLanguage(5);
  load(languagesScene());
  frames(1);
  EXPECT_EQ(languages().i, 0);
  EXPECT_EQ(caption(0).text, "scene CapXray");
  EXPECT_EQ(maltylanguage::get_mlanguage(runtime), &languages());
}

// Three sources in turn: no store, a store without the key, and a stored 4. The first two give 0,
// and reading the value leaves the current language as it was.
TEST_F(LanguagesTest, GetlanguageReadsTheStoredSettingOrZero) {
  EXPECT_EQ(languages().getlanguage(), 0) << "no settings store";
  SettingsStore store(tempFolder("languages") / "settings.json", runtime.log());
  runtime.setSettings(&store);
  EXPECT_EQ(languages().getlanguage(), 0) << "key absent";
  store.setInt("language", 4);
  EXPECT_EQ(languages().getlanguage(), 4);
  EXPECT_EQ(languages().i, 0) << "the setting is not applied";
  // The store is local to this test and is destroyed before the fixture's runtime, so the runtime
  // must let go of it first.
  runtime.setSettings(nullptr);
}

}  // namespace
}  // namespace anatome::test
