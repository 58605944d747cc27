#include "media/line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "platform/immediate_draw.h"
#include "platform/mesh.h"

namespace anatome {

namespace {

constexpr float kPi = 3.1415927f;
// The most sample angles a dot can have: floor(log2(INT_MAX)) + 1.
constexpr int kMaxIntervals = 32;

// Vertices on their way to the immediate drawing, handed over a block at a time: every
// stroke is rebuilt every frame, and a small block on the stack stays in the first-level
// cache where a buffer for the whole stroke would not.
class VertexBlock {
 public:
  explicit VertexBlock(ImmediateDraw& draw) : draw_(draw) {}

  // Room for `count` more vertices (at most kCapacity) at the returned place.
  Vec3* take(size_t count) {
    if (used_ + count > kCapacity) flush();
    Vec3* at = block_.data() + used_;
    used_ += count;
    return at;
  }
  // Hands the vertices over; call it before the primitive ends.
  void flush() {
    if (used_ > 0) draw_.vertices(std::span<const Vec3>(block_.data(), used_));
    used_ = 0;
  }

  static constexpr size_t kCapacity = 1024;

 private:
  ImmediateDraw& draw_;
  std::array<Vec3, kCapacity> block_;
  size_t used_ = 0;
};

}  // namespace

Line::Line(Color color, int size, Vec2 initialPosition) : lineColor(color), lineSize(size) {
  // Sizes of 0 or less draw nothing; the logarithm (and its conversion) is only taken
  // where it is defined.
  if (size > 0) {
    const float logOfSize =
        static_cast<float>(std::log(static_cast<double>(size)) / std::log(double{LOGBASE}));
    const int a = static_cast<int>(std::floor(logOfSize));
    intervalNum = a + 1;
    intervalAngle = 1.0f / static_cast<float>(a + 2);
  }
  points.push_back(initialPosition);
  points.push_back(initialPosition);
  if (size <= 0) {
    drawFunction = {&Line::DrawNothing};
  } else {
    drawFunction = {&Line::DrawCircles, &Line::DrawQuads};
  }
}

void Line::Draw(ImmediateDraw& draw) const {
  for (DrawStep step : drawFunction) (this->*step)(draw);
}

void Line::AssignLineMaterial(std::shared_ptr<Material>& lineMaterial) {
  if (lineMaterial) return;
  auto m = std::make_shared<Material>();
  m->name = kLineShaderName;
  m->color = Color(1.0f);  // "_Color"; the vertex colour is what shows
  m->shader = "unlit";
  lineMaterial = std::move(m);
}

// One dot per point after the first: (x - r, y), then for each sample angle the pair above
// and below the centre, then (x + r, y). The strip runs on from dot to dot.
void Line::DrawCircles(ImmediateDraw& draw) const {
  const float r = static_cast<float>(lineSize);
  // The sample offsets are the same for every dot of the stroke.
  std::array<Vec2, kMaxIntervals> offsets;
  const size_t samples = static_cast<size_t>(std::clamp(intervalNum, 0, kMaxIntervals));
  for (size_t j = 1; j <= samples; ++j) {
    const float theta = (intervalAngle * static_cast<float>(j) - 0.5f) * kPi;
    offsets[j - 1] = Vec2(std::sin(theta) * r, std::cos(theta) * r);
  }
  const size_t perDot = 2 * samples + 2;
  draw.begin(ImmediatePrimitive::TriangleStrip);
  draw.color(lineColor);
  VertexBlock block(draw);
  for (size_t k = 1; k < points.size(); ++k) {
    const float x = points[k].x;
    const float y = points[k].y;
    Vec3* out = block.take(perDot);
    *out++ = Vec3(x - r, y, 0.0f);
    for (size_t j = 0; j < samples; ++j) {
      const float sx = x + offsets[j].x;
      *out++ = Vec3(sx, y + offsets[j].y, 0.0f);
      *out++ = Vec3(sx, y - offsets[j].y, 0.0f);
    }
    *out = Vec3(x + r, y, 0.0f);
  }
  block.flush();
  draw.end();
}

// P + n, Q + n, Q - n, P - n for each segment P -> Q, with n = r (-sin t, cos t) and t the
// segment's angle: what RotateAbout gives for (P.x, P.y + r) and so on. The sine and cosine
// of the angle come straight from the segment's direction, which saves the trigonometry per
// segment; a segment of no length keeps the angle 0 (n = (0, r)).
void Line::DrawQuads(ImmediateDraw& draw) const {
  const float r = static_cast<float>(lineSize);
  draw.begin(ImmediatePrimitive::Quads);
  draw.color(lineColor);
  VertexBlock block(draw);
  // Plain floats: GLM's small vectors make the compiler spill to the stack in this loop.
  for (size_t k = 1; k < points.size(); ++k) {
    const float px = points[k - 1].x, py = points[k - 1].y;
    const float qx = points[k].x, qy = points[k].y;
    const float dx = qx - px, dy = qy - py;
    const float length = std::sqrt(dx * dx + dy * dy);
    float nx = 0.0f, ny = r;
    if (length > 0.0f) {
      const float scale = r / length;
      nx = -dy * scale;
      ny = dx * scale;
    }
    Vec3* out = block.take(4);
    out[0] = Vec3(px + nx, py + ny, 0.0f);
    out[1] = Vec3(qx + nx, qy + ny, 0.0f);
    out[2] = Vec3(qx - nx, qy - ny, 0.0f);
    out[3] = Vec3(px - nx, py - ny, 0.0f);
  }
  block.flush();
  draw.end();
}

void Line::DrawNothing(ImmediateDraw&) const {}

float Line::AngleBetween(Vec2 point1, Vec2 point2) {
  return std::atan2(point2.y - point1.y, point2.x - point1.x);
}

Vec2 Line::RotateAbout(Vec2 point, Vec2 origin, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const Vec2 d = point - origin;
  return Vec2(origin.x + d.x * c - d.y * s, origin.y + d.x * s + d.y * c);
}

}  // namespace anatome
