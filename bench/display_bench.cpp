// Benchmarks of the material effects: turning a large mesh inside out (the copy and the
// reversal ReverseNormals does once when its object starts) and one frame of the pulse.
#include <benchmark/benchmark.h>

#include "platform/mesh.h"
#include "shell/material_effects.h"

namespace anatome {
namespace {

// A sphere of about 2 × segments × rings triangles.
Mesh denseSphere(int segments, int rings) { return makeSphere(1.0f, segments, rings); }

void BM_ReverseNormalsCopy(benchmark::State& state) {
  const Mesh shared =
      denseSphere(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) / 2);
  for (auto _ : state) {
    Mesh own = shared;
    reverseNormals(own);
    benchmark::DoNotOptimize(own.subMeshes.data());
  }
  state.counters["triangles"] = static_cast<double>(shared.triangleCount());
}
BENCHMARK(BM_ReverseNormalsCopy)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_LerpMaterial(benchmark::State& state) {
  Material a{"a", "A", Color(0.2f, 0.3f, 0.9f, 1.0f), 1.0f, "skin.png", "lit"};
  Material b{"b", "B", Color(1.0f, 0.9f, 0.2f, 1.0f), 0.5f, "", "lit"};
  Material out;
  float t = 0.0f;
  for (auto _ : state) {
    out = lerpMaterial(a, b, t);
    t = t > 1.0f ? 0.0f : t + 0.001f;
    benchmark::DoNotOptimize(out.color);
  }
}
BENCHMARK(BM_LerpMaterial);

}  // namespace
}  // namespace anatome
