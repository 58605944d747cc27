/*
 * Tests speech from the locale table up to the real espeak-ng engine and SDL output. Most tests
 * drive a ThreadedSpeech with a fake engine and a fake output, which write what they are asked to
 * do into one shared Journal. The test thread makes calls, waits for a journal line or for the
 * queue to run dry, and only then compares the journal and the log. Waiting first is essential,
 * because the worker runs at its own pace and a halt or release may otherwise come before the
 * state under test is reached.
 */
#include "platform/speech.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/log.h"
#include "platform/runtime.h"

namespace anatome::test {
namespace {

using namespace std::chrono_literals;

// A generous bound on waits for the worker; a healthy run never comes near it.
constexpr auto kPatience = 10s;

// What the fake engine and output did, in order, as seen from the worker.
class Journal {
 public:
  void add(std::string line) {
    {
      std::lock_guard lock(mutex_);
      lines_.push_back(std::move(line));
    }
    // Notifying after the lock is released lets a woken waiter take the mutex at once.
    changed_.notify_all();
  }
  // The lines that start with `prefix`, without it.
  std::vector<std::string> lines(std::string_view prefix) const {
    std::lock_guard lock(mutex_);
    // Copies are returned, so the caller can compare them while the worker goes on adding lines.
    // With the prefix "engine:" the line "engine:start en-us" comes back as "start en-us".
    std::vector<std::string> out;
    for (const std::string& l : lines_)
      if (l.starts_with(prefix)) out.push_back(l.substr(prefix.size()));
    return out;
  }
  // Returns at once if the line is already there, so it does not matter whether the worker gets
  // there before the call. Gives false when kPatience runs out.
  bool waitFor(const std::string& line) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] {
      return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    });
  }

 private:
  // Mutable so that the const lines() can lock it.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
};

// Utterances are captured rather than synthesised. A text starting with "long" keeps
// producing blocks until the sink stops it; a text starting with "slow" produces one block
// marked to play until the output is stopped.
class FakeEngine final : public SpeechEngine {
 public:
  FakeEngine(Journal& journal, bool starts = true) : journal_(journal), starts_(starts) {}
  bool start(const std::string& voice, std::string& error) override {
    journal_.add("engine:start " + voice);
    // This text comes back in the log as "cannot start (no data)", which shows that the engine's
    // own reason is passed on.
    if (!starts_) error = "no data";
    return starts_;
  }
  bool setVoice(const std::string& voice, std::string&) override {
    journal_.add("engine:voice " + voice);
    return true;
  }
  bool synthesise(const std::string& text, const Sink& sink) override {
    journal_.add("engine:say " + text);
    // The sample value carries the mark to the output: FakeOutput::play() holds when the first
    // sample is 1, and lets a block of zeros pass at once.
    const std::vector<int16_t> block(64, text.starts_with("slow") ? 1 : 0);
    if (!text.starts_with("long")) {
      sink(block);
      return true;
    }
    while (sink(block)) std::this_thread::yield();
    // Reached only after the sink has returned false, so this line proves that a halt, release or
    // destruction got through to a running synthesis.
    journal_.add("engine:cut " + text);
    return true;
  }
  void stop() override { journal_.add("engine:stop"); }
  int sampleRate() const override { return 22050; }

 private:
  Journal& journal_;
  bool starts_;
};

// Plays at once, except marked samples, which play until stop().
class FakeOutput final : public AudioOutput {
 public:
  FakeOutput(Journal& journal, bool device = true) : journal_(journal), device_(device) {}
  bool open(int rate) override {
    journal_.add("output:open " + std::to_string(rate));
    // False stands for a machine without a device. The other methods work on regardless, so a
    // "slow" text is still held.
    return device_;
  }
  void close() override { journal_.add("output:close"); }
  void play(std::span<const int16_t> samples) override {
    if (!samples.empty() && samples[0] == 1) holding_ = true;
    if (holding_) journal_.add("output:holding");
  }
  // While holding, the time left does not shrink, so an utterance marked "slow" cannot finish by
  // itself and a test can halt it without a race.
  double remaining() const override { return holding_ ? 1.0 : 0.0; }
  void stop() override {
    // Written only if something was being held. A stop with nothing playing leaves no trace, so
    // tests that compare the whole journal do not depend on such calls.
    if (holding_) journal_.add("output:stop");
    holding_ = false;
  }

 private:
  Journal& journal_;
  bool device_;
  bool holding_ = false;
};

struct Speaker {
  explicit Speaker(bool engineStarts = true, bool device = true)
      : speech(std::make_unique<FakeEngine>(journal, engineStarts),
               std::make_unique<FakeOutput>(journal, device), &log) {}
  std::vector<std::string> said() const { return journal.lines("engine:say "); }
  int logCount(std::string_view fragment) const {
    return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(), [&](auto& l) {
      return l.find(fragment) != std::string::npos;
    }));
  }
  // The speech is given a pointer to this, so it is declared ahead of the speech as well and
  // destroyed after it.
  Log log;
  Journal journal;  // outlives the speech, whose worker writes to it
  ThreadedSpeech speech;
};

using Lines = std::vector<std::string>;

TEST(RecordingSpeech, RecordsEveryCallInOrder) {
  RecordingSpeech speech;
  speech.initSpeech("en-US");
  speech.queueSpeech("Femur");
  // Nothing is really played here, so a queued text counts as being spoken until the halt.
  EXPECT_TRUE(speech.isSpeaking());
  speech.queueSpeech("Tibia");
  speech.haltSpeech();
  EXPECT_FALSE(speech.isSpeaking());
  speech.releaseSpeech();
  EXPECT_EQ(speech.calls(), (Lines{"initSpeech(en-US)", "queueSpeech(Femur)", "queueSpeech(Tibia)",
                                   "haltSpeech()", "releaseSpeech()"}));
  // The halt does not take texts back out of the record.
  EXPECT_EQ(speech.spoken(), (Lines{"Femur", "Tibia"}));
}

TEST(RuntimeSpeech, SilentUntilTheAppInstallsOne) {
  Runtime runtime;
  runtime.speech().initSpeech("en-US");
  runtime.speech().queueSpeech("Femur");
  EXPECT_FALSE(runtime.speech().isSpeaking());

  auto recording = std::make_unique<RecordingSpeech>();
  // Taken before the move, since the runtime owns the object afterwards. It is valid only as long
  // as the runtime keeps that speech.
  RecordingSpeech* seen = recording.get();
  runtime.setSpeech(std::move(recording));
  runtime.speech().queueSpeech("Tibia");
  // Only the later call shows up: what was queued before the installation is not replayed.
  EXPECT_EQ(seen->calls(), (Lines{"queueSpeech(Tibia)"}));
}

TEST(SpeechVoice, MapsLocalesToEspeakVoices) {
  struct Case {
    const char* locale;
    const char* voice;
    bool known;
  };
  // A region with a voice of its own wins ("fr-CH" gives "fr-ch"), otherwise the language alone
  // decides ("fr-FR" gives "fr"). Case, underscore and an encoding suffix make no difference, but
  // "english" is not taken for "en" merely because it starts with it.
  const Case cases[] = {
      {"en-US", "en-us", true},  {"en_US", "en-us", true},    {"en-GB", "en", true},
      {"en", "en", true},        {"fr-FR", "fr", true},       {"fr-CH", "fr-ch", true},
      {"pt-BR", "pt-br", true},  {"pt-PT", "pt", true},       {"es-MX", "es-419", true},
      {"zh-CN", "cmn", true},    {"de_DE.UTF-8", "de", true}, {"EN-us", "en-us", true},
      {"xx-YY", "en", false},    {"", "en", false},           {"english", "en", false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so the check fails if the function leaves it
    // unset.
    bool known = !c.known;
    EXPECT_EQ(speechVoiceFor(c.locale, known), c.voice) << c.locale;
    EXPECT_EQ(known, c.known) << c.locale;
  }
}

TEST(ThreadedSpeech, SpeaksQueuedTextsInOrder) {
  Speaker s;
  s.speech.initSpeech("en-US");
  // The fake engine may speak all four before the next line runs, so being busy is checked
  // only where the output holds an utterance (the halt tests).
  for (const char* text : {"Femur", "Tibia", "Fibula", "Patella"}) s.speech.queueSpeech(text);
  ASSERT_TRUE(s.speech.waitUntilIdle(kPatience));
  EXPECT_FALSE(s.speech.isSpeaking());
  EXPECT_EQ(s.said(), (Lines{"Femur", "Tibia", "Fibula", "Patella"}));
  EXPECT_EQ(s.journal.lines("engine:start "), (Lines{"en-us"}));
  EXPECT_TRUE(s.log.lines().empty());
}

// A halt stops the utterance wherever it is (being synthesised or being played) and drops
// the queue; what is queued afterwards is spoken.
TEST(ThreadedSpeech, HaltStopsAtOnceAndDropsTheQueue) {
  struct Case {
    const char* first;
    const char* stoppedBy;  // the journal line that shows the stop
  };
  for (const Case c : {Case{"long text", "engine:cut long text"}, Case{"slow", "output:stop"}}) {
    SCOPED_TRACE(c.first);
    Speaker s;
    s.speech.initSpeech("en-US");
    s.speech.queueSpeech(c.first);
    s.speech.queueSpeech("Tibia");
    s.speech.queueSpeech("Fibula");
    // The first text must have reached the engine, or the halt could drop it from the queue along
    // with the others and it would not appear in said().
    ASSERT_TRUE(s.journal.waitFor(std::string("engine:say ") + c.first));
    if (std::string(c.first) == "slow") {
      // For "slow", being synthesised is not enough: FakeOutput journals a stop only while it
      // holds a block, so the halt has to wait until then.
      ASSERT_TRUE(s.journal.waitFor("output:holding"));
    }
    EXPECT_TRUE(s.speech.isSpeaking());
    s.speech.haltSpeech();
    // Must hold as soon as the halt returns, even if the worker has yet to notice; the line after
    // it waits for the worker.
    EXPECT_FALSE(s.speech.isSpeaking());
    ASSERT_TRUE(s.journal.waitFor(c.stoppedBy));
    s.speech.queueSpeech("Patella");
    ASSERT_TRUE(s.speech.waitUntilIdle(kPatience));
    EXPECT_EQ(s.said(), (Lines{c.first, "Patella"}));
  }
}

TEST(ThreadedSpeech, HaltWhenIdleOrTwiceIsHarmless) {
  Speaker s;
  s.speech.haltSpeech();
  s.speech.initSpeech("en-US");
  s.speech.haltSpeech();
  s.speech.haltSpeech();
  s.speech.queueSpeech("Femur");
  ASSERT_TRUE(s.speech.waitUntilIdle(kPatience));
  EXPECT_EQ(s.said(), (Lines{"Femur"}));
}

TEST(ThreadedSpeech, RepeatedInitStartsTheEngineOnce) {
  Speaker s;
  for (int i = 0; i < 3; ++i) s.speech.initSpeech("en-US");
  s.speech.queueSpeech("Femur");
  s.speech.initSpeech("fr-FR");
  s.speech.queueSpeech("Fémur");
  s.speech.initSpeech("fr-FR");
  ASSERT_TRUE(s.speech.waitUntilIdle(kPatience));
  // The repeated calls for one locale leave no trace, and a new locale changes the voice of the
  // running engine without a restart. The change keeps its place in the queue: "Femur" is still
  // spoken before it.
  EXPECT_EQ(s.journal.lines("engine:"),
            (Lines{"start en-us", "say Femur", "voice fr", "say Fémur"}));
  // The prefix has no trailing space, so the space stays in the result. A single entry means that
  // the device was opened once for both voices.
  EXPECT_EQ(s.journal.lines("output:open"), (Lines{" 22050"}));
}

TEST(ThreadedSpeech, ReleaseThenInitAgain) {
  Speaker s;
  s.speech.initSpeech("en-US");
  s.speech.queueSpeech("Femur");
  ASSERT_TRUE(s.speech.waitUntilIdle(kPatience));
  s.speech.releaseSpeech();
  // The second release must add nothing; the journal below has one "output:close" and one
  // "engine:stop".
  s.speech.releaseSpeech();
  s.speech.initSpeech("en-US");
  s.speech.queueSpeech("Tibia");
  ASSERT_TRUE(s.speech.waitUntilIdle(kPatience));
  // The empty prefix matches all lines, which pins the order across engine and output: the engine
  // starts before the output opens, and the output closes before the engine stops.
  EXPECT_EQ(s.journal.lines(""),
            (Lines{"engine:start en-us", "output:open 22050", "engine:say Femur", "output:close",
                   "engine:stop", "engine:start en-us", "output:open 22050", "engine:say Tibia"}));
}

TEST(ThreadedSpeech, ReleaseDropsWhatIsQueued) {
  Speaker s;
  s.speech.initSpeech("en-US");
  s.speech.queueSpeech("slow");
  s.speech.queueSpeech("Tibia");
  ASSERT_TRUE(s.journal.waitFor("output:holding"));
  s.speech.releaseSpeech();
  EXPECT_FALSE(s.speech.isSpeaking());
  // The worker may still be stopping the engine after releaseSpeech() has returned, hence the wait
  // before looking at said().
  ASSERT_TRUE(s.journal.waitFor("engine:stop"));
  EXPECT_EQ(s.said(), (Lines{"slow"}));
}

TEST(ThreadedSpeech, TextsBeforeInitAreDroppedWithOneLine) {
  Speaker s;
  s.speech.queueSpeech("Femur");
  s.speech.queueSpeech("Tibia");
  EXPECT_FALSE(s.speech.isSpeaking());
  s.speech.initSpeech("en-US");
  ASSERT_TRUE(s.speech.waitUntilIdle(kPatience));
  // Early texts are lost for good, not kept until the engine is there, and the two of them share
  // one log line.
  EXPECT_TRUE(s.said().empty());
  EXPECT_EQ(s.logCount("before initSpeech"), 1);
}

TEST(ThreadedSpeech, UnknownLocaleFallsBackToEnglishWithOneLine) {
  Speaker s;
  s.speech.initSpeech("xx-YY");
  s.speech.initSpeech("xx-YY");
  s.speech.queueSpeech("Femur");
  ASSERT_TRUE(s.speech.waitUntilIdle(kPatience));
  // Asking again for the same unknown locale neither restarts the engine nor logs a second time.
  EXPECT_EQ(s.journal.lines("engine:start "), (Lines{"en"}));
  EXPECT_EQ(s.logCount("xx-YY"), 1);
  EXPECT_EQ(s.said(), (Lines{"Femur"}));
}

TEST(ThreadedSpeech, AnEngineThatCannotStartSpeaksNothing) {
  Speaker s(/*engineStarts=*/false);
  s.speech.initSpeech("en-US");
  s.speech.queueSpeech("Femur");
  // The queue has to drain even without an engine, or whoever waits for idle would sit out the
  // whole timeout.
  ASSERT_TRUE(s.speech.waitUntilIdle(kPatience));
  EXPECT_FALSE(s.speech.isSpeaking());
  EXPECT_TRUE(s.said().empty());
  EXPECT_EQ(s.logCount("cannot start (no data)"), 1);
}

// Without a device the texts are still synthesised and take their time.
TEST(ThreadedSpeech, NoAudioDeviceIsNotAnError) {
  Speaker s(/*engineStarts=*/true, /*device=*/false);
  s.speech.initSpeech("en-US");
  s.speech.queueSpeech("slow");
  ASSERT_TRUE(s.journal.waitFor("output:holding"));
  EXPECT_TRUE(s.speech.isSpeaking());
  s.speech.haltSpeech();
  s.speech.queueSpeech("Tibia");
  ASSERT_TRUE(s.speech.waitUntilIdle(kPatience));
  EXPECT_EQ(s.said(), (Lines{"slow", "Tibia"}));
  EXPECT_EQ(s.logCount("no audio device"), 1);
  // A failed open has its own message and must not be reported like a failure of the engine.
  EXPECT_EQ(s.logCount("cannot"), 0);
}

TEST(ThreadedSpeech, DestructionWhileSpeakingJoinsTheWorker) {
  // Declared outside the block so that it outlives the speech and can be read after the destructor
  // has run.
  Journal journal;
  {
    ThreadedSpeech speech(std::make_unique<FakeEngine>(journal),
                          std::make_unique<FakeOutput>(journal), nullptr);
    speech.initSpeech("en-US");
    speech.queueSpeech("long text");
    speech.queueSpeech("Tibia");
    // Makes sure that the destructor meets a running synthesis, one that ends only when the sink
    // refuses a block.
    ASSERT_TRUE(journal.waitFor("engine:say long text"));
  }
  // No wait is needed, since the destructor has joined the worker and nothing more can be written.
  // "Tibia" was still queued and is dropped.
  EXPECT_EQ(journal.lines("engine:"), (Lines{"start en-us", "say long text", "cut long text",
                                             "stop"}));
}

// Points SDL at an audio driver that does not exist, for the life of the object.
class NoAudioDriver {
 public:
  NoAudioDriver() {
    // Copied into a string, because the pointer from getenv may no longer be valid after the
    // setenv below.
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", "anatome-none", 1);
  }
  ~NoAudioDriver() {
    if (old_)
      setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }

 private:
  // Empty if the variable was not set, in which case the destructor removes it instead of setting
  // it to nothing.
  std::optional<std::string> old_;
};

TEST(SdlAudioOutput, WithoutADevicePlaysSilentlyForTheLengthOfTheAudio) {
  NoAudioDriver noDriver;
  std::unique_ptr<AudioOutput> output = makeSdlAudioOutput();
  EXPECT_FALSE(output->open(22050));
  EXPECT_EQ(output->remaining(), 0.0);
  // 44100 samples at 22050 a second last two seconds.
  const std::vector<int16_t> twoSeconds(44100, 0);
  output->play(twoSeconds);
  // The time left runs down with the clock, so the check allows up to a second to pass since
  // play().
  EXPECT_GT(output->remaining(), 1.0);
  EXPECT_LE(output->remaining(), 2.0);
  output->stop();
  EXPECT_EQ(output->remaining(), 0.0);
  output->close();
}

// The real engine. espeak-ng keeps global state, so these run one engine at a time.
TEST(EspeakEngine, SynthesisesSamplesForAShortText) {
  std::unique_ptr<SpeechEngine> engine = makeEspeakEngine();
  std::string error;
  if (!engine->start("en-us", error)) {
    GTEST_SKIP() << "espeak-ng (and espeak-ng-data) cannot start: " << error;
  }
  EXPECT_EQ(engine->sampleRate(), 22050);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    size_t samples = 0;
    int loud = 0;
    ASSERT_TRUE(engine->synthesise("Femur", [&](std::span<const int16_t> block) {
      // The sink may be called many times for one text, so both counts add up over the blocks.
      samples += block.size();
      loud += static_cast<int>(std::count_if(block.begin(), block.end(),
                                             [](int16_t v) { return v > 1000 || v < -1000; }));
      return true;
    }));
    // "Femur" takes a good part of a second.
    EXPECT_GT(samples, 22050u / 10);
    EXPECT_GT(loud, 0);
    // Released and started again, the engine speaks the same.
    engine->stop();
    // Gives the second round a started engine, and after that round the checks below the loop.
    ASSERT_TRUE(engine->start("en-us", error)) << error;
  }
  // A sink that says stop gets no more blocks.
  int blocks = 0;
  engine->synthesise("Femur, tibia, fibula and patella", [&](std::span<const int16_t>) {
    ++blocks;
    return false;
  });
  EXPECT_EQ(blocks, 1);
  EXPECT_FALSE(engine->setVoice("no-such-voice", error));
  engine->stop();
}

TEST(EspeakSpeech, SpeaksSilentlyWithoutAnAudioDevice) {
  NoAudioDriver noDriver;
  {
    // The probe lives in its own block, so it is stopped and destroyed before the speech makes its
    // engine.
    std::unique_ptr<SpeechEngine> probe = makeEspeakEngine();
    std::string error;
    if (!probe->start("en", error)) {
      GTEST_SKIP() << "espeak-ng (and espeak-ng-data) cannot start: " << error;
    }
    probe->stop();
  }
  Log log;
  ThreadedSpeech speech(makeEspeakEngine(), makeSdlAudioOutput(), &log);
  speech.initSpeech("en-US");
  speech.queueSpeech("Hi");
  // Can be checked here, unlike with the fake engine, because the silent output still takes the
  // real length of "Hi".
  EXPECT_TRUE(speech.isSpeaking());
  ASSERT_TRUE(speech.waitUntilIdle(kPatience));
  EXPECT_FALSE(speech.isSpeaking());
  EXPECT_EQ(log.lines(), (Lines{"speech: no audio device; speaking silently"}));
}

}  // namespace
}  // namespace anatome::test
