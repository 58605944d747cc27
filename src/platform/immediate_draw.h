// Immediate-mode drawing on top of the rendered frame: primitives given vertex by vertex
// (quads or triangle strips) with a colour per vertex, under a transform stack, in one
// material pass (unlit, two-sided, vertex-coloured, opaque). Components call it from
// afterRender (after their camera rendered) or drawOverlay.
//
// ImmediateDrawBase keeps the state (matrices, viewport, the primitive being built) and
// hands each finished primitive to submit(); the renderer draws it, RecordingImmediateDraw
// keeps it for tests, NullImmediateDraw drops it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/rect_transform.h"

namespace anatome {

enum class ImmediatePrimitive { Quads, TriangleStrip };

// The one material pass of immediate drawing.
enum class ImmediatePass { UnlitVertexColor };

class ImmediateDraw {
 public:
  virtual ~ImmediateDraw() = default;

  virtual void setPass(ImmediatePass pass) = 0;
  // Saves and restores the model and projection matrices together.
  virtual void pushMatrix() = 0;
  virtual void popMatrix() = 0;
  // Projection in pixels of the viewport, origin at its bottom left; model matrix reset.
  virtual void loadPixelMatrix() = 0;
  virtual void loadProjectionMatrix(const Mat4& projection) = 0;
  virtual void multMatrix(const Mat4& m) = 0;
  // The area drawn into, in screen pixels (origin bottom left).
  virtual void viewport(const ScreenRect& rect) = 0;

  virtual void begin(ImmediatePrimitive mode) = 0;
  // The colour of the vertices that follow; clamps per component to [0, 1] when drawn.
  virtual void color(Color c) = 0;
  virtual void vertex(Vec3 position) = 0;
  void vertex(float x, float y, float z) { vertex(Vec3(x, y, z)); }
  // Several vertices of the current colour, exactly as that many vertex() calls in order;
  // for geometry built afresh every frame (such as drawing-mode strokes).
  virtual void vertices(std::span<const Vec3> positions) {
    for (const Vec3& p : positions) vertex(p);
  }
  virtual void end() = 0;
};

struct ImmediateVertex {
  Vec3 position{0.0f};  // as given
  Vec4 clip{0.0f};      // after the model and projection matrices
  Color color{1.0f};    // clamped
};

// One primitive between begin and end.
struct ImmediateBatch {
  ImmediatePrimitive mode = ImmediatePrimitive::Quads;
  ImmediatePass pass = ImmediatePass::UnlitVertexColor;
  ScreenRect viewport;
  std::vector<ImmediateVertex> vertices;
};

class ImmediateDrawBase : public ImmediateDraw {
 public:
  void setPass(ImmediatePass pass) override { pass_ = pass; }
  void pushMatrix() override;
  void popMatrix() override;
  void loadPixelMatrix() override;
  void loadProjectionMatrix(const Mat4& projection) override;
  void multMatrix(const Mat4& m) override;
  void viewport(const ScreenRect& rect) override { viewport_ = rect; }
  void begin(ImmediatePrimitive mode) override;
  void color(Color c) override { color_ = clampColor(c); }
  void vertex(Vec3 position) override;
  using ImmediateDraw::vertex;
  void vertices(std::span<const Vec3> positions) override;
  void end() override;

  // Resets the matrices and the viewport, as at the start of a camera's afterRender.
  void reset(const ScreenRect& viewport, const Mat4& projection);
  const ScreenRect& currentViewport() const { return viewport_; }
  // Misuse (vertex outside begin/end, unbalanced pops), one line each, oldest first.
  const std::vector<std::string>& problems() const { return problems_; }

 protected:
  virtual void submit(const ImmediateBatch& batch) = 0;

 private:
  void problem(std::string line);
  void matricesChanged() { modelViewProjection_ = projection_ * model_; }

  struct Saved {
    Mat4 model;
    Mat4 projection;
  };
  ImmediatePass pass_ = ImmediatePass::UnlitVertexColor;
  Mat4 model_{1.0f};
  Mat4 projection_{1.0f};
  Mat4 modelViewProjection_{1.0f};  // projection_ * model_, kept in step by every change
  std::vector<Saved> stack_;
  ScreenRect viewport_;
  Color color_{1.0f};
  bool open_ = false;
  ImmediateBatch batch_;
  std::vector<std::string> problems_;
};

// Keeps every primitive in order.
class RecordingImmediateDraw final : public ImmediateDrawBase {
 public:
  const std::vector<ImmediateBatch>& batches() const { return batches_; }
  void clear() { batches_.clear(); }

 protected:
  void submit(const ImmediateBatch& batch) override { batches_.push_back(batch); }

 private:
  std::vector<ImmediateBatch> batches_;
};

// Draws nothing: runs without a renderer.
class NullImmediateDraw final : public ImmediateDrawBase {
 protected:
  void submit(const ImmediateBatch&) override {}
};

// The triangles of a batch as vertex indices into batch.vertices: quads split into two
// triangles each (an unfinished quad is left out), strips unrolled.
std::vector<uint32_t> immediateTriangles(const ImmediateBatch& batch);

}  // namespace anatome
