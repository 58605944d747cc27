// Benchmark of a tap on a part of the default anatomy scene: the press frame and the release
// frame, after which the part must show selected. The counter "frames_after_release" is
// how many more frames it took (0: the release frame already draws the selection).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/component_registry.h"
#include "app/script_runner.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "scene/kmain.h"

namespace anatome {
namespace {

const std::filesystem::path kScene =
    std::filesystem::path(ANATOME_SOURCE_DIR) / "scenes/anatomy.json";
constexpr double kDt = 1.0 / 60.0;

bool heartShowsSelected(const Scene& scene) {
  const GameObject* game = scene.find("Game");
  const GameObject* heart = scene.find("Heart");
  if (game == nullptr || heart == nullptr || heart->renderer() == nullptr) return false;
  const auto* controller = game->getComponent<kmain>();
  return controller != nullptr && controller->Select_material != nullptr &&
         controller->objectname == "Heart" &&
         heart->renderer()->material()->id == controller->Select_material->id;
}

void BM_TapToSelected(benchmark::State& state) {
  Runtime runtime;
  registerAllComponents(runtime.types());
  runtime.setDataFolder(std::filesystem::temp_directory_path() / "anatome-bench-tap");
  if (!runtime.loadSceneFile(kScene)) {
    state.SkipWithError("the anatomy scene did not load (is the content built?)");
    return;
  }
  ScriptRunner runner(runtime, kDt, std::filesystem::temp_directory_path());
  const auto steps = [&](const char* json) { return runner.run(nlohmann::json::parse(json)); };
  if (!steps(R"([{"frames": 2}, {"click": "MainView"}, {"wait": 2.0}])").empty()) {
    state.SkipWithError("the body view could not be chosen");
    return;
  }
  int worst = 0;
  for (auto _ : state) {
    const std::string failed = steps(R"([{"tap": "Heart"}])");
    state.PauseTiming();
    int extra = 0;
    while (failed.empty() && !heartShowsSelected(*runtime.scene()) && extra < 60) {
      runner.advance(1);
      ++extra;
    }
    worst = std::max(worst, failed.empty() ? extra : 999);
    // Select another part, outside the double-tap window of either tap.
    steps(R"([{"wait": 1.0}, {"tap": "Right Femur"}, {"wait": 1.0}])");
    state.ResumeTiming();
  }
  state.counters["frames_after_release"] = worst;
}
BENCHMARK(BM_TapToSelected)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace anatome
