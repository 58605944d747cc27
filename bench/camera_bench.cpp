// Benchmarks of the camera components: one frame of component work (tick and lateTick of
// every component) in a scene of 500 parts while one finger drags the view.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/component_registry.h"
#include "platform/input.h"
#include "platform/runtime.h"
#include "platform/scene_file.h"

namespace anatome {
namespace {

// 500 parts in a 20 x 25 grid, each with a box mesh, a mesh collider, a renderer, a part
// record and a view preset; the rig with the orbit camera and the gesture manager.
std::string partsScene(int parts) {
  std::string s = R"({"materials": [{"id": "own", "color": [1, 0.8, 0.7]},
    {"id": "xray", "color": [0.6, 0.8, 1], "opacity": 0.3, "shader": "xray"}],
  "objects": [
    {"id": "game", "name": "Game", "components": [{"type": "kmain"}]},
    {"id": "pivot", "name": "transform_skeletontarget", "position": [0, 1, 0]},
    {"id": "rig", "name": "CameraSystem", "euler": [20, 30, 0], "components": [
      {"type": "SmoothOrbitCam", "fields": {"target": "pivot", "pancamera": "cam",
        "enablePanning": true, "distance": 30}},
      {"type": "touchman", "fields": {"Gameo": "game"}}]},
    {"id": "cam", "name": "Main Camera", "parent": "rig", "components": [
      {"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 8,
        "isMain": true}}]},
    {"id": "whole", "name": "G_isolet", "components": [{"type": "SmoothOrbitViewchanger12"}]})";
  for (int i = 0; i < parts; ++i) {
    const std::string id = "p" + std::to_string(i);
    const float x = static_cast<float>(i % 20) - 10.0f;
    const float y = static_cast<float>(i / 20) * 0.5f - 5.0f;
    s += R"(,
    {"id": ")" +
         id + R"(", "name": "Part )" + std::to_string(i) + R"(", "position": [)" +
         std::to_string(x) + ", " + std::to_string(y) + R"(, 0],
     "mesh": {"primitive": "box", "size": [0.8, 0.4, 0.8]}, "renderer": {"material": "own"},
     "collider": {"shape": "mesh"}, "components": [
       {"type": "knowobjects", "fields": {"materials": ["own", "xray"], "dr_game": "game",
         "dr_CameraSystem": "rig"}},
       {"type": "SmoothOrbitViewchanger", "fields": {"CamRotation": [10, 20, 0],
         "CamDistance": 4}}]})";
  }
  return s + "]}";
}

void BM_FrameDrag500(benchmark::State& state) {
  Runtime runtime;
  registerAllComponents(runtime.types());
  auto doc = readSceneText(partsScene(500), "bench/parts.json");
  std::vector<std::string> problems;
  auto built = buildScene(*doc, runtime, problems);
  if (!problems.empty() || !built) {
    state.SkipWithError(problems.empty() ? "no scene" : problems[0].c_str());
    return;
  }
  runtime.setScene(std::move(built));
  Scene& scene = *runtime.scene();
  const double dt = 1.0 / 60.0;
  Input& input = runtime.input();
  input.touchEvent(TouchPhase::Began, 0, {360, 640});
  runtime.frame(dt);
  float x = 360.0f;
  for (int i = 0; i < 30; ++i) {  // warm up: the collision world is built
    x += 1.0f;
    input.touchEvent(TouchPhase::Moved, 0, {x, 640});
    runtime.frame(dt);
  }
  for (auto _ : state) {
    // A new finger position each frame, turned into this frame's input as the runtime does.
    x = x > 700.0f ? 20.0f : x + 1.0f;
    input.touchEvent(TouchPhase::Moved, 0, {x, 640});
    runtime.time().advance(dt);
    input.beginFrame(runtime.time().unscaledTime);
    const auto begin = std::chrono::steady_clock::now();
    scene.tickAll();
    scene.lateTickAll();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
  }
  state.SetLabel("500 parts, one finger dragging; tick + lateTick of every component");
}
BENCHMARK(BM_FrameDrag500)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace anatome
