#include "platform/immediate_draw.h"

#include <glm/gtc/matrix_transform.hpp>

namespace anatome {

namespace {
constexpr size_t kMaxProblems = 32;  // a misbehaving hook calls every frame
}

void ImmediateDrawBase::problem(std::string line) {
  if (problems_.size() < kMaxProblems) problems_.push_back(std::move(line));
}

void ImmediateDrawBase::pushMatrix() { stack_.push_back({model_, projection_}); }

void ImmediateDrawBase::popMatrix() {
  if (stack_.empty()) return problem("popMatrix without pushMatrix");
  model_ = stack_.back().model;
  projection_ = stack_.back().projection;
  stack_.pop_back();
  matricesChanged();
}

void ImmediateDrawBase::loadProjectionMatrix(const Mat4& projection) {
  projection_ = projection;
  matricesChanged();
}

void ImmediateDrawBase::multMatrix(const Mat4& m) {
  model_ = model_ * m;
  matricesChanged();
}

void ImmediateDrawBase::loadPixelMatrix() {
  model_ = Mat4(1.0f);
  projection_ = glm::ortho(0.0f, viewport_.width(), 0.0f, viewport_.height(), -1.0f, 1.0f);
  matricesChanged();
}

void ImmediateDrawBase::reset(const ScreenRect& viewport, const Mat4& projection) {
  viewport_ = viewport;
  model_ = Mat4(1.0f);
  projection_ = projection;
  matricesChanged();
  stack_.clear();
  open_ = false;
  color_ = Color(1.0f);
}

void ImmediateDrawBase::begin(ImmediatePrimitive mode) {
  if (open_) {
    problem("begin inside begin: the open primitive ends first");
    end();
  }
  open_ = true;
  batch_.mode = mode;
  batch_.pass = pass_;
  batch_.viewport = viewport_;
  batch_.vertices.clear();
}

void ImmediateDrawBase::vertex(Vec3 position) {
  if (!open_) return problem("vertex outside begin/end");
  batch_.vertices.push_back({position, modelViewProjection_ * Vec4(position, 1.0f), color_});
}

void ImmediateDrawBase::vertices(std::span<const Vec3> positions) {
  if (positions.empty()) return;
  if (!open_) return problem("vertex outside begin/end");
  std::vector<ImmediateVertex>& out = batch_.vertices;
  out.reserve(out.size() + positions.size());
  // This loop runs for every vertex of every stroke of every frame: the product is written
  // out by columns (GLM's operator stays out of line here), summed in GLM's order so that
  // the result is the same to the bit, and each vertex is built in place.
  const Mat4& m = modelViewProjection_;
  const Vec4 c0 = m[0], c1 = m[1], c2 = m[2], c3 = m[3];
  const Color color = color_;
  for (const Vec3& p : positions)
    out.emplace_back(p, (c0 * p.x + c1 * p.y) + (c2 * p.z + c3), color);
}

void ImmediateDrawBase::end() {
  if (!open_) return problem("end without begin");
  open_ = false;
  if (!batch_.vertices.empty()) submit(batch_);
}

std::vector<uint32_t> immediateTriangles(const ImmediateBatch& batch) {
  std::vector<uint32_t> out;
  const auto n = static_cast<uint32_t>(batch.vertices.size());
  if (batch.mode == ImmediatePrimitive::Quads) {
    for (uint32_t q = 0; q + 3 < n; q += 4)
      out.insert(out.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
    return out;
  }
  // Two-sided pass: the winding flip of every other strip triangle does not matter.
  for (uint32_t i = 0; i + 2 < n; ++i) out.insert(out.end(), {i, i + 1, i + 2});
  return out;
}

}  // namespace anatome
