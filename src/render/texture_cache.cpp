/*
 * Loads each image once per wrap mode and hands out pointers into the map, which stay valid until
 * clear().
 */
#include "render/texture_cache.h"

#include <stb_image.h>

#include "platform/log.h"

namespace anatome {

const GpuTexture* TextureCache::get(const std::filesystem::path& file, bool repeat) {
  const std::string key = file.string() + (repeat ? "|repeat" : "");
  // The slot is added before loading, so a failed file leaves an empty one and later calls return
  // null without another read or log line.
  auto [it, added] = textures_.try_emplace(key);
  GpuTexture& slot = it->second;
  if (!added) return slot.texture ? &slot : nullptr;
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
  if (pixels == nullptr) {
    if (log_ != nullptr) {
      log_->write("renderer: cannot read the image " + file.string() + ": " +
                  stbi_failure_reason());
    }
    return nullptr;
  }
  slot.texture = gl::makeRgbaTexture(width, height, pixels, true);
  slot.size = Vec2(static_cast<float>(width), static_cast<float>(height));
  stbi_image_free(pixels);
  // Sets the wrap mode on whichever texture is bound, so the new one must still be bound here.
  if (repeat) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  return &slot;
}

GLuint TextureCache::white() {
  if (!white_) {
    const unsigned char pixel[4] = {255, 255, 255, 255};
    white_ = gl::makeRgbaTexture(1, 1, pixel, false);
  }
  return white_.id();
}

}  // namespace anatome
