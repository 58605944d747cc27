// Benchmarks of the runtime core: an idle frame over many ticking components, and
// loading a large scene file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/component_type.h"
#include "platform/runtime.h"
#include "platform/scene_file.h"

namespace anatome {
namespace {

// Supplies a component whose tick methods are empty, so a frame over many of them costs only what
// the runtime spends to reach them. The frame benchmark attaches it directly in code, while the
// loading benchmark writes a JSON file and reads it back in each pass. For loading, the type must
// be registered first, and kTypeName and the field name in describe must match the generated text.
class Idle : public Component {
 public:
  static constexpr const char* kTypeName = "Idle";
  int value = 0;
  void tick() override {}
  void lateTick() override {}
  void describe(FieldVisitor& v) override { v.field("value", value); }
};

std::string sceneText(int objects) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < objects; ++i) {
    if (i) s += ",";
    // For i = 7 this gives id "o7", name "Object 7" and value 7.
    s += R"({"id": "o)" + std::to_string(i) + R"(", "name": "Object )" + std::to_string(i) +
         R"(", "position": [1, 2, 3], "components": [{"type": "Idle", "fields": {"value": )" +
         std::to_string(i) + "}}]}";
  }
  return s + "]}";
}

void BM_FrameIdle1000(benchmark::State& state) {
  Runtime runtime;
  runtime.types().add<Idle>();
  auto scene = std::make_unique<Scene>(runtime, "idle");
  for (int i = 0; i < 1000; ++i) scene->createObject("o" + std::to_string(i)).addComponent<Idle>();
  runtime.setScene(std::move(scene));
  // One frame runs untimed, so that first-frame work does not count.
  runtime.frame(1.0 / 60.0);
  for (auto _ : state) runtime.frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameIdle1000);

void BM_LoadScene10000(benchmark::State& state) {
  const auto file = std::filesystem::temp_directory_path() / "anatome-bench-10000.json";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // read.
  std::ofstream(file) << sceneText(10000);
  Runtime runtime;
  runtime.types().add<Idle>();
  for (auto _ : state) {
    auto doc = readSceneDocument(file);
    std::vector<std::string> problems;
    auto scene = buildScene(*doc, runtime, problems);
    if (!problems.empty() || !scene) state.SkipWithError(problems.empty() ? "no scene" : problems[0].c_str());
    benchmark::DoNotOptimize(scene);
  }
  state.SetLabel("10,000 objects, one component each");
  std::filesystem::remove(file);
}
BENCHMARK(BM_LoadScene10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace anatome
