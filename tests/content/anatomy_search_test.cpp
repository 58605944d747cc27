// The search and language panels of the default anatomy scene (scenes/anatomy.json), driven
// through its own buttons: the generated part list matches the selection list, typing
// lists the names that begin with the typed text, an entry selects its part, and the
// language buttons rewrite the command captions in their fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script_runner.h"
#include "content/languages.h"
#include "content/search.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scene_file.h"
#include "platform/text.h"
#include "scene/kmain.h"
#include "scene/part_list_entry.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

namespace fs = std::filesystem;

const fs::path kScene = fs::path(ANATOME_SOURCE_DIR) / "scenes/anatomy.json";
const fs::path kHindiFont = fs::path(ANATOME_CONTENT_DIR) / "fonts/hindikruti.ttf";
const std::string kLatinFont = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const Color kCyan(0.0f, 1.0f, 1.0f, 1.0f);
const Color kWhite(1.0f);

class AnatomySearch : public RuntimeFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime.loadSceneFile(kScene));
    for (const std::string& line : runtime.log().lines()) ADD_FAILURE() << line;
    // The views panel holds the screen at start until a view is chosen; give it back.
    run(R"([{"frames": 2}, {"call": "Game", "component": "kmain", "op": "panel_on_screenout"}])");
  }

  void run(const std::string& steps) {
    const std::string failed = ScriptRunner(runtime, 1.0 / 60.0, tempFolder("anatomy-search"))
                                   .run(nlohmann::json::parse(steps));
    ASSERT_EQ(failed, "");
  }

  kmain& game() { return *object("Game").getComponent<kmain>(); }
  GameObject& byId(const std::string& id) {
    GameObject* o = scene().findById(id);
    if (o == nullptr) throw std::runtime_error("no object with id " + id);
    return *o;
  }
  std::string entryText(const bo& list, size_t i) { return firstTextIn(*list.items.at(i))->text; }
};

TEST_F(AnatomySearch, TypingListsTheNamesThatBeginWithItAndAnEntryPicksItsPart) {
  run(R"([{"click": "SearchButton"}, {"wait": 0.5}])");
  ASSERT_NE(scene().find("Search"), nullptr) << "the search panel is shown";
  const bo& list = *scene().find("PartList")->getComponent<bo>();

  // One entry per selectable part, in selection-list order.
  const std::vector<GameObject*>& brain = game().Brain;
  ASSERT_GE(brain.size(), 250u);
  ASSERT_EQ(list.items.size(), brain.size());
  for (size_t i = 0; i < brain.size(); ++i) ASSERT_EQ(entryText(list, i), brain[i]->name()) << i;

  // Each text lists, from the top, the names that begin with it (its first letter upper-cased,
  // then compared case-sensitively) in list order, and nothing else.
  struct Typing {
    const char* keys;
    const char* prefix;
  };
  const Typing typings[] = {{"he", "He"}, {"\b\b", ""}, {"xq", "Xq"}, {"\b\bhe", "He"}};
  std::vector<std::string> expected;
  for (const Typing& t : typings) {
    SCOPED_TRACE(std::string("prefix \"") + t.prefix + "\"");
    run(nlohmann::json::array({{{"type", t.keys}, {"into", "SearchField"}}}).dump());
    expected.clear();
    for (GameObject* part : brain)
      if (part->name().starts_with(t.prefix)) expected.push_back(part->name());
    size_t shown = 0;
    for (size_t i = 0; i < list.items.size(); ++i) {
      if (!list.items[i]->activeInHierarchy()) continue;
      ++shown;
      ASSERT_LT(i, expected.size()) << "entry " << i << " shows " << entryText(list, i);
      EXPECT_EQ(entryText(list, i), expected[i]);
    }
    EXPECT_EQ(shown, expected.size());
  }
  size_t heart = std::find(expected.begin(), expected.end(), "Heart") - expected.begin();
  ASSERT_LT(heart, expected.size()) << "Heart is among the matches of He";

  // Its entry selects the part, closes the panel and gives the screen back.
  run(R"([{"click": "Part entry )" + std::to_string(heart) + R"("}, {"wait": 1.5}])");
  EXPECT_EQ(game().objectname, "Heart");
  EXPECT_TRUE(game().selectedobj);
  const Renderer* look = object("Heart").renderer();
  ASSERT_NE(look, nullptr);
  EXPECT_TRUE(look->hasInstance());
  EXPECT_EQ(look->material()->id, game().Select_material->id);
  EXPECT_EQ(object("Objectname").getComponent<Text>()->text, "Heart");
  EXPECT_EQ(scene().find("Search"), nullptr) << "the panel slid away";
  EXPECT_FALSE(object("Canvas").getComponent<search_>()->clicked);
  EXPECT_FALSE(game().panel_on_screen);
}

TEST_F(AnatomySearch, LanguageButtonsRewriteTheCaptionsInTheirFonts) {
  const maltylanguage& languages = *object("Canvas").getComponent<maltylanguage>();
  const char* captionIds[kCaptionCount] = {"xray", "xrayothers", "hidecmd", "hideothers"};
  ASSERT_EQ(languages.lebles.size(), static_cast<size_t>(kCaptionCount));
  for (int j = 0; j < kCaptionCount; ++j)
    ASSERT_EQ(languages.lebles[j], byId(captionIds[j]).getComponent<Text>()) << captionIds[j];
  const language_seting& panel = *object("language_BG").getComponent<language_seting>();

  // The legacy Hindi font is the one the build makes.
  EXPECT_EQ(resolveAssetPath(kScene.parent_path(), languages.hindikruti),
            fs::weakly_canonical(kHindiFont));

  struct Case {
    int id;
    std::string font;
    int size;
  };
  // Hindi first: its legacy byte strings need the legacy font; English then takes its own back.
  for (const Case& c : {Case{1, languages.hindikruti, 20}, Case{0, kLatinFont, 15}}) {
    SCOPED_TRACE("language " + std::to_string(c.id));
    run(R"([{"click": "LanguageButton"}, {"wait": 0.5}])");
    ASSERT_FALSE(panel.clicked) << "the language panel is open";
    EXPECT_TRUE(game().panel_on_screen);
    run(R"([{"click": "Language )" + std::to_string(c.id) + R"("}, {"wait": 0.5}])");
    for (int j = 0; j < kCaptionCount; ++j) {
      Text& caption = *languages.lebles[j];
      EXPECT_EQ(caption.text, captionTable()[c.id][j] + " ");
      EXPECT_EQ(caption.font, c.font);
      EXPECT_EQ(caption.fontSize, c.size);
    }
    EXPECT_TRUE(panel.clicked) << "choosing closes the panel";
    EXPECT_FALSE(game().panel_on_screen);
    // The chosen language's label shows the applied colour, the others stay white.
    for (int k = 0; k < kLanguageCount; ++k)
      EXPECT_EQ(byId("sl_lang" + std::to_string(k) + "_label").getComponent<Text>()->color,
                k == c.id ? kCyan : kWhite);
  }
}

}  // namespace
}  // namespace anatome::test
