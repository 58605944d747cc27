// Benchmarks of the renderer: the CPU cost of one frame's draw lists (500 parts of 600
// triangles, 150 of them X-rayed and sorted, and a 200-widget interface), and whole frames
// on the GPU (Mesa llvmpipe here) at 1280x720: the example scene against a clear-only frame.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <memory>
#include <string>

#include "app/component_registry.h"
#include "platform/camera.h"
#include "platform/canvas.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/rect_transform.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "render/draw_list.h"
#include "render/gl.h"
#include "render/glyph_atlas.h"
#include "render/renderer.h"
#include "render/ui_builder.h"
#include "render/window.h"

#ifndef ANATOME_SOURCE_DIR
// With this fallback the example scene's path is relative to the working directory, so the program
// must then be started from the directory that holds "examples".
#define ANATOME_SOURCE_DIR "."
#endif

namespace anatome {
namespace {

// Measures drawing at two levels. The CPU benchmark fills a scene through the helpers, runs one
// frame, and then times only the building of the draw list and the ImGui interface, without a GL
// context. The GPU benchmarks share one function that opens an offscreen surface, attaches a
// renderer to the runtime and times complete frames. In both, the setup order matters: the ImGui
// context or GL surface comes first and outlives the objects that use it.
constexpr int kParts = 500;
constexpr int kXRayed = 150;
constexpr int kWidgets = 200;

GameObject& addCamera(Scene& scene, Vec3 position) {
  GameObject& o = scene.createObject("Camera");
  o.setPosition(position);
  o.addComponent<Camera>().isMain = true;
  return o;
}

void addParts(Scene& scene) {
  Material bone;
  bone.id = "bone";
  bone.color = Color(0.93f, 0.89f, 0.8f, 1.0f);
  // This pointer is still used after the second addMaterial call, so the scene has to keep its
  // materials at fixed addresses.
  Material* opaque = &scene.addMaterial(bone);
  Material xray;
  xray.id = "xray";
  xray.color = Color(0.6f, 0.8f, 1.0f, 1.0f);
  xray.opacity = 0.3f;
  xray.shader = "xray";
  Material* seeThrough = &scene.addMaterial(xray);
  for (int i = 0; i < kParts; ++i) {
    // 30 segments, 11 rings: 600 triangles, one mesh per part as in an anatomy model.
    const Mesh& mesh = scene.addMesh(makeSphere(0.4f, 30, 11));
    GameObject& o = scene.createObject("Part " + std::to_string(i));
    // Columns run from x = -12 to 12 and rows from y = -10 to 9; part 499 lands at (12, 9).
    // Centres are 1 apart and the radius is 0.4, so neighbouring spheres do not touch.
    o.setPosition(
        Vec3(static_cast<float>(i % 25) - 12.0f, static_cast<float>(i / 25) - 10.0f, 0.0f));
    o.setMesh(&mesh);
    // Three parts in every ten are see-through: 150 of 500, spread evenly over the grid.
    o.addRenderer().setSharedMaterial(i % 10 < 3 ? seeThrough : opaque);
  }
}

void addInterface(Scene& scene) {
  GameObject& canvas = scene.createObject("Canvas");
  canvas.addComponent<Canvas>();
  for (int i = 0; i < kWidgets; ++i) {
    GameObject& o = scene.createObject("Widget " + std::to_string(i), &canvas);
    auto& rect = o.addComponent<RectTransform>();
    // Anchors and pivot share one corner, so the position below is measured from that corner of
    // the canvas to the same corner of the widget.
    rect.anchorMin = rect.anchorMax = Vec2(0.0f);
    rect.pivot = Vec2(0.0f);
    // Ten columns 70 apart and twenty rows 35 apart. The last widget starts at (630, 665) and ends
    // at (698, 698), which fits in a 1280x720 screen, and the sizes leave gaps of 2.
    rect.anchoredPosition =
        Vec2(static_cast<float>(i % 10) * 70.0f, static_cast<float>(i / 10) * 35.0f);
    rect.sizeDelta = Vec2(68.0f, 33.0f);
    if (i % 2 == 0) {
      o.addComponent<Image>().color = Color(0.2f, 0.3f, 0.4f, 0.8f);
    } else {
      // Odd widgets are labels, so there are 100 images and 100 texts, and no two labels read the
      // same.
      Text& text = o.addComponent<Text>();
      text.text = "Part " + std::to_string(i) + " label";
      text.fontSize = 14;
    }
  }
}

void BM_FrameDrawList500(benchmark::State& state) {
  Runtime runtime;
  registerAllComponents(runtime.types());
  runtime.setScreenSize(Vec2(1280.0f, 720.0f));
  auto owned = std::make_unique<Scene>(runtime, "bench");
  // The reference stays valid after the scene is handed to the runtime below, because only the
  // ownership moves, not the object.
  Scene& scene = *owned;
  GameObject& cameraObject = addCamera(scene, Vec3(0.0f, 0.0f, -30.0f));
  addParts(scene);
  addInterface(scene);
  runtime.setScene(std::move(owned));
  runtime.frame(1.0 / 60.0);

  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // A null file name stops ImGui from loading or saving its settings file.
  io.IniFilename = nullptr;
  // No platform backend fills in these values, so the display size and a positive time step are
  // set by hand for NewFrame.
  io.DisplaySize = ImVec2(1280.0f, 720.0f);
  io.DeltaTime = 1.0f / 60.0f;
  {
    // The atlas works on the context's fonts, so the inner block ends its life before
    // DestroyContext.
    GlyphAtlas atlas(*io.Fonts);
    UiBuilder ui(atlas);
    // The glyphs are requested and the atlas is rebuilt before the loop, which keeps the rebuild
    // out of the timing; the timed frames repeat only the request.
    ui.requestGlyphs(scene);
    atlas.rebuild();
    const Camera& camera = *cameraObject.getComponent<Camera>();
    // Declared outside the loop because the counters read the last frame's list afterwards.
    DrawList list;
    for (auto _ : state) {
      const Mat4 view = camera.worldToCameraMatrix();
      buildDrawList(scene, view, camera.projectionMatrix() * view, list);
      ui.requestGlyphs(scene);
      ImGui::NewFrame();
      ui.build(scene, Vec2(1280.0f, 720.0f), nullptr);
      // EndFrame closes the frame without Render, so ImGui's final draw data is not assembled or
      // timed.
      ImGui::EndFrame();
      benchmark::DoNotOptimize(list.opaque.data());
    }
    state.counters["triangles"] = static_cast<double>(list.triangles());
    state.counters["sorted"] = static_cast<double>(list.transparent.size());
    state.counters["draw_calls"] = static_cast<double>(list.drawCalls());
    state.counters["widgets"] = static_cast<double>(ui.widgetCount());
  }
  ImGui::DestroyContext(context);
}
BENCHMARK(BM_FrameDrawList500)->Unit(benchmark::kMillisecond);

// A whole frame rendered offscreen at 1280x720 and finished on the GPU.
void frameOnGpu(benchmark::State& state, bool exampleScene) {
  std::string error;
  auto surface = Window::open({SurfaceKind::Offscreen, 1280, 720}, error);
  if (!surface) {
    state.SkipWithError(("no offscreen GL context: " + error).c_str());
    return;
  }
  {
    // The inner block destroys the renderer and the runtime while the surface is still open.
    Runtime runtime;
    registerAllComponents(runtime.types());
    runtime.setScreenSize(Vec2(1280.0f, 720.0f));
    FrameRenderer renderer(runtime);
    if (!renderer.init(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    renderer.attach();
    if (exampleScene) {
      runtime.loadSceneFile(std::string(ANATOME_SOURCE_DIR) +
                            "/examples/turntable/turntable.scene.json");
    } else {
      auto scene = std::make_unique<Scene>(runtime, "clear");
      // The scene holds a camera and no parts, which gives the base cost to compare the example
      // scene with.
      addCamera(*scene, Vec3(0.0f));
      runtime.setScene(std::move(scene));
    }
    for (auto _ : state) {
      runtime.frame(1.0 / 60.0);
      // GL calls may return before the work is done; waiting here puts the GPU's share of the
      // frame inside the timing.
      glFinish();
    }
    state.counters["draw_calls"] = static_cast<double>(renderer.stats().drawCalls());
    state.counters["scene_draw_calls"] = static_cast<double>(renderer.stats().sceneDrawCalls);
  }
}

void BM_FrameExampleScene1280x720(benchmark::State& state) { frameOnGpu(state, true); }
void BM_FrameClearOnly1280x720(benchmark::State& state) { frameOnGpu(state, false); }
BENCHMARK(BM_FrameExampleScene1280x720)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameClearOnly1280x720)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace anatome
