// Image files as GL textures (material textures and interface sprites), read with
// stb_image on first use and kept by path. A file that cannot be read is logged once and
// draws as plain white, so the colour alone shows.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/math.h"
#include "render/gl.h"

namespace anatome {

class Log;

struct GpuTexture {
  gl::Texture texture;
  Vec2 size{0.0f};
};

class TextureCache {
 public:
  explicit TextureCache(Log* log) : log_(log) {}

  // The texture of `file`; null when it cannot be read.
  const GpuTexture* get(const std::filesystem::path& file, bool repeat);
  // A 1x1 white texture, for materials without one.
  GLuint white();
  void clear() { textures_.clear(); }

 private:
  Log* log_;
  std::map<std::string, GpuTexture> textures_;  // an empty texture for unreadable files
  gl::Texture white_;
};

}  // namespace anatome
