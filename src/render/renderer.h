// The renderer, a frame stage of the runtime. Each frame, into an offscreen target the size
// of the screen: every enabled camera on an active object in increasing depth (clear to
// its background colour, draw what it sees), then the afterRender hooks of that camera's
// object with immediate drawing set to the camera's view; then the interface and, when
// shown, the inspector. The frame stays readable (FrameCapture) until the next one starts;
// a window gets it in the present stage.
//
// It reads the scene and the interface model and never changes behaviour state.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/frame_capture.h"
#include "platform/runtime.h"
#include "render/draw_list.h"
#include "render/glyph_atlas.h"
#include "render/immediate_renderer.h"
#include "render/inspector.h"
#include "render/mesh_cache.h"
#include "render/render_target.h"
#include "render/scene_pass.h"
#include "render/texture_cache.h"
#include "render/ui_builder.h"
#include "render/ui_pass.h"

namespace anatome {

class Camera;

struct FrameStats {
  size_t cameras = 0;
  size_t sceneDrawCalls = 0;  // mesh draws, all cameras
  size_t triangles = 0;
  size_t uiDrawCalls = 0;  // interface and inspector
  size_t immediateDrawCalls = 0;
  size_t widgets = 0;
  size_t drawCalls() const { return sceneDrawCalls + uiDrawCalls + immediateDrawCalls; }
};

class FrameRenderer final : public FrameStage, public FrameCapture, private SpriteSource {
 public:
  explicit FrameRenderer(Runtime& runtime);
  ~FrameRenderer() override;

  // Needs a current GL ES 3.0 context; false with `error` when something cannot start.
  bool init(std::string& error);
  // Registers with the runtime as its render stage, immediate drawing and frame capture.
  void attach();

  bool render(Runtime& runtime) override;
  void present(Runtime& runtime) override;
  void sceneChanged(Runtime& runtime) override;
  std::optional<Image8> readFrame() override;

  // Where present() puts the frame: the window's drawable size; unset headless.
  void setPresentSize(std::function<Vec2()> size) { presentSize_ = std::move(size); }
  const FrameStats& stats() const { return stats_; }
  Inspector& inspector() { return inspector_; }
  ImmediateRenderer& immediate() { return immediate_; }

 private:
  void renderCamera(Scene& scene, Camera& camera);
  void renderInterface(Runtime& runtime, Scene& scene);
  void feedImGui(Runtime& runtime);
  ImTextureID sprite(const std::filesystem::path& file, Vec2& size) override;

  Runtime& runtime_;
  bool attached_ = false;
  UiPass uiPass_;
  GlyphAtlas atlas_;
  UiBuilder ui_;
  RenderTarget target_;
  ScenePass scenePass_;
  ImmediateRenderer immediate_;
  MeshCache meshes_;
  TextureCache textures_;
  DrawList list_;
  Inspector inspector_;
  FrameStats stats_;
  std::function<Vec2()> presentSize_;
};

}  // namespace anatome
