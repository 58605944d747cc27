/*
 * Runs a whole frame for the runtime: cameras in depth order, then the interface and inspector,
 * into an offscreen target that present copies to the window. init must succeed before rendering,
 * and attach registers this object as stage, immediate drawer and frame capture until its
 * destructor withdraws it. Mesh, texture and glyph caches persist between frames, while the
 * statistics restart with each rendered one. Immediate drawing is set up again after every camera,
 * so scripts draw in that camera's view.
 */
#include "render/renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/immediate_draw.h"
#include "platform/scene.h"

namespace anatome {

namespace {

// Enabled cameras on active objects, in increasing depth, ties in creation order.
std::vector<Camera*> camerasInOrder(const Scene& scene) {
  std::vector<Camera*> cameras;
  for (const GameObject* o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      // Every component is tested, so one object can contribute several cameras.
      auto* camera = dynamic_cast<Camera*>(c.get());
      if (camera != nullptr && camera->enabled()) cameras.push_back(camera);
    }
  }
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

ScreenRect fullScreen(Vec2 size) { return {Vec2(0.0f), size}; }

}  // namespace

// Reads the current ImGui context, which must therefore exist before construction.
FrameRenderer::FrameRenderer(Runtime& runtime)
    : runtime_(runtime), atlas_(*ImGui::GetIO().Fonts), ui_(atlas_), textures_(&runtime.log()) {}

FrameRenderer::~FrameRenderer() {
  // The runtime holds raw pointers to this object. Each is withdrawn only if it still points here,
  // so a replacement installed since then stays in place.
  if (!attached_) return;
  runtime_.removeStage(this);
  if (&runtime_.immediateDraw() == &immediate_) runtime_.setImmediateDraw(nullptr);
  if (runtime_.frameCapture() == this) runtime_.setFrameCapture(nullptr);
}

bool FrameRenderer::init(std::string& error) {
  if (!scenePass_.init(error) || !immediate_.init(error) || !uiPass_.init(error)) return false;
  // The atlas starts out dirty, so this builds it with at least the default font, ready for the
  // upload below.
  if (!atlas_.rebuild()) {
    error = "the interface font atlas cannot be built";
    return false;
  }
  uiPass_.uploadAtlas();
  return true;
}

void FrameRenderer::attach() {
  attached_ = true;
  runtime_.addStage(this);
  runtime_.setImmediateDraw(&immediate_);
  runtime_.setFrameCapture(this);
}

void FrameRenderer::sceneChanged(Runtime&) {
  // Meshes are keyed by address, and a new scene could reuse one and receive the old geometry.
  meshes_.clear();
  inspector_.forget();
}

bool FrameRenderer::render(Runtime& runtime) {
  Scene* scene = runtime.scene();
  const Vec2 size = runtime.screenSize();
  const int width = static_cast<int>(std::lround(size.x));
  const int height = static_cast<int>(std::lround(size.y));
  if (scene == nullptr) return false;
  // A minimised window has no pixels: no camera renders, so no afterRender either.
  if (!target_.resize(width, height)) return true;
  stats_ = {};
  target_.bind();
  glViewport(0, 0, width, height);
  // What shows where no camera draws.
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The result is discarded: this only zeroes the counter, so that present reports this frame's
  // primitives.
  immediate_.takeDrawCalls();
  for (Camera* camera : camerasInOrder(*scene)) {
    renderCamera(*scene, *camera);
    ++stats_.cameras;
    const Mat4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
    // Must precede the scripts' afterRender calls, whose drawing uses this matrix.
    immediate_.reset(fullScreen(size), viewProjection);
    scene->afterRenderOf(camera->gameObject());
  }
  renderInterface(runtime, *scene);
  // drawOverlay follows: immediate drawing there starts in pixels of the whole screen.
  immediate_.reset(fullScreen(size), Mat4(1.0f));
  immediate_.loadPixelMatrix();
  return true;
}

void FrameRenderer::renderCamera(Scene& scene, Camera& camera) {
  const Mat4 view = camera.worldToCameraMatrix();
  ViewSetup setup;
  setup.viewProjection = camera.projectionMatrix() * view;
  setup.cameraToWorld = camera.cameraToWorldMatrix();
  // A scene without a file resolves its assets against the working directory.
  setup.assetFolder = scene.file().empty() ? "." : scene.file().parent_path();
  buildDrawList(scene, view, setup.viewProjection, list_);
  const Color clear = clampColor(camera.backgroundColor);
  glViewport(0, 0, target_.width(), target_.height());
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  // Clearing depth as well keeps an earlier camera's geometry from hiding this one's.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Added up, because several cameras can draw in one frame.
  stats_.sceneDrawCalls += scenePass_.draw(list_, setup, meshes_, textures_);
  stats_.triangles += list_.triangles();
}

void FrameRenderer::feedImGui(Runtime& runtime) {
  ImGuiIO& io = ImGui::GetIO();
  const Vec2 size = runtime.screenSize();
  io.DisplaySize = ImVec2(size.x, size.y);
  // ImGui requires a positive time step, so a frame of zero length counts as 0.0001 seconds.
  io.DeltaTime = static_cast<float>(std::max(runtime.time().unscaledDeltaTime, 1e-4));
  // The inspector follows the pointer the scene sees (window and scripted input alike).
  const Input& in = runtime.input();
  const Vec2 pointer = in.pointerPosition();
  // Scene pointer coordinates grow upwards and ImGui's downwards: at height 600, a y of 150
  // becomes 450.
  io.MousePos = ImVec2(pointer.x, size.y - pointer.y);
  // A touch counts as the left button, so the inspector also works by finger.
  io.MouseDown[0] = in.getMouseButton(0) || in.touchCount() > 0;
  io.MouseWheel = in.getAxis("Mouse ScrollWheel") / Input::kScrollPerNotch;
  if (in.getKeyDown(Inspector::kToggleKey)) inspector_.toggle();
}

void FrameRenderer::renderInterface(Runtime& runtime, Scene& scene) {
  feedImGui(runtime);
  // Glyphs are gathered before NewFrame because ImGui locks the atlas until the frame is rendered;
  // a rebuild in between is not allowed.
  ui_.requestGlyphs(scene);
  if (atlas_.dirty()) {
    if (!atlas_.rebuild())
      runtime.log().write("renderer: the interface font atlas cannot be built");
    uiPass_.uploadAtlas();
  }
  ImGui::NewFrame();
  const Vec2 size = runtime.screenSize();
  ui_.build(scene, size, this);
  inspector_.draw(scene);
  ImGui::Render();
  stats_.widgets = ui_.widgetCount();
  // The scene's interface goes first, so the inspector in ImGui's own draw data lands on top.
  stats_.uiDrawCalls += uiPass_.draw(ui_.lists(), size);
  stats_.uiDrawCalls += uiPass_.draw(*ImGui::GetDrawData());
}

ImTextureID FrameRenderer::sprite(const std::filesystem::path& file, Vec2& size) {
  const GpuTexture* t = textures_.get(file, false);
  // With no texture, size keeps the caller's value.
  if (t == nullptr) return nullptr;
  size = t->size;
  // The id carries the GL texture name as a number; it is not an address to dereference.
  return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(t->texture.id()));
}

void FrameRenderer::present(Runtime&) {
  // Counted here rather than in render, so that primitives drawn in drawOverlay are included.
  stats_.immediateDrawCalls += immediate_.takeDrawCalls();
  // Without a size callback there is no window to fill, and the frame stays in the offscreen
  // target.
  if (!presentSize_) return;
  const Vec2 size = presentSize_();
  target_.blitToScreen(static_cast<int>(size.x), static_cast<int>(size.y));
}

std::optional<Image8> FrameRenderer::readFrame() {
  // The frame in progress when called during the frame (end-of-frame sequences), else the
  // last one: the target keeps it until the next render.
  return target_.read();
}

}  // namespace anatome
