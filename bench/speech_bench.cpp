// Benchmark of the speech service as the controllers use it: queueSpeech and haltSpeech on
// the caller's thread while the espeak-ng worker is synthesising a long description. No
// audio device is needed: without one the output plays silently.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/speech.h"

namespace anatome {
namespace {

const std::string kDescription =
    "The femur is the longest and strongest bone of the human body. Its head meets the "
    "acetabulum of the pelvis at the hip joint, and its lower end meets the tibia and the "
    "patella at the knee.";

void BM_SpeechQueueHalt(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "anatome-none", 1);  // silent playback: no device is touched
  {
    std::unique_ptr<SpeechEngine> probe = makeEspeakEngine();
    std::string error;
    if (!probe->start("en-us", error)) {
      state.SkipWithError(("espeak-ng cannot start: " + error).c_str());
      return;
    }
    probe->stop();
  }
  Log log;
  std::unique_ptr<Speech> speech = makeEspeakSpeech(&log);
  speech->initSpeech("en-US");
  speech->queueSpeech(kDescription);
  using Clock = std::chrono::steady_clock;
  Clock::duration slowest{};
  for (auto _ : state) {
    // Let the worker get into the utterance (synthesising or playing it out) first.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    // A new selection: halt what is being spoken, then speak the new text.
    const Clock::time_point begin = Clock::now();
    speech->haltSpeech();
    speech->queueSpeech(kDescription);
    const Clock::duration took = Clock::now() - begin;
    slowest = std::max(slowest, took);
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  // The goal is about every call, not the mean: the slowest pair, in microseconds.
  state.counters["slowest_us"] = std::chrono::duration<double, std::micro>(slowest).count();
  speech->haltSpeech();
  speech->releaseSpeech();
  state.SetLabel("espeak-ng worker busy synthesising; one halt and one queue per iteration");
}
// A fixed count: each iteration waits a little for the worker, outside the measured time.
BENCHMARK(BM_SpeechQueueHalt)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace anatome
