/*
 * Times each frame from its input call to its present call and keeps the durations in one list.
 * Two marks point into that list: the first frame that had a scene, and the first whose scene file
 * differs from the start scene's. The report and the frame count use the second mark once it
 * exists, the first until then. The start scene should be set before the first frame, or that
 * frame's own scene takes its place.
 */
#include "app/run_stats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace anatome {

namespace fs = std::filesystem;

namespace {

// Resolves links and relative parts so that two spellings of one file compare equal. If that
// fails, the path is only tidied as text.
fs::path sameFileKey(const fs::path& file) {
  std::error_code ec;
  fs::path key = fs::weakly_canonical(file, ec);
  return ec ? file.lexically_normal() : key;
}

double rounded(double ms) { return std::round(ms * 1000.0) / 1000.0; }

}  // namespace

void RunStats::setStartScene(const fs::path& file) { startScene_ = sameFileKey(file); }

void RunStats::input(Runtime&) {
  frameStart_ = Clock::now();
  inFrame_ = true;
}

void RunStats::present(Runtime& runtime) {
  // Without an input call first there is no start time to measure from.
  if (!inFrame_) return;
  inFrame_ = false;
  const Clock::time_point now = Clock::now();
  const double frameMs = std::chrono::duration<double, std::milli>(now - frameStart_).count();
  // The paced clock starts with the wall time up to the first frame.
  if (frameMs_.empty())
    pacedMs_ = std::chrono::duration<double, std::milli>(frameStart_ - start_).count();
  // At a step of 16.7 ms, a frame computed in 5 ms adds 16.7 and one computed in 40 ms adds 40.
  pacedMs_ += std::max(frameMs, runtime.time().unscaledDeltaTime * 1000.0);
  frameMs_.push_back(frameMs);
  const Scene* scene = runtime.scene();
  // A frame without a scene still counts in the times and the paced clock, but cannot become a
  // mark.
  if (scene == nullptr) return;
  const double wallMs = std::chrono::duration<double, std::milli>(now - start_).count();
  Mark mark{scene->file(), paced_ ? pacedMs_ : wallMs, wallMs, runtime.time().frameCount,
            frameMs_.size() - 1};
  if (!first_) {
    if (startScene_.empty()) startScene_ = sameFileKey(scene->file());
    first_ = mark;
  }
  // Resolving the file touches the file system: once per scene file, not every frame.
  if (scene->file() != lastFile_) {
    lastFile_ = scene->file();
    lastIsStart_ = sameFileKey(scene->file()) == startScene_;
  }
  // Set once and then kept, so later scene changes do not move it.
  if (!handOver_ && !lastIsStart_) handOver_ = mark;
}

int RunStats::framesSinceInteractive() const {
  const std::optional<Mark>& mark = interactive();
  // A mark is made only after its frame's time is stored, so the subtraction cannot go below zero.
  // The count starts again from 0 at the hand-over.
  return mark ? static_cast<int>(frameMs_.size() - 1 - mark->index) : 0;
}

std::optional<double> RunStats::percentile(std::vector<double> values, double p) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const double rank =
      std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size()));
  // Ranks count from 1: for 120 values p99 gives ceil(118.8) = 119, so index 118. A percentile of
  // 0 gives rank 0 and takes the smallest value.
  const size_t index = rank < 1.0 ? 0 : static_cast<size_t>(rank) - 1;
  return values[std::min(index, values.size() - 1)];
}

std::optional<double> RunStats::peakRssMb() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return std::nullopt;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}

nlohmann::json RunStats::report() const {
  nlohmann::json j;
  const std::optional<Mark>& mark = interactive();
  j["scene"] = mark ? nlohmann::json(mark->scene.lexically_normal().string()) : nlohmann::json();
  j["handed_over"] = handOver_.has_value();
  j["first_interactive_ms"] = mark ? nlohmann::json(rounded(mark->ms)) : nlohmann::json();
  j["first_interactive_wall_ms"] = mark ? nlohmann::json(rounded(mark->wallMs)) : nlohmann::json();
  j["first_interactive_frame"] = mark ? nlohmann::json(mark->frame) : nlohmann::json();
  const std::optional<double> rss = peakRssMb();
  j["peak_rss_mb"] = rss ? nlohmann::json(std::round(*rss * 10.0) / 10.0) : nlohmann::json();
  // The first frame of the interactive scene carries its activation; the steady frames
  // after it are what the percentiles describe.
  std::vector<double> steady;
  // Empty when the marked frame was the last one; the percentiles then come out null.
  if (mark) steady.assign(frameMs_.begin() + static_cast<long>(mark->index) + 1, frameMs_.end());
  j["frames"] = steady.size();
  const auto p50 = percentile(steady, 50.0), p99 = percentile(steady, 99.0);
  j["frame_ms_p50"] = p50 ? nlohmann::json(rounded(*p50)) : nlohmann::json();
  j["frame_ms_p99"] = p99 ? nlohmann::json(rounded(*p99)) : nlohmann::json();
  return j;
}

bool RunStats::write(const fs::path& file, std::string& error) const {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << report().dump(2) << "\n";
  // Closing flushes the buffer, so the test below also catches a late write error, as well as a
  // file that never opened.
  out.close();
  if (!out) {
    error = file.string() + ": cannot write the stats";
    return false;
  }
  return true;
}

}  // namespace anatome
