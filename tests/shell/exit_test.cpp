// The exit panel and the outbound links: Escape and the exit button, cancel and quit, the
// links opened through the OS services, the social page's application or web form, and
// the slide panel opened and closed with the slide layout's speech silenced.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "media/speech_controllers.h"
#include "platform/graphic.h"
#include "platform/recording_os_services.h"
#include "platform/speech.h"
#include "scene/parts_fixture.h"
#include "shell/example_dumps.h"
#include "shell/exit.h"
#include "support/scene_json.h"

namespace anatome::test {
namespace {

using nlohmann::json;

// Builds a canvas child for the scene JSON. Callers list just the components a script needs; the
// object also gets a 10 by 10 rectangle in the bottom-left corner and starts active unless told
// otherwise.
json uiObject(const std::string& id, const std::string& name, std::vector<json> components,
              bool active = true) {
  // The rectangle goes in front of the caller's components, so {Image} becomes {RectTransform,
  // Image} and the Image sits at index 1.
  components.insert(components.begin(),
                    component("RectTransform", {{"anchorMin", {0, 0}},
                                                {"anchorMax", {0, 0}},
                                                {"pivot", {0, 0}},
                                                {"sizeDelta", {10, 10}}}));
  return {{"id", id}, {"name", name}, {"parent", "canvas"}, {"active", active},
          {"components", components}};
}

// Three different tints, so that a colour read back from an icon tells which component wrote it.
// They must stay equal to the literals in exitScene: 0.5 grey is the `c` of search_, 0.25 grey the
// `c` of TTSDemoSceneManagerinfo, and the red is the colour both audio images start with.
const Color kSearchTint(0.5f, 0.5f, 0.5f, 1.0f);
const Color kInfoTint(0.25f, 0.25f, 0.25f, 1.0f);
const Color kSceneTint(0.9f, 0.1f, 0.1f, 1.0f);

// The parts scene with the exit script on "ExitButtons", its exit and slide panels, the
// animation view that opening the exit panel closes, and the slide layout's controllers.
std::string exitScene() {
  std::ifstream in(std::filesystem::path(ANATOME_SOURCE_DIR) / "tests/fixtures/parts.scene.json");
  json scene = json::parse(in);
  json& objects = scene["objects"];
  // Both panels start inactive, so finding one active later proves that the step under test opened
  // it.
  objects.push_back(uiObject("exitpanel", "ExitPanel", {component("Image")}, false));
  objects.push_back(uiObject("slidepanel", "SlidePanel", {component("Image")}, false));
  // Starts active, unlike the two panels above, because the tests watch whether it gets closed.
  objects.push_back(uiObject("animpanel", "animation_Panel", {component("Image")}));
  objects.push_back(uiObject("runlabel", "RunLabel", {component("Text")}));
  objects.push_back(uiObject("walklabel", "WalkLabel", {component("Text")}));
  objects.push_back({{"id", "animmodel"}, {"name", "AnimModel"}, {"components", {animator({"change"})}}});
  // These start inactive so that the Escape test can see skeleton3d being switched on when the
  // animation view closes.
  for (const char* id : {"skeleton3d", "skeletonmain", "ligament"})
    objects.push_back({{"id", id}, {"name", id}, {"active", false}});
  // The field values are ids of objects pushed above, not their names. Renaming an id here without
  // its counterpart would leave the animation view with a missing reference.
  objects.push_back({{"id", "animctl"},
                     {"name", "AnimationControls"},
                     {"components",
                      {component("animationpanel", {{"animationGameobject", "animmodel"},
                                                    {"t", "runlabel"},
                                                    {"t1", "walklabel"},
                                                    {"anim", "animmodel"},
                                                    {"skeleton", "skeleton3d"},
                                                    {"Sceletonmain", "skeletonmain"},
                                                    {"ligament", "ligament"}})}}});
  objects.push_back(uiObject("audioobj", "audio_obj", {component("Image", {{"color", {0.9, 0.1, 0.1, 1}}})}));
  objects.push_back({{"id", "slideinfo"},
                     {"name", "SlideInfoSpeech"},
                     {"components", {component("TTSDemoSceneManagerinfo", {{"c", {0.25, 0.25, 0.25, 1}}})}}});
  objectWithId(scene, "canvas")["components"].push_back(component(
      "tts_forscroll", {{"Audioicon1", "audioicon"}, {"Audioiobj", "audioobj"}, {"contant", "content"}}));
  // Reached by position, so this depends on the order of the components that the parts fixture
  // gives "audioicon".
  objectWithId(scene, "audioicon")["components"][1]["fields"]["color"] = {0.9, 0.1, 0.1, 1};
  // Four scripts share one object, which is why the tests reach all of them through "ExitButtons".
  // The addresses all differ, so an opened link identifies the field it was read from.
  objects.push_back({{"id", "exit"},
                     {"name", "ExitButtons"},
                     {"components",
                      {component("search_", {{"c", {0.5, 0.5, 0.5, 1}}}),
                       component("Exitscript", {{"g", "exitpanel"},
                                                {"animation_Panel_exit", "animctl"},
                                                {"Gslide", "slidepanel"},
                                                {"audio1", "slideinfo"},
                                                {"moreAppsLink", "https://example.org/apps"},
                                                {"rateLink", "https://example.org/rate"},
                                                {"socialAppLink", "social://page/1"},
                                                {"socialWebLink", "https://example.org/social"},
                                                {"websiteLink", "https://example.org"}}),
                       component("Exit"),
                       component("fb", {{"profileLink", "https://example.org/profile"}})}}});
  return scene.dump();
}

class ExitTest : public PartsFixture {
 protected:
  // The raw pointers are taken before ownership moves into the runtime, since the unique_ptrs are
  // empty afterwards. Both recorders are installed before the scene loads, so that its scripts
  // already find them on their first frame.
  void SetUp() override {
    auto os = std::make_unique<RecordingOsServices>();
    os_ = os.get();
    runtime.setOs(std::move(os));
    auto speech = std::make_unique<RecordingSpeech>();
    speech_ = speech.get();
    runtime.setSpeech(std::move(speech));
    load(exitScene());
    frames(1);
    // Drops any speech calls made while the scene started; the tests compare the whole call list
    // and would otherwise count those too.
    speech_->clear();
  }

  Exitscript& exit() { return *object("ExitButtons").getComponent<Exitscript>(); }
  TTSDemoSceneManagerinfo& info() {
    return *object("SlideInfoSpeech").getComponent<TTSDemoSceneManagerinfo>();
  }
  Color tint(const std::string& name) { return object(name).getComponent<Image>()->color; }
  // Press and release get a frame each, so a second escape() arrives as a new key press and not as
  // a key still held down.
  void escape() {
    runtime.input().keyEvent("Escape", true);
    frames(1);
    runtime.input().keyEvent("Escape", false);
    frames(1);
  }

  // Not owned: both point into services held by the runtime and must not be deleted here.
  RecordingOsServices* os_ = nullptr;
  RecordingSpeech* speech_ = nullptr;
};

TEST_F(ExitTest, EscapeOpensTheExitPanelAndClosesTheAnimationViewEveryTime) {
  escape();
  EXPECT_TRUE(object("ExitPanel").activeSelf());
  EXPECT_FALSE(object("animation_Panel").activeSelf());
  EXPECT_FALSE(object("AnimModel").activeSelf());
  EXPECT_TRUE(object("skeleton3d").activeSelf());

  // Again with the panel shown: no toggle, and the animation view closes once more.
  object("AnimModel").setActive(true);
  // If Escape toggled the panel, this second press would hide it. AnimModel was switched back on
  // just before, so its going off again shows that the closing steps ran a second time.
  escape();
  EXPECT_TRUE(object("ExitPanel").activeSelf());
  EXPECT_FALSE(object("AnimModel").activeSelf());

  call(exit(), "cancle");
  EXPECT_FALSE(object("ExitPanel").activeSelf());
  // The exit button takes the same path as Escape, here from a panel that cancel has just hidden.
  call(exit(), "exit_app");
  EXPECT_TRUE(object("ExitPanel").activeSelf());
  // The streamed front() is evaluated only when the check fails, and then the log has at least one
  // line, so an empty log is never indexed.
  EXPECT_TRUE(runtime.log().lines().empty()) << runtime.log().lines().front();
}

TEST_F(ExitTest, TheExitPanelsQuitButtonEndsTheApplication) {
  call(exit(), "exit");
  EXPECT_TRUE(runtime.quitRequested());
}

// Exit is a component separate from Exitscript with its own operation, so it needs its own check
// even though the outcome is the same.
TEST_F(ExitTest, ThePlainQuitButtonEndsTheApplication) {
  call(*object("ExitButtons").getComponent<Exit>(), "exitap");
  EXPECT_TRUE(runtime.quitRequested());
}

TEST_F(ExitTest, LinksOpenThroughTheOsAndTheSocialPageFollowsTheInstalledApp) {
  struct Case {
    std::vector<std::string> packages;
    bool appForm;
  };
  // The third case lists one name longer and one shorter than the name that matches, so comparing
  // by prefix in either direction would wrongly pick the application form. The last case puts the
  // match second, so looking at the first package alone would fail.
  const Case cases[] = {
      {{}, false},
      {{"com.example.reader", "org.anatome.atlas"}, false},
      {{"com.facebook.katana.lite", "com.facebook"}, false},  // the exact name only
      {{"com.example.reader", "com.facebook.katana"}, true},
  };
  for (const Case& c : cases) {
    os_->clear();
    os_->setInstalledPackages(c.packages);
    call(exit(), "Facebook");
    // Fatal on purpose: the next line reads element 0, which must exist.
    ASSERT_EQ(os_->openedUrls().size(), 1u);
    EXPECT_EQ(os_->openedUrls()[0], c.appForm ? exit().socialAppLink : exit().socialWebLink)
        << ::testing::PrintToString(c.packages);
  }

  os_->clear();
  // Changed after loading, so the check below also shows that the address is read from the field
  // at the press and not remembered from the start of the scene.
  exit().websiteLink = "https://example.org/atlas";
  call(exit(), "moreapp");
  call(exit(), "RATEapp");
  call(exit(), "visitus");
  call(*object("ExitButtons").getComponent<fb>(), "hidek");
  // Compares the complete list in press order, so an extra, missing or swapped link fails as well
  // as a wrong one.
  EXPECT_EQ(os_->openedUrls(),
            (std::vector<std::string>{exit().moreAppsLink, exit().rateLink, "https://example.org/atlas",
                                      object("ExitButtons").getComponent<fb>()->profileLink}));

  // A link the platform will not open is not the user's problem: nothing else changes.
  os_->setOpenUrlResult(false);
  call(exit(), "visitus");
  EXPECT_FALSE(object("ExitPanel").activeSelf());

  // A link the scene left empty opens nothing and says so.
  os_->clear();
  // Opening is allowed again first, so a refusal by the platform cannot be the reason for the
  // empty list below.
  os_->setOpenUrlResult(true);
  exit().rateLink.clear();
  call(exit(), "RATEapp");
  EXPECT_TRUE(os_->openedUrls().empty());
  EXPECT_TRUE(logHas("no link is set for this button"));
}

TEST_F(ExitTest, TheSlidePanelOpensWithEverySpeechToggleOff) {
  struct Case {
    bool name, reading;
  };
  // All four combinations run on one scene, and each pass leaves the slide panel open and the
  // toggles off. The lines below therefore put the icon, the panel and both flags back before the
  // call.
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(::testing::Message() << "name " << c.name << ", reading " << c.reading);
    object("Audioicon").getComponent<Image>()->color = kSceneTint;
    object("SlidePanel").setActive(false);
    info().Audio_objectname = c.name;
    info().Audio_speak = c.reading;
    speech_->clear();

    call(exit(), "start_slidpan");
    EXPECT_TRUE(object("SlidePanel").activeSelf());
    EXPECT_FALSE(info().Audio_objectname);
    EXPECT_FALSE(info().Audio_speak);
    // This icon ends in the tint of search_, not that of the slide information script, whichever
    // toggles were on.
    EXPECT_EQ(tint("audio_obj"), kSearchTint);
    // The description icon changes only when a reading was on.
    EXPECT_EQ(tint("Audioicon"), c.reading ? kInfoTint : kSceneTint);
    // One halt comes in any case and one more for each toggle that was on: 1 with both off, 2 with
    // either, 3 with both. The list comparison also rules out any other speech call in between.
    const size_t halts = 1 + (c.name ? 1 : 0) + (c.reading ? 1 : 0);
    EXPECT_EQ(speech_->calls(), std::vector<std::string>(halts, "haltSpeech()"));
  }

  // The scroll controller keeps its own Audio_speak, separate from the one checked above. The last
  // pass left the description icon in kInfoTint, so the white expected below is a real change.
  auto& scroll = *object("Canvas").getComponent<tts_forscroll>();
  scroll.Audio_speak = true;
  speech_->clear();
  call(exit(), "exit_slidepan");
  EXPECT_FALSE(object("SlidePanel").activeSelf());
  EXPECT_FALSE(scroll.Audio_speak);
  EXPECT_EQ(tint("Audioicon"), Color(1.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(speech_->calls(), std::vector<std::string>{"haltSpeech()"});
  EXPECT_TRUE(runtime.log().lines().empty()) << runtime.log().lines().front();
}

// With `g` cleared, exit_app stops at its first missing reference. The animation panel started
// active and is still active afterwards, which shows that the closing step behind it never ran.
TEST_F(ExitTest, AMissingPanelIsASceneErrorThatStopsTheStep) {
  exit().g = nullptr;
  call(exit(), "exit_app");
  EXPECT_TRUE(object("animation_Panel").activeSelf()) << "the step after the missing one";
  EXPECT_TRUE(logHas("Scene error in Exitscript.exit_app on \"ExitButtons\": missing g"));
}

TEST(ExitExample, EscapeCancelTheSlidePanelAndQuitThroughTheRunner) {
  Runtime runtime;
  registerAllComponentsForTests(runtime);
  const auto out = tempFolder("out");
  // An empty string means the replay succeeded. The check is fatal because the stages below read
  // the dumps that the replay writes.
  ASSERT_EQ(replayExample(runtime, "exit", out), "");
  struct Stage {
    const char* dump;
    bool exitPanel, slidePanel;
  };
  // Each name completes a dump file, for example "01-escape" becomes exit-01-escape.json. At most
  // one of the two panels is shown at any stage, and both speech toggles read off throughout.
  for (const Stage& s : {Stage{"01-escape", true, false}, Stage{"02-cancel", false, false},
                         Stage{"03-slides", false, true}, Stage{"04-slides-closed", false, false}}) {
    auto objects = dumpObjects(out / (std::string("exit-") + s.dump + ".json"));
    EXPECT_EQ(objects["ExitPanel"]["activeSelf"], s.exitPanel) << s.dump;
    EXPECT_EQ(objects["SlidePanel"]["activeSelf"], s.slidePanel) << s.dump;
    const auto info = dumpedFields(objects["SlideInfoSpeech"], "TTSDemoSceneManagerinfo");
    EXPECT_EQ(info["Audio_speak"], false) << s.dump;
    EXPECT_EQ(info["Audio_objectname"], false) << s.dump;
  }
  // Quitting is recorded as a request on the runtime, so it can still be read here after the
  // script has run to its end.
  EXPECT_TRUE(runtime.quitRequested());
}

}  // namespace
}  // namespace anatome::test
