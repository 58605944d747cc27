// Fast PNG encoding of 8-bit RGB images for screenshots, and writing a file whole or not at
// all. A full-HD frame encodes in a few tens of milliseconds: every row is Sub-filtered
// (flat areas become runs of zeros) and deflated by zlib with run-length matching, which
// costs a little size against the best zlib levels and saves most of the time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/frame_capture.h"

namespace anatome {

// Encodes `image` (rows top-down) as PNG into `png`; false with `error` saying why.
bool encodePng(const Image8& image, std::vector<uint8_t>& png, std::string& error);

// Writes `bytes` to `file` through a sibling temporary file renamed over it, so that a
// failed write never leaves a partial file behind. False with `error` naming the file and
// the reason.
bool writeFileBytes(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                    std::string& error);

}  // namespace anatome
