// Benchmarks of the selection controller on a large model: Hide Others and the full reset
// over 2,000 parts, each with a renderer, a mesh collider, a part record and a view preset.
#include <benchmark/benchmark.h>

#include <string>

#include "camera/smooth_orbit_viewchanger.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "scene/kmain.h"
#include "scene/knowobjects.h"

namespace anatome {
namespace {

constexpr int kParts = 2000;

Material& material(Scene& scene, const std::string& id) {
  Material m;
  m.id = id;
  m.name = id;
  return scene.addMaterial(std::move(m));
}

GameObject* label(Scene& scene, const std::string& name) {
  GameObject& o = scene.createObject(name);
  o.addComponent<Text>().text = name;
  return &o;
}

// A model of `count` parts on a grid with the selection controller on "Game"; part 0 is
// selected.
kmain& buildModel(Runtime& runtime, int count) {
  auto owned = std::make_unique<Scene>(runtime, "parts");
  Scene& scene = *owned;
  Material& own = material(scene, "own");
  Material& xray = material(scene, "xray");
  const Mesh& box = scene.addMesh(makeBox(Vec3(0.5f)));
  kmain& game = scene.createObject("Game").addComponent<kmain>();
  game.hide_material = &material(scene, "hidden");
  game.Select_material = &material(scene, "select");
  game.fadeimg = label(scene, "X-ray");
  game.hideimg = label(scene, "Hide");
  game.fadeotheropimg = label(scene, "X-ray Others");
  game.hideotheropimg = label(scene, "Hide Others");
  game.isotext = label(scene, "Isolate");
  scene.createObject("G_isolet").addComponent<SmoothOrbitViewchanger12>();
  for (int i = 0; i < count; ++i) {
    GameObject& part = scene.createObject("Part " + std::to_string(i));
    part.setPosition({static_cast<float>(i % 50), static_cast<float>(i / 50), 0.0f});
    part.setMesh(&box);
    part.addRenderer().setSharedMaterial(&own);
    part.addCollider(ColliderShape::Mesh);
    part.addComponent<knowobjects>().materials = {&own, &xray};
    part.addComponent<SmoothOrbitViewchanger>();
    game.Brain.push_back(&part);
  }
  runtime.setScene(std::move(owned));
  runtime.frame(1.0 / 60.0);
  game.selectedobj = true;
  return game;
}

void BM_HideOther2000(benchmark::State& state) {
  Runtime runtime;
  kmain& game = buildModel(runtime, kParts);
  // Alternates between hiding the others and showing them again, as two presses do.
  for (auto _ : state) game.hideother();
  state.SetLabel("2,000 parts, hide and show alternately");
}
BENCHMARK(BM_HideOther2000)->Unit(benchmark::kMicrosecond);

void BM_Refresh2000(benchmark::State& state) {
  Runtime runtime;
  kmain& game = buildModel(runtime, kParts);
  Component& overall = *runtime.scene()->find("G_isolet")->getComponent<SmoothOrbitViewchanger12>();
  for (auto _ : state) {
    state.PauseTiming();
    // Start from a model with every other part hidden, and drop the glides started so far.
    overall.stopAllSequences();
    game.selectedobj = true;
    game.hideotheroptionchk = true;
    game.hideother();
    state.ResumeTiming();
    game.refresh();
  }
  state.SetLabel("2,000 parts, from Hide Others");
}
BENCHMARK(BM_Refresh2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace anatome
