// Benchmark of the paged slide viewer: one frame of a glide on the slides fixture (fourteen
// pages with their indicator icons), page texts and indicator refreshed every frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/component_registry.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "shell/scroll_snap_rect.h"

#ifndef ANATOME_SOURCE_DIR
#define ANATOME_SOURCE_DIR "."
#endif

namespace anatome {
namespace {

void BM_SlideGlideFrame(benchmark::State& state) {
  Runtime runtime;
  registerAllComponents(runtime.types());
  const auto file = std::filesystem::path(ANATOME_SOURCE_DIR) / "tests/fixtures/slides.scene.json";
  if (!runtime.loadSceneFile(file)) {
    state.SkipWithError("cannot load the slides fixture");
    return;
  }
  runtime.frame(1.0 / 60.0);
  auto& viewer = *runtime.scene()->find("SlideView")->getComponent<ScrollSnapRect>();
  int page = 0;
  for (auto _ : state) {
    if (!viewer.gliding()) {
      page = (page + 1) % 14;
      viewer.LerpToPage(page);
    }
    runtime.frame(1.0 / 60.0);
  }
}
BENCHMARK(BM_SlideGlideFrame);

}  // namespace
}  // namespace anatome
