// Benchmarks of drawing mode and the screenshot: building the frame's stroke geometry for a
// screen full of strokes, and encoding and writing a full-HD screenshot.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <vector>

#include "media/line.h"
#include "platform/frame_capture.h"
#include "platform/immediate_draw.h"
#include "platform/png_encoder.h"

namespace anatome {
namespace {

// Takes the vertices as they come and counts them: the stroke geometry alone.
class CountingDraw final : public ImmediateDraw {
 public:
  size_t vertexCount = 0;
  size_t batches = 0;

  void setPass(ImmediatePass) override {}
  void pushMatrix() override {}
  void popMatrix() override {}
  void loadPixelMatrix() override {}
  void loadProjectionMatrix(const Mat4&) override {}
  void multMatrix(const Mat4&) override {}
  void viewport(const ScreenRect&) override {}
  void begin(ImmediatePrimitive) override { ++batches; }
  void color(Color c) override { benchmark::DoNotOptimize(c); }
  void vertex(Vec3 p) override {
    benchmark::DoNotOptimize(p);
    ++vertexCount;
  }
  void vertices(std::span<const Vec3> positions) override {
    benchmark::DoNotOptimize(positions.data());
    vertexCount += positions.size();
  }
  void end() override {}
};

// The immediate drawing as the renderer has it (every vertex transformed to clip space and
// kept in its primitive), with the finished primitives counted instead of drawn.
class BatchingDraw final : public ImmediateDrawBase {
 public:
  size_t vertexCount = 0;
  size_t batches = 0;

 protected:
  void submit(const ImmediateBatch& batch) override {
    vertexCount += batch.vertices.size();
    ++batches;
    benchmark::DoNotOptimize(batch.vertices.data());
  }
};

// `count` wavy strokes of `length` points each, one pixel or more between points.
std::vector<Line> strokes(int count, int length, int size) {
  std::vector<Line> lines;
  lines.reserve(static_cast<size_t>(count));
  for (int s = 0; s < count; ++s) {
    const float y0 = 100.0f + 4.0f * static_cast<float>(s);
    Line line(Color(1.0f, 130.0f / 255.0f, 0.0f, 1.0f / 255.0f), size, Vec2(50.0f, y0));
    for (int i = 1; i < length; ++i) {
      const float t = static_cast<float>(i);
      line.AddPoint(Vec2(50.0f + 3.0f * t, y0 + 20.0f * std::sin(t * 0.05f + static_cast<float>(s))));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// What drawing mode's afterRender does in one frame: the pixel projection, then every
// stroke drawn in full (nothing is kept between frames).
template <class Draw>
void drawFrame(Draw& draw, const std::vector<Line>& lines) {
  const ScreenRect screen{Vec2(0.0f), Vec2(1920.0f, 1080.0f)};
  draw.setPass(ImmediatePass::UnlitVertexColor);
  draw.pushMatrix();
  draw.viewport(screen);
  draw.loadPixelMatrix();
  for (const Line& line : lines) line.Draw(draw);
  draw.popMatrix();
}

template <class Draw>
void report(benchmark::State& state, const Draw& draw) {
  const auto frames = static_cast<double>(state.iterations());
  state.counters["vertices/frame"] = static_cast<double>(draw.vertexCount) / frames;
  state.counters["batches/frame"] = static_cast<double>(draw.batches) / frames;
}

// The frame's stroke geometry: 200 strokes of 500 points at the default size 5, every dot
// and band built afresh (1.2 million vertices in 400 batches).
void BM_DrawStrokes200x500(benchmark::State& state) {
  const std::vector<Line> lines = strokes(200, 500, 5);
  CountingDraw draw;
  for (auto _ : state) drawFrame(draw, lines);
  report(state, draw);
}
BENCHMARK(BM_DrawStrokes200x500)->Unit(benchmark::kMillisecond);

// The same frame through the shared immediate-drawing state: each vertex also transformed
// to clip space and stored in its primitive, as the renderer receives it.
void BM_DrawStrokes200x500Batched(benchmark::State& state) {
  const std::vector<Line> lines = strokes(200, 500, 5);
  BatchingDraw draw;
  const ScreenRect screen{Vec2(0.0f), Vec2(1920.0f, 1080.0f)};
  for (auto _ : state) {
    draw.reset(screen, Mat4(1.0f));
    drawFrame(draw, lines);
  }
  report(state, draw);
}
BENCHMARK(BM_DrawStrokes200x500Batched)->Unit(benchmark::kMillisecond);

// A full-HD frame like the atlas shows: a dark background, a lit body with smooth shading
// and fine surface detail, two strokes and an interface strip.
Image8 screenLike(int width, int height) {
  Image8 image{width, height, std::vector<uint8_t>(static_cast<size_t>(width * height) * 3)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
      const float dx = (static_cast<float>(x) - width * 0.5f) / (width * 0.3f);
      const float dy = (static_cast<float>(y) - height * 0.5f) / (height * 0.4f);
      const float d = dx * dx + dy * dy;
      if (y < height / 12) {
        p[0] = 26, p[1] = 26, p[2] = 31;
      } else if (std::abs(static_cast<float>(y) - height * 0.3f -
                          40.0f * std::sin(static_cast<float>(x) * 0.01f)) < 5.0f) {
        p[0] = 255, p[1] = 130, p[2] = 0;
      } else if (d < 1.0f) {
        const float shade = 0.35f + 0.65f * std::sqrt(1.0f - d);
        const float detail = 6.0f * std::sin(static_cast<float>(x * 7 + y * 3) * 0.37f);
        p[0] = static_cast<uint8_t>(std::clamp(237.0f * shade + detail, 0.0f, 255.0f));
        p[1] = static_cast<uint8_t>(std::clamp(227.0f * shade + detail, 0.0f, 255.0f));
        p[2] = static_cast<uint8_t>(std::clamp(204.0f * shade + detail, 0.0f, 255.0f));
      } else {
        p[0] = 26, p[1] = 31, p[2] = 41;
      }
    }
  }
  return image;
}

// The screenshot's work after the read-back: PNG encoding and writing the file.
void BM_ScreenshotEncode1080p(benchmark::State& state) {
  const Image8 image = screenLike(1920, 1080);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "anatome-bench-screenshot.png";
  std::vector<uint8_t> png;
  std::string error;
  for (auto _ : state) {
    if (!encodePng(image, png, error) || !writeFileBytes(file, png, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(png.size());
  std::filesystem::remove(file);
}
BENCHMARK(BM_ScreenshotEncode1080p)->Unit(benchmark::kMillisecond);

// The same picture through the general PNG writer (stb at its default settings), for scale.
void BM_ScreenshotEncode1080pGeneralWriter(benchmark::State& state) {
  const Image8 image = screenLike(1920, 1080);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "anatome-bench-screenshot-stb.png";
  std::string error;
  for (auto _ : state) {
    if (!writePng(image, file, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}
BENCHMARK(BM_ScreenshotEncode1080pGeneralWriter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace anatome
