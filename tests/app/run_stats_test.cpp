// `anatome --stats`: the shape of the JSON it writes, which scene it measures, and the
// percentiles behind the frame times. Times themselves are not checked here.
#include "app/run_stats.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/app_binary.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = ANATOME_SOURCE_DIR;

// Runs the app on `scene` and returns the stats it wrote. Parsing has exceptions off, so a missing
// or malformed file gives a discarded value, which expectShape() rejects as no object. A wrong
// exit code is recorded with the app's output, and the file is still read.
nlohmann::json statsOf(const std::string& scene, const std::string& extra,
                       const std::string& name) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path folder = tempFolder(name + "-" + std::to_string(getpid()));
  const AppRun run = runAppBinary(
      "--headless --no-render --quiet --data-dir '" + (folder / "data").string() + "' --stats '" +
          (folder / "stats.json").string() + "' " + extra + " '" + (kSource / scene).string() + "'",
      folder);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return nlohmann::json::parse(readText(folder / "stats.json"), nullptr, false);
}

// The ASSERTs return from this helper alone, so a caller's own checks still run after a failure
// here.
void expectShape(const nlohmann::json& stats) {
  ASSERT_TRUE(stats.is_object()) << stats;
  for (const char* key : {"first_interactive_ms", "first_interactive_wall_ms", "peak_rss_mb",
                          "frame_ms_p50", "frame_ms_p99"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(stats.contains(key));
    ASSERT_TRUE(stats[key].is_number());
    EXPECT_GT(stats[key].get<double>(), 0.0);
  }
  EXPECT_TRUE(stats["scene"].is_string());
  EXPECT_TRUE(stats["handed_over"].is_boolean());
  EXPECT_TRUE(stats["first_interactive_frame"].is_number_integer());
  EXPECT_LE(stats["frame_ms_p50"].get<double>(), stats["frame_ms_p99"].get<double>());
  EXPECT_LE(stats["first_interactive_wall_ms"].get<double>(),
            stats["first_interactive_ms"].get<double>() + 1e-3);
}

TEST(RunStats, MeasuresTheSceneTheLoadingScreenHandsOverTo) {
  if (appBinary().empty()) GTEST_SKIP() << "no anatome binary beside the tests";
  // The loading fixture waits two seconds of scene time, then loads the parts scene.
  const nlohmann::json stats = statsOf("tests/fixtures/loading.scene.json", "", "stats_loading");
  expectShape(stats);
  EXPECT_TRUE(stats["handed_over"].get<bool>());
  EXPECT_EQ(fs::path(stats["scene"].get<std::string>()).filename(), "parts.scene.json");
  // Two seconds at 60 frames a second are 120 frames, so the scene that follows is expected from
  // frame 121 at the earliest.
  EXPECT_GT(stats["first_interactive_frame"].get<int>(), 120) << "after the two-second wait";
  // Headless, the paced time holds the wait as a display would show it.
  EXPECT_GE(stats["first_interactive_ms"].get<double>(), 2000.0);
  EXPECT_EQ(stats["frames"], 120) << "a stats run goes on past the usual 60 frames";
}

TEST(RunStats, ASceneThatHandsOverToNoneIsMeasuredItself) {
  if (appBinary().empty()) GTEST_SKIP() << "no anatome binary beside the tests";
  const nlohmann::json stats =
      statsOf("examples/turntable/turntable.scene.json", "--frames 30", "stats_direct");
  expectShape(stats);
  EXPECT_FALSE(stats["handed_over"].get<bool>());
  EXPECT_EQ(fs::path(stats["scene"].get<std::string>()).filename(), "turntable.scene.json");
  // No loading screen comes first, so frame 1 is already interactive and leaves 30 - 1 = 29 frames
  // to count.
  EXPECT_EQ(stats["first_interactive_frame"], 1);
  EXPECT_EQ(stats["frames"], 29) << "every frame after the first of --frames 30";
}

TEST(RunStats, AStatsFileThatCannotBeWrittenFailsTheRunNamingIt) {
  if (appBinary().empty()) GTEST_SKIP() << "no anatome binary beside the tests";
  const fs::path folder = tempFolder("stats_unwritable-" + std::to_string(getpid()));
  // A regular file stands where the target needs a folder, so opening the stats file fails
  // whatever rights the user has.
  std::ofstream(folder / "plain-file") << "x";
  const fs::path target = folder / "plain-file" / "stats.json";
  const AppRun run =
      runAppBinary("--headless --no-render --quiet --frames 2 --stats '" + target.string() + "' '" +
                       (kSource / "examples/turntable/turntable.scene.json").string() + "'",
                   folder);
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_NE(run.output.find(target.string() + ": cannot write the stats"), std::string::npos)
      << run.output;
}

TEST(RunStats, PercentilesTakeTheNearestRank) {
  // Unsorted, so percentile() has to rank the values itself. With ten values the rank is p / 10
  // rounded up: 50 gives rank 5, 11 gives 1.1 and so rank 2, 99 gives 9.9 and so rank 10. At 0 the
  // lowest value is expected.
  const std::vector<double> tenths = {10, 1, 9, 2, 8, 3, 7, 4, 6, 5};
  const std::tuple<std::vector<double>, double, double> cases[] = {
      {tenths, 50.0, 5.0}, {tenths, 99.0, 10.0}, {tenths, 0.0, 1.0},      {tenths, 10.0, 1.0},
      {tenths, 11.0, 2.0}, {{4.0}, 99.0, 4.0},   {{3.0, 1.0}, 50.0, 1.0},
  };
  for (const auto& [values, p, expected] : cases) {
    SCOPED_TRACE(p);
    const auto got = RunStats::percentile(values, p);
    ASSERT_TRUE(got.has_value());
    // Exact comparison works because the nearest rank picks one of the given values and does not
    // interpolate.
    EXPECT_EQ(*got, expected);
  }
  // No values means no percentile, told apart from a real 0 by the empty optional.
  EXPECT_FALSE(RunStats::percentile({}, 50.0).has_value());
}

}  // namespace
}  // namespace anatome::test
