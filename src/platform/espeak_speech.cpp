// The espeak-ng engine and the SDL audio output behind ThreadedSpeech.
#include <SDL.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/speech.h"

namespace anatome {

namespace {

// The sink of the utterance being synthesised on this thread (espeak's callback has no
// context of its own that survives every block).
thread_local const SpeechEngine::Sink* currentSink = nullptr;

int synthCallback(short* wav, int count, espeak_EVENT*) {
  if (wav == nullptr || count <= 0 || currentSink == nullptr) return 0;
  const bool more = (*currentSink)(std::span<const int16_t>(wav, static_cast<size_t>(count)));
  return more ? 0 : 1;
}

// Loads espeak-ng the first time; its sample rate, or 0 when it cannot load.
int initialiseOnce() {
  static std::mutex mutex;
  static int rate = 0;
  std::lock_guard lock(mutex);
  if (rate > 0) return rate;
  rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (rate <= 0) {
    rate = 0;
    return 0;
  }
  espeak_SetSynthCallback(synthCallback);
  return rate;
}

class EspeakEngine final : public SpeechEngine {
 public:
  ~EspeakEngine() override {
    if (running_) stop();
  }

  bool start(const std::string& voice, std::string& error) override {
    if (running_) return setVoice(voice, error);
    const int rate = initialiseOnce();
    if (rate <= 0) {
      error = "espeak-ng does not start; is espeak-ng-data installed?";
      return false;
    }
    rate_ = rate;
    running_ = true;
    if (!setVoice(voice, error) && !setVoice("en", error)) {
      stop();
      error += "; is espeak-ng-data installed?";
      return false;
    }
    return true;
  }

  bool setVoice(const std::string& voice, std::string& error) override {
    if (!running_) {
      error = "espeak-ng is not running";
      return false;
    }
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
      error = "espeak-ng has no voice \"" + voice + "\"";
      return false;
    }
    return true;
  }

  bool synthesise(const std::string& text, const Sink& sink) override {
    if (!running_) return false;
    currentSink = &sink;
    const espeak_ERROR result = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, nullptr);
    currentSink = nullptr;
    // A sink that stopped the utterance leaves espeak mid-text.
    espeak_Cancel();
    return result == EE_OK;
  }

  // espeak-ng stays loaded: espeak_Terminate after a second espeak_Initialize hangs in
  // 1.51 (its queue thread never wakes), so stopping only cancels.
  void stop() override {
    if (!running_) return;
    espeak_Cancel();
    running_ = false;
  }

  int sampleRate() const override { return rate_; }

 private:
  bool running_ = false;
  int rate_ = 22050;
};

class SdlAudioOutput final : public AudioOutput {
 public:
  using Clock = std::chrono::steady_clock;

  ~SdlAudioOutput() override { close(); }

  bool open(int rate) override {
    close();
    rate_ = rate;
    silentEnd_ = Clock::now();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = nullptr;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void close() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }

  void play(std::span<const int16_t> samples) override {
    if (samples.empty()) return;
    if (device_ != 0 &&
        SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size_bytes())) == 0)
      return;
    // Silent playback: the samples take their time all the same.
    const auto length = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(samples.size()) / rate_));
    silentEnd_ = std::max(silentEnd_, Clock::now()) + length;
  }

  double remaining() const override {
    double left = std::chrono::duration<double>(silentEnd_ - Clock::now()).count();
    if (device_ != 0)
      left = std::max(left, static_cast<double>(SDL_GetQueuedAudioSize(device_)) /
                                (sizeof(int16_t) * static_cast<double>(rate_)));
    return std::max(left, 0.0);
  }

  void stop() override {
    if (device_ != 0) SDL_ClearQueuedAudio(device_);
    silentEnd_ = Clock::now();
  }

  // SDL keeps per-thread state (the error text) that only goes with the thread's cleanup.
  void threadEnding() override { SDL_TLSCleanup(); }

 private:
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  int rate_ = 22050;
  Clock::time_point silentEnd_ = Clock::now();
};

}  // namespace

std::unique_ptr<SpeechEngine> makeEspeakEngine() { return std::make_unique<EspeakEngine>(); }

std::unique_ptr<AudioOutput> makeSdlAudioOutput() { return std::make_unique<SdlAudioOutput>(); }

std::unique_ptr<Speech> makeEspeakSpeech(Log* log) {
  return std::make_unique<ThreadedSpeech>(makeEspeakEngine(), makeSdlAudioOutput(), log);
}

}  // namespace anatome
