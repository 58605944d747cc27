/*
 * Encodes RGB images to PNG files and decodes picture files back into the same tightly packed
 * layout. writePng validates the image, encodes it into memory and only then opens the file;
 * readPng loads the whole file before decoding. Both report failure through their return value,
 * with the file and reason in error, which is left untouched on success.
 */
#include "platform/frame_capture.h"

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

// Debian's libstb carries the stb implementations; no implementation macro here.

namespace anatome {

namespace {

// The encoder's output callback; context is the vector that collects the bytes, appended so that
// output in several pieces also works.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Why `image` cannot be written; empty when it can.
std::string imageProblem(const Image8& image) {
  if (image.width <= 0 || image.height <= 0)
    return fmt::format("the image is {}x{} pixels", image.width, image.height);
  // The row stride, width * 3, is passed to the encoder as an int and must not overflow.
  if (image.width > INT_MAX / 3) return fmt::format("the image is {} pixels wide", image.width);
  const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3;
  // An exact match keeps the encoder from reading past the buffer: a 2x2 image needs 12 bytes.
  if (image.rgb.size() != expected)
    return fmt::format("a {}x{} image needs {} bytes of RGB, it has {}", image.width, image.height,
                       expected, image.rgb.size());
  return {};
}

}  // namespace

bool writePng(const Image8& image, const std::filesystem::path& file, std::string& error) {
  if (std::string problem = imageProblem(image); !problem.empty()) {
    error = fmt::format("{}: {}", file.string(), problem);
    return false;
  }
  std::vector<uint8_t> png;
  // The image is fully encoded before the file is opened, so an encoder failure does not truncate
  // an existing file.
  if (stbi_write_png_to_func(appendBytes, &png, image.width, image.height, 3, image.rgb.data(),
                             image.width * 3) == 0) {
    error = fmt::format("{}: the PNG encoder failed", file.string());
    return false;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing flushes the buffered bytes, so the test below catches a late write error as well as a
  // failed open.
  out.close();
  if (!out) {
    error = fmt::format("{}: cannot write: {}", file.string(), std::strerror(errno));
    return false;
  }
  return true;
}

std::optional<Image8> readPng(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot open: {}", file.string(), std::strerror(errno));
    return std::nullopt;
  }
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  // stb_image takes the length as an int.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = fmt::format("{}: too large", file.string());
    return std::nullopt;
  }
  int width = 0, height = 0, channels = 0;
  // The last argument asks for three channels, so grey or RGBA pictures also arrive as RGB;
  // channels receives the file's own count.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                          &height, &channels, 3);
  if (pixels == nullptr) {
    error = fmt::format("{}: not a readable picture: {}", file.string(), stbi_failure_reason());
    return std::nullopt;
  }
  Image8 image{width, height, {}};
  image.rgb.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  // The pixels belong to stb_image and are released once copied.
  stbi_image_free(pixels);
  return image;
}

}  // namespace anatome
