// Measurements of one run for `--stats`: the time from start to the first interactive
// frame, the peak resident memory and the frame times, written as one JSON object
// (docs/automation.md).
#pragma once

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace anatome {

// A frame stage that times every frame from its input phase to its present phase. Add it
// after the renderer's stage so that its present phase comes last.
//
// In a window frames follow the clock, so the time to the first interactive frame is the
// wall time. Headless, frames run as fast as they are computed at a fixed step; the time
// reported there is what a display paced at that step would take (the start-up time plus,
// per frame, the longer of its computing time and the step), so that the waits written in
// scene time (the loading screen's) count as they would on a screen. The plain wall time
// is reported beside it.
//
// The interactive scene is the first scene whose file differs from the start scene's: the
// scene a loading screen hands over to. A run whose start scene hands over to none (a
// scene opened directly; a reload of the same file does not count) measures the start
// scene itself.
class RunStats : public FrameStage {
 public:
  using Clock = std::chrono::steady_clock;

  // `paced`: report the paced time (headless runs) rather than the wall time.
  RunStats(Clock::time_point start, bool paced) : start_(start), paced_(paced) {}

  // The scene the run starts with; call once it is loaded.
  void setStartScene(const std::filesystem::path& file);

  void input(Runtime& runtime) override;
  void present(Runtime& runtime) override;

  // True once a scene other than the start scene has run a frame.
  bool handedOver() const { return handOver_.has_value(); }
  // Frames run after the first frame of the interactive scene.
  int framesSinceInteractive() const;

  // {"scene", "handed_over", "first_interactive_ms", "first_interactive_wall_ms",
  //  "first_interactive_frame", "peak_rss_mb", "frames", "frame_ms_p50", "frame_ms_p99"};
  // times in milliseconds, null where no frame was measured.
  nlohmann::json report() const;
  bool write(const std::filesystem::path& file, std::string& error) const;

  // The nearest-rank percentile (0 to 100) of `values`; null when empty.
  static std::optional<double> percentile(std::vector<double> values, double p);
  // The peak resident set size of this process in MiB; null where it cannot be read.
  static std::optional<double> peakRssMb();

 private:
  struct Mark {
    std::filesystem::path scene;
    double ms = 0.0;      // since start, at the end of the frame, as reported
    double wallMs = 0.0;  // the same by the wall clock
    long frame = 0;
    size_t index = 0;  // into frameMs_
  };

  std::optional<Mark> const& interactive() const { return handOver_ ? handOver_ : first_; }

  Clock::time_point start_;
  bool paced_;
  double pacedMs_ = 0.0;  // the paced clock at the end of the last frame
  Clock::time_point frameStart_{};
  bool inFrame_ = false;
  std::filesystem::path startScene_;
  std::filesystem::path lastFile_;  // the scene file of the last frame,
  bool lastIsStart_ = true;         // and whether it is the start scene's
  std::optional<Mark> first_;       // the start scene's first frame
  std::optional<Mark> handOver_;    // the first frame of the scene it handed over to
  std::vector<double> frameMs_;
};

}  // namespace anatome
