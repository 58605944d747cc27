// Text to speech: the Speech interface the system talks to (Speech itself is the silent set
// used until the app installs a voice), a recording double for tests, and a threaded speaker
// that synthesises on a worker and plays through an audio output (espeak-ng and SDL audio).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace anatome {

class Log;

// Every call returns at once; the caller fires and forgets.
class Speech {
 public:
  Speech() = default;
  virtual ~Speech() = default;
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  // Readies a voice for `locale` (such as "en-US"); calling it again is harmless.
  virtual void initSpeech(const std::string& locale) { (void)locale; }
  // Speaks `text`, or queues it behind what is being spoken.
  virtual void queueSpeech(const std::string& text) { (void)text; }
  // Stops speaking and drops every queued text.
  virtual void haltSpeech() {}
  // Stops and lets go of the voice; initSpeech readies it again.
  virtual void releaseSpeech() {}
  // True from queueSpeech until the last queued text has been played (or halted).
  virtual bool isSpeaking() const { return false; }
};

// Records every call in order: "initSpeech(en-US)", "queueSpeech(Hello)", "haltSpeech()",
// "releaseSpeech()". Speaking runs from a queueSpeech to the next halt or release, or until
// setSpeaking(false) says the texts are done.
class RecordingSpeech final : public Speech {
 public:
  void initSpeech(const std::string& locale) override;
  void queueSpeech(const std::string& text) override;
  void haltSpeech() override;
  void releaseSpeech() override;
  bool isSpeaking() const override { return speaking_; }

  const std::vector<std::string>& calls() const { return calls_; }
  // The texts queued since the start, in order.
  const std::vector<std::string>& spoken() const { return spoken_; }
  void setSpeaking(bool speaking) { speaking_ = speaking; }
  void clear();

 private:
  std::vector<std::string> calls_;
  std::vector<std::string> spoken_;
  bool speaking_ = false;
};

// The espeak-ng voice for a locale: "en-US" -> "en-us", "fr_FR" -> "fr"; `known` is false
// (and the voice "en") when nothing fits.
std::string speechVoiceFor(std::string_view locale, bool& known);

// Turns text into 16-bit mono samples. Used by the speech worker only.
class SpeechEngine {
 public:
  // Receives each block of samples as it comes; returning false stops the utterance.
  using Sink = std::function<bool(std::span<const int16_t>)>;
  virtual ~SpeechEngine() = default;
  // Starts the engine with `voice`; false, with the reason in `error`, when it cannot.
  virtual bool start(const std::string& voice, std::string& error) = 0;
  virtual bool setVoice(const std::string& voice, std::string& error) = 0;
  // Synthesises `text` into `sink`; false when the engine failed.
  virtual bool synthesise(const std::string& text, const Sink& sink) = 0;
  virtual void stop() = 0;
  // Samples per second of what synthesise produces.
  virtual int sampleRate() const = 0;
};

// Plays samples. Without a device it plays silently: the samples still take their time.
// Used by the speech worker only.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Readies playback at `rate`; false when there is no device (playback then is silent).
  virtual bool open(int rate) = 0;
  virtual void close() = 0;
  // Appends samples behind what is playing.
  virtual void play(std::span<const int16_t> samples) = 0;
  // Seconds of queued samples still to play.
  virtual double remaining() const = 0;
  // Drops what is queued and stops at once.
  virtual void stop() = 0;
  // The worker thread is about to end: frees what the thread holds of the output.
  virtual void threadEnding() {}
};

// Synthesis and playback on a worker thread that owns the engine and the output; the caller's
// thread only enqueues and halts. Worker notes (a failed start, a silent output) reach the log
// on the caller's thread, at its next call.
class ThreadedSpeech final : public Speech {
 public:
  ThreadedSpeech(std::unique_ptr<SpeechEngine> engine, std::unique_ptr<AudioOutput> output,
                 Log* log);
  ~ThreadedSpeech() override;

  void initSpeech(const std::string& locale) override;
  void queueSpeech(const std::string& text) override;
  void haltSpeech() override;
  void releaseSpeech() override;
  bool isSpeaking() const override;

  // Waits until nothing is queued or spoken, at most `limit`; true when idle. For tests.
  bool waitUntilIdle(std::chrono::milliseconds limit);

 private:
  enum class Kind { Init, Speak, Release };
  struct Command {
    Kind kind;
    std::string text;  // the voice for Init, the words for Speak
  };

  void run();
  void execute(const Command& command, uint64_t generation);
  void speak(const std::string& text, uint64_t generation);
  bool halted(uint64_t generation);
  void note(std::string line);
  void flushNotes() const;
  void dropSpeech();

  std::unique_ptr<SpeechEngine> engine_;
  std::unique_ptr<AudioOutput> output_;
  Log* log_ = nullptr;
  std::string locale_;      // caller's thread: the locale asked for last
  bool initialised_ = false;  // caller's thread
  bool warnedUninitialised_ = false;

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the worker waits here for commands and halts
  std::condition_variable idle_;
  std::deque<Command> commands_;
  mutable std::vector<std::string> notes_;
  uint64_t generation_ = 0;  // bumped by every halt
  bool busy_ = false;        // the worker is on a command
  bool quit_ = false;

  // Worker only.
  bool started_ = false;
  bool outputOpen_ = false;
  std::string voice_;

  std::thread worker_;
};

// The espeak-ng engine (AUDIO_OUTPUT_SYNCHRONOUS; no audio device of its own). espeak-ng keeps
// global state: one engine at a time, and it stays loaded once started.
std::unique_ptr<SpeechEngine> makeEspeakEngine();
// Playback on the default SDL audio device, silent when there is none.
std::unique_ptr<AudioOutput> makeSdlAudioOutput();
// The app's voice: espeak-ng through SDL audio.
std::unique_ptr<Speech> makeEspeakSpeech(Log* log);

}  // namespace anatome
