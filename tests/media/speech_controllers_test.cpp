// Name and description speech: the three speech controllers' toggles, icons and speech
// calls, name speech on selection, the red and white icon button, and a real voice behind
// the controllers where espeak-ng is installed.
#include "media/speech_controllers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/graphic.h"
#include "platform/rect_transform.h"
#include "platform/speech.h"
#include "scene/parts_fixture.h"
#include "shell/side_menu.h"

namespace anatome::test {
namespace {

using Lines = std::vector<std::string>;

const Color kWhite(1.0f);
const Color kRed(1.0f, 0.0f, 0.0f, 1.0f);
const Color kOnTint(0.0f, 150.0f, 255.0f, 255.0f);  // shown clamped as cyan
const Color kSceneGrey(0.5f, 0.5f, 0.5f, 1.0f);     // the slide icons' colour in the scene

const std::string kHeartInfo = "The heart belongs to the muscle system.";

// The parts scene with the speech controls (tests/fixtures/speech.scene.json): the panel's
// controller on "Canvas" (buttons "Audioicon" and "audio_obj"), the menus it closes, the
// slide layout's two controllers and the "Bell" icon button; speech is recorded.
class SpeechTest : public PartsFixture {
 protected:
  void SetUp() override {
    auto recording = std::make_unique<RecordingSpeech>();
    speech = recording.get();
    runtime.setSpeech(std::move(recording));
    ASSERT_TRUE(runtime.loadSceneFile(std::filesystem::path(ANATOME_SOURCE_DIR) /
                                      "tests/fixtures/speech.scene.json"));
    ASSERT_TRUE(runtime.log().lines().empty()) << runtime.log().lines().front();
    frames(1);
  }

  TTSDemoSceneManager& panel() { return *object("Canvas").getComponent<TTSDemoSceneManager>(); }
  TTSDemoSceneManagerinfo& info() {
    return *object("SlideSpeech").getComponent<TTSDemoSceneManagerinfo>();
  }
  tts_forscroll& slides() { return *object("audio121").getComponent<tts_forscroll>(); }
  Color tint(const std::string& name) { return object(name).getComponent<Image>()->color; }
  bool param(const std::string& name) {
    return object(name).getComponent<Animator>()->getBool("back");
  }
  // A finger press and release on the interface element.
  void click(const std::string& name) { tap(layoutRectOf(object(name)).center()); }
  // Clears the recorded calls and the log.
  void forget() {
    speech->clear();
    runtime.log().clear();
  }

  RecordingSpeech* speech = nullptr;
};

TEST_F(SpeechTest, EveryControllerReadiesEnglishSpeechAndStartsWithItsFlags) {
  EXPECT_EQ(speech->calls(), (Lines(3, "initSpeech(en-US)")));
  struct Case {
    SpeechController* controller;
    bool nameFlag;
  };
  for (const Case& c : {Case{&panel(), false}, Case{&info(), false}, Case{&slides(), true}}) {
    SCOPED_TRACE(c.controller->typeName());
    EXPECT_FALSE(c.controller->Audio_speak);
    EXPECT_EQ(c.controller->Audio_objectname, c.nameFlag);
    EXPECT_EQ(c.controller->colorselTint(), kOnTint);
  }
  EXPECT_EQ(slides().lastReading(), "The femur is the longest bone of the body.");
  // The icons keep their scene colours until a toggle is used.
  EXPECT_EQ(tint("SlideNameIcon"), kSceneGrey);
  EXPECT_EQ(tint("SlideAudioicon"), kSceneGrey);
}

// The description button reads the text shown at the press; the next press halts, and the
// press after that reads again. A reading that ended by itself still needs the halting press.
TEST_F(SpeechTest, TheDescriptionButtonReadsWhatIsShownAndThenHalts) {
  select("Heart");
  forget();
  for (bool endedByItself : {false, true}) {
    SCOPED_TRACE(endedByItself);
    speech->clear();
    click("Audioicon");
    EXPECT_TRUE(panel().Audio_speak);
    EXPECT_EQ(tint("Audioicon"), kOnTint);
    if (endedByItself) speech->setSpeaking(false);
    click("Audioicon");
    EXPECT_FALSE(panel().Audio_speak);
    EXPECT_EQ(tint("Audioicon"), kWhite);
    EXPECT_EQ(speech->calls(), (Lines{"queueSpeech(" + kHeartInfo + ")", "haltSpeech()"}));
  }
  EXPECT_FALSE(logHas("Scene error"));
}

TEST_F(SpeechTest, AReadingFollowsTheLastSelectionAndEndsWithTheNextOne) {
  select("Heart");
  panel().play();
  EXPECT_EQ(panel().lastReading(), kHeartInfo);
  forget();
  select("Skull");  // a new part: the reading of the heart stops
  EXPECT_FALSE(panel().Audio_speak);
  EXPECT_EQ(tint("Audioicon"), kWhite);
  panel().play();
  EXPECT_EQ(speech->calls(),
            (Lines{"haltSpeech()", "queueSpeech(The skull belongs to the skeletal system.)"}));
  // An empty description is still queued and the icon still shows the reading.
  text("Content").text.clear();
  panel().play();
  panel().play();
  EXPECT_EQ(speech->spoken().back(), "");
  EXPECT_EQ(tint("Audioicon"), kOnTint);
}

// With the name toggle on every selection cuts off what is spoken and speaks the new name,
// and a running reading stops too.
TEST_F(SpeechTest, WithNameSpeechOnEachSelectionHaltsAndSpeaksTheName) {
  click("audio_obj");
  EXPECT_TRUE(panel().Audio_objectname);
  EXPECT_EQ(tint("audio_obj"), kOnTint);
  EXPECT_TRUE(speech->spoken().empty()) << "turning it on is silent";
  forget();
  select("Heart");
  select("Skull");
  EXPECT_EQ(speech->calls(),
            (Lines{"haltSpeech()", "queueSpeech(Heart)", "haltSpeech()", "queueSpeech(Skull)"}));
  panel().play();
  speech->clear();
  select("Skull");  // the same part again speaks again
  EXPECT_EQ(speech->calls(), (Lines{"haltSpeech()", "queueSpeech(Skull)", "haltSpeech()"}));
  EXPECT_FALSE(panel().Audio_speak);

  // Off: halts whatever is spoken, the reading flag stays as it was; selections are silent.
  panel().play();
  speech->clear();
  click("audio_obj");
  EXPECT_FALSE(panel().Audio_objectname);
  EXPECT_TRUE(panel().Audio_speak);
  EXPECT_EQ(tint("audio_obj"), kWhite);
  EXPECT_EQ(speech->calls(), (Lines{"haltSpeech()"}));
  speech->clear();
  select("Heart");
  EXPECT_EQ(speech->calls(), (Lines{"haltSpeech()"})) << "only the reading stops";
}

TEST_F(SpeechTest, TheNameToggleClosesTheMenusInBothDirections) {
  for (bool turnsOn : {true, false}) {
    SCOPED_TRACE(turnsOn);
    object("popup menu").getComponent<Animator>()->setBool("back", true);
    object("SideMenuInOut").getComponent<Animator>()->setBool("back", true);
    object("SideMenuInOut").getComponent<viewpanhide>()->conviewd = true;
    object("home").getComponent<Animator>()->setBool("back", false);
    panel().play_objectname();
    EXPECT_EQ(panel().Audio_objectname, turnsOn);
    EXPECT_FALSE(param("popup menu"));
    EXPECT_FALSE(param("SideMenuInOut"));
    EXPECT_FALSE(object("SideMenuInOut").getComponent<viewpanhide>()->conviewd);
    EXPECT_TRUE(param("home")) << "the home control comes back";
  }
}

// The slide layout's controllers toggle the same way without touching the menus; the
// viewer's controller reads its own text and starts with names on.
TEST_F(SpeechTest, TheSlideControllersToggleWithoutClosingMenus) {
  object("popup menu").getComponent<Animator>()->setBool("back", true);
  forget();
  info().play_objectname();
  EXPECT_TRUE(info().Audio_objectname);
  EXPECT_EQ(tint("audio_obj"), kOnTint);
  info().play_objectname();
  EXPECT_EQ(tint("audio_obj"), kWhite);

  slides().play_objectname();  // on from the start: this press turns it off
  EXPECT_FALSE(slides().Audio_objectname);
  EXPECT_EQ(tint("SlideNameIcon"), kWhite);
  slides().play();
  EXPECT_EQ(tint("SlideAudioicon"), kOnTint);
  text("SlideText").text = "The patella protects the knee.";
  slides().play();
  slides().play();
  EXPECT_EQ(speech->calls(),
            (Lines{"haltSpeech()", "haltSpeech()",
                   "queueSpeech(The femur is the longest bone of the body.)", "haltSpeech()",
                   "queueSpeech(The patella protects the knee.)"}));
  EXPECT_TRUE(param("popup menu"));
  EXPECT_EQ(tint("audio_obj"), kWhite);
  EXPECT_EQ(tint("Audioicon"), Color(1.0f)) << "the panel's icon is not the slides'";
}

TEST_F(SpeechTest, PlayObjSpeaksAtOnceAndLeavesTheToggles) {
  panel().play();
  speech->clear();
  call(panel(), "play_obj", {Value(std::string("Molar"))});
  call(slides(), "play_obj", {Value(std::string("Incisor"))});
  EXPECT_EQ(speech->calls(),
            (Lines{"haltSpeech()", "queueSpeech(Molar)", "haltSpeech()", "queueSpeech(Incisor)"}));
  EXPECT_TRUE(panel().Audio_speak);
  EXPECT_FALSE(panel().Audio_objectname);
  EXPECT_TRUE(slides().Audio_objectname);
}

TEST_F(SpeechTest, QuittingReleasesTheVoiceAndAReloadResetsTheFlags) {
  panel().play();
  panel().play_objectname();
  slides().play_objectname();
  speech->clear();
  runtime.shutdown();
  EXPECT_EQ(speech->calls(), (Lines(3, "releaseSpeech()")));

  runtime.reloadScene();
  frames(1);
  EXPECT_FALSE(panel().Audio_speak);
  EXPECT_FALSE(panel().Audio_objectname);
  EXPECT_TRUE(slides().Audio_objectname);
}

TEST_F(SpeechTest, TheIconButtonAlternatesWhiteAndRed) {
  std::vector<Color> tints;
  for (int press = 0; press < 3; ++press) {
    click("Bell");
    tints.push_back(tint("Bell"));
  }
  EXPECT_EQ(tints, (std::vector<Color>{kWhite, kRed, kWhite}));
}

// A missing icon or text is a scene error; the steps before it stay done.
TEST_F(SpeechTest, AMissingIconOrTextIsASceneErrorAfterTheFlagFlips) {
  object("audio_obj").setActive(false);
  call(panel(), "play_objectname");
  EXPECT_TRUE(panel().Audio_objectname);
  EXPECT_TRUE(
      logHas("Scene error in TTSDemoSceneManager.play_objectname on \"Canvas\": "
             "missing object \"audio_obj\""));
  slides().contant = nullptr;
  call(slides(), "play");
  EXPECT_TRUE(slides().Audio_speak);
  EXPECT_TRUE(logHas("missing contant"));
  EXPECT_TRUE(speech->spoken().empty());
}

// The plain parts scene has no speech controls on its canvas: selecting speaks nothing.
TEST_F(PartsFixture, ACanvasWithoutSpeechControlsSelectsSilently) {
  auto recording = std::make_unique<RecordingSpeech>();
  RecordingSpeech* seen = recording.get();
  runtime.setSpeech(std::move(recording));
  select("Heart");
  EXPECT_EQ(game().objectname, "Heart");
  EXPECT_TRUE(seen->calls().empty());
  EXPECT_TRUE(runtime.log().lines().empty());
}

// The real voice: an output that counts the samples it is given, with no device.
class CountingOutput final : public AudioOutput {
 public:
  explicit CountingOutput(std::atomic<size_t>& samples) : samples_(samples) {}
  bool open(int) override { return true; }
  void close() override {}
  void play(std::span<const int16_t> samples) override { samples_ += samples.size(); }
  double remaining() const override { return 0.0; }
  void stop() override {}

 private:
  std::atomic<size_t>& samples_;
};

TEST_F(SpeechTest, ASelectedNameIsSynthesisedByEspeak) {
  {
    std::unique_ptr<SpeechEngine> probe = makeEspeakEngine();
    std::string error;
    if (!probe->start("en-us", error)) {
      GTEST_SKIP() << "espeak-ng (and espeak-ng-data) cannot start: " << error;
    }
    probe->stop();
  }
  std::atomic<size_t> samples = 0;
  auto voice = std::make_unique<ThreadedSpeech>(
      makeEspeakEngine(), std::make_unique<CountingOutput>(samples), &runtime.log());
  ThreadedSpeech* threaded = voice.get();
  runtime.setSpeech(std::move(voice));
  runtime.reloadScene();  // the controllers ready the new voice
  frames(1);
  panel().play_objectname();
  select("Pectoralis");
  ASSERT_TRUE(threaded->waitUntilIdle(std::chrono::seconds(10)));
  // "Pectoralis" takes well over a tenth of a second at 22,050 samples a second.
  EXPECT_GT(samples.load(), 22050u / 10);
  EXPECT_TRUE(runtime.log().lines().empty()) << runtime.log().lines().front();
}

}  // namespace
}  // namespace anatome::test
