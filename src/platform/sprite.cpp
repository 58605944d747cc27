/*
 * Checks that the path is a regular file, then has stb_image read its dimensions. Problems come
 * back in error, never thrown here on purpose, so callers test ok() first.
 */
#include "platform/sprite.h"

#include <fmt/format.h>
#include <stb_image.h>

#include <system_error>

namespace anatome {

SpriteInfo readSpriteInfo(const std::filesystem::path& file) {
  SpriteInfo info;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    info.error = fmt::format("sprite \"{}\": there is no such file", file.string());
    return info;
  }
  int channels = 0;
  if (stbi_info(file.string().c_str(), &info.width, &info.height, &channels) == 0) {
    // Every failure reports 0 by 0, whatever stbi_info wrote before giving up.
    info.width = info.height = 0;
    info.error = fmt::format("sprite \"{}\": not an image that can be read ({})", file.string(),
                             stbi_failure_reason() ? stbi_failure_reason() : "unknown format");
  }
  return info;
}

}  // namespace anatome
