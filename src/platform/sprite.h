// Sprites for the interface: image files (PNG) the widgets show. Only the header is read
// for now, for the size; the pixels come with rendering.
#pragma once

#include <filesystem>
#include <string>

namespace anatome {

struct SpriteInfo {
  int width = 0;
  int height = 0;
  std::string error;  // names the file and the problem when it cannot be read

  bool ok() const { return error.empty(); }
};

SpriteInfo readSpriteInfo(const std::filesystem::path& file);

}  // namespace anatome
