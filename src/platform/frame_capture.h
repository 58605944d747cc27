// Reading back the rendered frame, and 8-bit RGB images as PNG files (screenshots and
// golden images). The renderer implements FrameCapture; headless runs without rendering
// have none.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace anatome {

// Tightly packed 8-bit RGB, three bytes a pixel, rows top-down: the first row is the top
// of the picture (as PNG stores it). A GL read-back comes bottom-up: readFrame flips it;
// stb's global flip-on-write switch must stay off, or writePng would flip again.
struct Image8 {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  // Pixel (x, y), y counted from the top; the caller keeps x and y in range.
  const uint8_t* pixel(int x, int y) const {
    return rgb.data() +
           (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  }
};

class FrameCapture {
 public:
  virtual ~FrameCapture() = default;
  // The frame rendered last; nothing when there is none yet or it cannot be read.
  virtual std::optional<Image8> readFrame() = 0;
};

// Writes `image` as a PNG file; false with `error` naming the file and the problem.
bool writePng(const Image8& image, const std::filesystem::path& file, std::string& error);
// Reads a PNG (or any picture stb_image reads) as 8-bit RGB; nothing, with `error` set,
// when it cannot.
std::optional<Image8> readPng(const std::filesystem::path& file, std::string& error);

}  // namespace anatome
