// Benchmarks of the physics queries: picking one million-triangle mesh, building its
// collider, and picking a world of 300 parts, still and turning.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/object.h"
#include "platform/physics.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace anatome {
namespace {

// A unit sphere of 708 segments and 709 rings: 2 * 708 * 708 = 1,002,528 triangles (the
// pole rows have one triangle per segment).
constexpr size_t kMillionTriangles = 1002528;
Mesh millionTriangleSphere() { return makeSphere(1.0f, 708, 709); }

// Rays from z = -3 with x, y in [-2, 2] towards +z, tilted by up to 0.3 each way; about one
// in five meets the sphere.
std::vector<Ray> pickRays(size_t count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> start(-2.0f, 2.0f), tilt(-0.3f, 0.3f);
  std::vector<Ray> rays;
  for (size_t i = 0; i < count; ++i)
    rays.emplace_back(Vec3(start(random), start(random), -3.0f),
                      Vec3(tilt(random), tilt(random), 1.0f));
  return rays;
}

struct OneMesh {
  Runtime runtime;
  Scene* scene = nullptr;
  GameObject* object = nullptr;

  explicit OneMesh(Mesh mesh) {
    auto s = std::make_unique<Scene>(runtime, "bench");
    object = &s->createObject("Sphere");
    object->setMesh(&s->addMesh(std::move(mesh)));
    object->addCollider(ColliderShape::Mesh);
    scene = s.get();
    runtime.setScene(std::move(s));
  }
};

void BM_PickMesh1M(benchmark::State& state) {
  OneMesh world(millionTriangleSphere());
  if (world.object->mesh()->triangleCount() != kMillionTriangles)
    return state.SkipWithError("the sphere has the wrong triangle count");
  Physics& physics = world.runtime.physics();
  const std::vector<Ray> rays = pickRays(1 << 16);
  RaycastHit hit;
  physics.raycast(rays[0], hit);  // builds the collider
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    hits += physics.raycast(rays[i++ & (rays.size() - 1)], hit) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PickMesh1M);

void BM_BuildCollider1M(benchmark::State& state) {
  const Mesh sphere = millionTriangleSphere();
  const Ray ray(Vec3(0.1f, 0.1f, -3.0f), kForward);
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<OneMesh>(sphere);
    RaycastHit hit;
    state.ResumeTiming();
    // The first query builds the mesh's structure and the top level.
    benchmark::DoNotOptimize(world->runtime.physics().raycast(ray, hit));
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildCollider1M)->Unit(benchmark::kMillisecond)->Iterations(5);

// 300 parts of 3,000 triangles each (their own meshes), 20 x 15 on a grid 1.2 apart, under
// one parent, and rays from z = -10 across the grid.
struct GridWorld {
  Runtime runtime;
  GameObject* root = nullptr;
  std::vector<Ray> rays;

  GridWorld() {
    auto s = std::make_unique<Scene>(runtime, "bench");
    root = &s->createObject("Body");
    for (int i = 0; i < 300; ++i) {
      GameObject& o = s->createObject("Part" + std::to_string(i), root);
      o.setMesh(&s->addMesh(makeSphere(0.5f, 50, 31)));  // 2 * 50 * 30 = 3,000 triangles
      o.addCollider(ColliderShape::Mesh);
      o.setPosition({1.2f * static_cast<float>(i % 20), 1.2f * static_cast<float>(i / 20), 0.0f});
    }
    runtime.setScene(std::move(s));
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-1.0f, 24.0f), y(-1.0f, 18.0f), tilt(-0.2f, 0.2f);
    for (int i = 0; i < 4096; ++i)
      rays.emplace_back(Vec3(x(random), y(random), -10.0f), Vec3(tilt(random), tilt(random), 1.0f));
    RaycastHit hit;
    runtime.physics().raycast(rays[0], hit);  // builds every part's structure
  }
};

void BM_PickWorld300(benchmark::State& state) {
  GridWorld world;
  Physics& physics = world.runtime.physics();
  RaycastHit hit;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(physics.raycast(world.rays[i++ & 4095], hit));
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_PickWorld300);

// The whole body turns (every part's placement changes), then one ray: the refit of 300
// instances and the top level, as in a frame of a turning model.
void BM_TurnAndPickWorld300(benchmark::State& state) {
  GridWorld world;
  Physics& physics = world.runtime.physics();
  RaycastHit hit;
  size_t i = 0;
  for (auto _ : state) {
    world.root->rotate({0.0f, 0.01f, 0.0f});
    benchmark::DoNotOptimize(physics.raycast(world.rays[i++ & 4095], hit));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_TurnAndPickWorld300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace anatome
