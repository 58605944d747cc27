// Benchmarks of the generated anatomy content: loading the whole body (shared, male and
// female models with the brain) into the runtime, with every mesh collider built.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/component_registry.h"
#include "platform/physics.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace anatome {
namespace {

const std::filesystem::path kBodyScene =
    std::filesystem::path(ANATOME_SOURCE_DIR) / "tests/fixtures/content.scene.json";

// Read the files, build the scene, initialise the components and build the colliders
// (the first ray cast builds them all).
void BM_LoadBody(benchmark::State& state) {
  size_t parts = 0;
  for (auto _ : state) {
    Runtime runtime;
    registerAllComponents(runtime.types());
    if (!runtime.loadSceneFile(kBodyScene)) {
      state.SkipWithError("the body scene did not load (is the content built?)");
      return;
    }
    runtime.scene()->initialisePending();
    RaycastHit hit;
    benchmark::DoNotOptimize(
        runtime.physics().raycast(Ray{Vec3(0.0f, 1.0f, -3.0f), Vec3(0.0f, 0.0f, 1.0f)}, hit));
    parts = runtime.scene()->objects().size();
  }
  state.counters["objects"] = static_cast<double>(parts);
}
BENCHMARK(BM_LoadBody)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace anatome
