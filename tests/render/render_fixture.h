// Support for renderer tests: one offscreen GL ES 3 context per test process (tests skip
// with the reason where none can be made), a runtime fixture with the renderer attached,
// and golden-image comparison with tolerances.
//
// Golden images live in tests/render/golden/. To regenerate them after an intended change
// in the look, run the tests with ANATOME_UPDATE_GOLDEN=1 and review the new pictures.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/frame_capture.h"
#include "render/renderer.h"
#include "render/window.h"
#include "support/fixture.h"

namespace anatome::test {

// The process's offscreen surface, opened on first use; null with `error` set when none.
inline Window* offscreenGl(std::string& error) {
  static std::string failure;
  static std::unique_ptr<Window> window = [] {
    std::string e;
    auto w = Window::open({SurfaceKind::Offscreen, 64, 64}, e);
    if (!w) failure = e;
    return w;
  }();
  error = failure;
  return window.get();
}

#define ANATOME_REQUIRE_GL()                                            \
  do {                                                                  \
    std::string glError_;                                               \
    if (::anatome::test::offscreenGl(glError_) == nullptr)              \
      GTEST_SKIP() << "no offscreen OpenGL ES 3 context: " << glError_; \
  } while (false)

class RenderFixture : public RuntimeFixture {
 protected:
  void SetUp() override {
    ANATOME_REQUIRE_GL();
    renderer = std::make_unique<FrameRenderer>(runtime);
    std::string error;
    ASSERT_TRUE(renderer->init(error)) << error;
    renderer->attach();
  }
  void TearDown() override { renderer.reset(); }

  void screen(int width, int height) { runtime.setScreenSize(Vec2(width, height)); }
  // Runs `n` frames and reads back the last.
  Image8 frame(int n = 1) {
    frames(n);
    std::optional<Image8> image = renderer->readFrame();
    if (!image) {
      ADD_FAILURE() << "no frame to read back";
      return {};
    }
    return *image;
  }

  std::unique_ptr<FrameRenderer> renderer;
};

inline Color pixelAt(const Image8& image, int x, int yFromBottom) {
  const uint8_t* p = image.pixel(x, image.height - 1 - yFromBottom);
  return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
}

inline float colorDistance(Color a, Color b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

struct Tolerance {
  int maxDifference = 24;       // of any channel of any pixel, 0..255
  double meanDifference = 0.5;  // over all channels of all pixels
};

// Compares `image` with tests/render/golden/<name>.png, or writes it there when
// ANATOME_UPDATE_GOLDEN is set. A mismatch leaves the picture in the temporary folder.
inline void expectGolden(const Image8& image, const std::string& name, Tolerance tolerance = {}) {
  const std::filesystem::path golden =
      std::filesystem::path(ANATOME_SOURCE_DIR) / "tests/render/golden" / (name + ".png");
  std::string error;
  const char* update = std::getenv("ANATOME_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(golden.parent_path());
    ASSERT_TRUE(writePng(image, golden, error)) << error;
    return;
  }
  std::optional<Image8> expected = readPng(golden, error);
  ASSERT_TRUE(expected) << error << " (ANATOME_UPDATE_GOLDEN=1 writes it)";
  ASSERT_EQ(expected->width, image.width);
  ASSERT_EQ(expected->height, image.height);
  int worst = 0;
  double sum = 0.0;
  for (size_t i = 0; i < image.rgb.size(); ++i) {
    const int d = std::abs(int(image.rgb[i]) - int(expected->rgb[i]));
    worst = std::max(worst, d);
    sum += d;
  }
  const double mean = sum / static_cast<double>(image.rgb.size());
  if (worst > tolerance.maxDifference || mean > tolerance.meanDifference) {
    const auto actual = tempFolder("golden") / (name + ".actual.png");
    writePng(image, actual, error);
    ADD_FAILURE() << name << ": max difference " << worst << " (allowed " << tolerance.maxDifference
                  << "), mean " << mean << " (allowed " << tolerance.meanDifference
                  << "); this run's picture: " << actual;
  }
}

}  // namespace anatome::test
