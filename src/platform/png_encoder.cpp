/*
 * Turns an 8-bit RGB image into PNG bytes, and writes byte buffers to disk through a temporary
 * file. Encoding validates the image, deflates its rows into one zlib stream and only then wraps
 * that stream in chunks, so the caller's png vector is untouched when an earlier step fails.
 * Failures come back as false with a message in error, and no state is kept between calls.
 */
#include "platform/png_encoder.h"

#include <fmt/format.h>
#include <zlib.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace anatome {

namespace {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint8_t kFilterSub = 1;
// zlib output is split into IDAT chunks of this size.
constexpr size_t kChunkBytes = 1u << 18;

// The most significant byte goes first, as PNG requires: 1920 becomes 00 00 07 80.
void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                         static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
}

// The length field counts the data alone, while the CRC covers type and data, hence start is taken
// after the length. The 13-byte IHDR therefore takes 4 + 4 + 13 + 4 = 25 bytes. Only four
// characters of type are copied, leaving out its terminating null.
void putChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
  putBigEndian(out, static_cast<uint32_t>(size));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
  putBigEndian(out, static_cast<uint32_t>(crc));
}

std::string imageProblem(const Image8& image) {
  if (image.width <= 0 || image.height <= 0)
    return fmt::format("the image is {}x{} pixels", image.width, image.height);
  // Keeps a row of three bytes per pixel plus its filter byte within INT_MAX, so the row size also
  // fits zlib's uInt.
  if (image.width > (INT_MAX - 1) / 3) return fmt::format("the image is {} pixels wide", image.width);
  const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3;
  // The size must match exactly, because deflateRows() reads whole rows through raw pointers
  // without further checks.
  if (image.rgb.size() != expected)
    return fmt::format("a {}x{} image needs {} bytes of RGB, it has {}", image.width, image.height,
                       expected, image.rgb.size());
  return {};
}

// Deflates the Sub-filtered rows of `image` into `out` (a zlib stream).
bool deflateRows(const Image8& image, std::vector<uint8_t>& out, std::string& error) {
  z_stream z{};
  // Level 1 with run-length matching: fast, and filtered flat areas are long zero runs.
  if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) {
    error = "the PNG encoder could not start";
    return false;
  }
  const size_t stride = static_cast<size_t>(image.width) * 3;
  const size_t rawSize = (stride + 1) * static_cast<size_t>(image.height);
  // Sized for the worst case up front, as the loop below supplies no more output space.
  out.resize(deflateBound(&z, static_cast<uLong>(rawSize)));
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  std::vector<uint8_t> row(stride + 1);
  row[0] = kFilterSub;
  int status = Z_OK;
  for (int y = 0; y < image.height && status == Z_OK; ++y) {
    const uint8_t* src = image.pixel(0, y);
    // The first pixel has no left neighbour and is stored as it is. Later bytes hold the
    // difference from the same channel one pixel back, modulo 256: pixels (10, 20, 30) and (12,
    // 20, 25) give 10, 20, 30, 2, 0, 251.
    for (size_t i = 0; i < 3 && i < stride; ++i) row[1 + i] = src[i];
    for (size_t i = 3; i < stride; ++i) row[1 + i] = static_cast<uint8_t>(src[i] - src[i - 3]);
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    // Z_FINISH on the last row makes zlib flush and end the stream; only Z_STREAM_END then counts
    // as success.
    status = deflate(&z, y + 1 == image.height ? Z_FINISH : Z_NO_FLUSH);
  }
  const bool finished = status == Z_STREAM_END;
  out.resize(z.total_out);
  deflateEnd(&z);
  if (!finished) error = "the PNG encoder failed";
  return finished;
}

}  // namespace

bool encodePng(const Image8& image, std::vector<uint8_t>& png, std::string& error) {
  if (std::string problem = imageProblem(image); !problem.empty()) {
    error = problem;
    return false;
  }
  std::vector<uint8_t> compressed;
  if (!deflateRows(image, compressed, error)) return false;

  png.clear();
  // Each chunk adds 12 bytes of framing. The 64 covers the signature (8), IHDR (25), IEND (12) and
  // a last partial IDAT's framing (12), 57 in all.
  png.reserve(compressed.size() + compressed.size() / kChunkBytes * 12 + 64);
  png.insert(png.end(), std::begin(kSignature), std::end(kSignature));
  std::vector<uint8_t> header;
  putBigEndian(header, static_cast<uint32_t>(image.width));
  putBigEndian(header, static_cast<uint32_t>(image.height));
  // 8 bits a channel, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  putChunk(png, "IHDR", header.data(), header.size());
  // A 600000-byte stream becomes chunks of 262144, 262144 and 75712 bytes, which a decoder joins
  // again.
  for (size_t at = 0; at < compressed.size(); at += kChunkBytes) {
    putChunk(png, "IDAT", compressed.data() + at, std::min(kChunkBytes, compressed.size() - at));
  }
  putChunk(png, "IEND", nullptr, 0);
  return true;
}

bool writeFileBytes(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                    std::string& error) {
  std::filesystem::path partial = file;
  partial += ".part";
  std::FILE* out = std::fopen(partial.c_str(), "wb");
  if (out == nullptr) {
    error = fmt::format("{}: cannot write: {}", file.string(), std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Saved at once because fclose may overwrite errno.
  const int writeErrno = errno;
  // fclose flushes buffered bytes, so a full disk may show up only here.
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    error = fmt::format("{}: cannot write: {}", file.string(),
                        std::strerror(written ? errno : writeErrno));
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    error = fmt::format("{}: cannot write: {}", file.string(), ec.message());
    // This reuses ec, so the rename's message has to be formatted first.
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

}  // namespace anatome
