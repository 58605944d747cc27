// GLB containers, JSON text, URIs and buffer loading for the glTF importer.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/gltf_validate.h"

namespace anatome::gltf {

namespace {

// Caps the stored texts of errors and of warnings separately, so a file with thousands of faults
// cannot grow the report without limit.
constexpr size_t kMaxErrorsKept = 32;
// Chunk types are compared after readU32() has assembled them little-endian, so the first letter
// sits in the lowest byte: the file bytes 4A 53 4F 4E ("JSON") give 0x4E4F534A.
constexpr uint32_t kChunkJson = 0x4E4F534A;  // "JSON"
constexpr uint32_t kChunkBin = 0x004E4942;   // "BIN\0"
constexpr size_t kGlbHeaderSize = 12;
constexpr size_t kChunkHeaderSize = 8;
// Deeper nesting than any glTF document needs; refused before parsing so a hostile file
// cannot exhaust the stack of the recursive JSON parser.
constexpr int kMaxJsonDepth = 256;

// An empty pointer means the message concerns the whole file, so it gets no prefix. Otherwise
// "/buffers/0" and "is short" become "/buffers/0: is short".
std::string join(std::string_view pointer, std::string_view message) {
  if (pointer.empty()) return std::string(message);
  return std::string(pointer) + ": " + std::string(message);
}

// Reads a little-endian value byte by byte, so neither the host's byte order nor the alignment of
// `offset` matters. There is no bounds check: the caller must have made sure that offset + 4 does
// not pass the end. Each byte is widened before its shift, because shifting a promoted int by 24
// could reach the sign bit.
uint32_t readU32(std::span<const uint8_t> bytes, size_t offset) {
  return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
         uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
}

// Names a chunk type for messages. An unknown type is printed as a number, since its four bytes
// need not be printable; "0x", eight digits and the terminator take 11 of the 16 characters.
std::string chunkName(uint32_t type) {
  if (type == kChunkJson) return "JSON";
  if (type == kChunkBin) return "BIN";
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", type);
  return text;
}

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold for bytes above 0x7F.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// The count rises even when the text is no longer stored. With 40 errors, 32 texts are kept but
// the total is still 40, and describe() in the importer needs that total for its "and N more".
void Issues::error(std::string_view pointer, std::string_view message) {
  if (errors_.size() < kMaxErrorsKept) errors_.push_back(join(pointer, message));
  ++errorCount_;
}

// Warnings past the cap are dropped without being counted, and they do not touch errorCount_, so
// they cannot make an import fail.
void Issues::warning(std::string_view pointer, std::string_view message) {
  if (warnings_.size() < kMaxErrorsKept) warnings_.push_back(join(pointer, message));
}

// Appends one escaped key to a JSON Pointer. Without the escapes a '/' inside a key would read as
// a new level: the key "a/b~c" becomes "a~1b~0c". Each input character is handled once, so the '~'
// of an escape just written is not escaped again.
std::string pointer(std::string_view base, std::string_view key) {
  std::string out(base);
  out += '/';
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

// An array index consists of digits only, so it needs no escaping. The base is taken as already
// escaped.
std::string pointer(std::string_view base, size_t index) {
  return std::string(base) + '/' + std::to_string(index);
}

// --- GLB ---

namespace {

// Checks one chunk's place in the sequence: JSON first and once, BIN second and once.
bool acceptChunk(Container& out, uint32_t type, size_t index, std::span<const uint8_t> data,
                 Issues& issues) {
  // Makes JSON mandatory: readGlb() enters its loop at least once, so a container it returns has
  // passed through here with a JSON chunk at index 0.
  if (index == 0 && type != kChunkJson) {
    issues.error("", "GLB: the first chunk must be JSON, found " + chunkName(type));
    return false;
  }
  if (type == kChunkJson) {
    if (index != 0) {
      issues.error("", "GLB: more than one JSON chunk");
      return false;
    }
    if (data.empty()) {
      issues.error("", "GLB: the JSON chunk is empty");
      return false;
    }
    out.json = std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
  } else if (type == kChunkBin) {
    // Tests presence, not size. An empty BIN chunk still sets out.bin, so a second one is refused,
    // and loadBuffer() can tell an empty chunk from an absent one.
    if (out.bin) {
      issues.error("", "GLB: more than one BIN chunk");
      return false;
    }
    // The index also counts unknown chunks, so JSON, unknown, BIN is refused because BIN then has
    // index 2.
    if (index != 1) {
      issues.error("", "GLB: the BIN chunk must be the second chunk");
      return false;
    }
    out.bin = data;
  } else {
    // Unknown chunks are skipped, not refused, since the GLB format reserves other types for
    // extensions. The caller still steps over their data.
    issues.warning("", "GLB: skipped unknown chunk " + chunkName(type));
  }
  return true;
}

// Walks the chunks of a GLB file whose magic readContainer() has already matched. The header is
// checked first, then each chunk is checked for size and passed to acceptChunk() for its place in
// the sequence. The first error ends the walk with nullopt.
std::optional<Container> readGlb(std::span<const uint8_t> bytes, Issues& issues) {
  if (bytes.size() < kGlbHeaderSize) {
    issues.error("", "GLB: the 12-byte header is truncated");
    return std::nullopt;
  }
  if (const uint32_t version = readU32(bytes, 4); version != 2) {
    issues.error("", "GLB: unsupported container version " + std::to_string(version));
    return std::nullopt;
  }
  const size_t length = readU32(bytes, 8);
  // The smallest accepted length is 12 + 8 = 20, the header and one chunk header. This guarantees
  // that the loop below runs at least once.
  if (length < kGlbHeaderSize + kChunkHeaderSize) {
    issues.error("", "GLB: declared length " + std::to_string(length) + " is too small");
    return std::nullopt;
  }
  // From here on `length` is the limit for every read, so it must not exceed the bytes present.
  // The opposite case, extra bytes at the end, only warns, and those bytes are never looked at.
  if (length > bytes.size()) {
    issues.error("", "GLB: declared length " + std::to_string(length) + " exceeds the " +
                         std::to_string(bytes.size()) + " bytes of the file");
    return std::nullopt;
  }
  if (length < bytes.size()) {
    issues.warning("", "GLB: ignored " + std::to_string(bytes.size() - length) +
                           " bytes after the declared end");
  }
  Container out;
  out.binary = true;
  size_t offset = kGlbHeaderSize;
  for (size_t index = 0; offset < length; ++index) {
    // The subtraction cannot wrap because the loop condition keeps offset below length. With
    // length 30 and offset 24, only 6 bytes remain and the chunk header is refused.
    if (length - offset < kChunkHeaderSize) {
      issues.error("", "GLB: truncated chunk header at byte " + std::to_string(offset));
      return std::nullopt;
    }
    const size_t chunkLength = readU32(bytes, offset);
    const uint32_t type = readU32(bytes, offset + 4);
    offset += kChunkHeaderSize;
    // Compares with what is left instead of adding chunkLength to offset, because that sum could
    // overflow where size_t has 32 bits. The check above ensures offset is still at most length
    // here.
    if (chunkLength > length - offset) {
      issues.error("", "GLB: chunk " + chunkName(type) + " of " + std::to_string(chunkLength) +
                           " bytes runs past the declared length");
      return std::nullopt;
    }
    // GLB chunks are padded to 4-byte boundaries, so a length such as 10 is refused and not
    // rounded up to 12. This also keeps each following chunk header aligned in the file.
    if (chunkLength % 4 != 0) {
      issues.error("", "GLB: chunk " + chunkName(type) + " length " + std::to_string(chunkLength) +
                           " is not a multiple of 4");
      return std::nullopt;
    }
    if (!acceptChunk(out, type, index, bytes.subspan(offset, chunkLength), issues)) {
      return std::nullopt;
    }
    offset += chunkLength;
  }
  return out;
}

// Whether the bytes can be JSON text: it starts with whitespace, '{' or a byte order mark
// rather than with a control byte.
bool looksLikeText(std::span<const uint8_t> bytes) {
  const uint8_t first = bytes.front();
  return first >= 0x20 || first == '\t' || first == '\n' || first == '\r';
}

// Deepest nesting of arrays and objects, outside strings.
int jsonDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so the quote in \" does not end the string and brackets
        // after it are not counted by mistake.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

// Chooses the format by content, not by file extension. The size test must precede memcmp, which
// reads four bytes; a shorter file such as "{}" goes on to the text checks. For plain JSON the
// whole file becomes the text, and `binary` is not set, so loadBuffer() will not look for a BIN
// chunk.
std::optional<Container> readContainer(std::span<const uint8_t> bytes, Issues& issues) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0) {
    return readGlb(bytes, issues);
  }
  if (bytes.empty()) {
    issues.error("", "the file is empty");
    return std::nullopt;
  }
  if (!looksLikeText(bytes)) {
    issues.error("", "neither a GLB file (no \"glTF\" magic) nor JSON text");
    return std::nullopt;
  }
  Container out;
  out.json = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return out;
}

// Order matters here: the depth limit is applied before Json::parse(), since the parser is what
// has to be kept from deep recursion. On success the root is an object, which lets later stages
// call contains() and at() with key names.
std::optional<Json> parseJson(std::string_view text, Issues& issues) {
  if (text.starts_with("\xEF\xBB\xBF")) {
    issues.error("", "the JSON text starts with a byte order mark, which glTF forbids");
    return std::nullopt;
  }
  if (jsonDepth(text) > kMaxJsonDepth) {
    issues.error("", "the JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return std::nullopt;
  }
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::exception& e) {
    issues.error("", std::string("invalid JSON: ") + e.what());
    return std::nullopt;
  }
  if (!doc.is_object()) {
    issues.error("", std::string("the JSON root must be an object, not ") + doc.type_name());
    return std::nullopt;
  }
  return doc;
}

// --- URIs ---

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Turns each %XX into one byte: "%41" gives 4 * 16 + 1 = 65, the letter A. Returns nullopt when a
// '%' has fewer than two characters after it or they are not hex digits. A decoded byte may be
// anything, including zero, so callers check for what they cannot accept.
std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Strict base64: the alphabet only, '=' only as the final padding.
bool decodeBase64(std::string_view text, std::vector<uint8_t>* out) {
  size_t padding = 0;
  // Strips at most two '=' signs. A third one, or one in the middle, stays in the body and fails
  // base64Value().
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
    ++padding;
  }
  if ((text.size() % 4 != 0 && padding > 0) || text.size() % 4 == 1) return false;
  const std::string_view body = text.substr(0, text.size() - padding);
  if (out) out->reserve(body.size() * 3 / 4);
  uint32_t bits = 0;
  int bitCount = 0;
  for (char c : body) {
    const int value = base64Value(c);
    if (value < 0) return false;
    if (!out) continue;
    bits = (bits << 6) | uint32_t(value);
    bitCount += 6;
    // Emits a byte as soon as 8 bits are waiting. For "TQ==" the values 19 and 16 give bits = 19 *
    // 64 + 16 = 1232 with 12 bits waiting, so 1232 >> 4 = 77 is stored and the last 4 bits are
    // dropped. Bits already emitted are removed by the cast or shifted out of the top.
    if (bitCount >= 8) {
      bitCount -= 8;
      out->push_back(static_cast<uint8_t>(bits >> bitCount));
    }
  }
  return true;
}

// data:[<media type>][;name=value]*[;base64],<payload>
std::optional<UriTarget> decodeDataUri(std::string_view uri, bool decodeData,
                                       std::string_view where, Issues& issues) {
  const size_t comma = uri.find(',');
  if (comma == std::string_view::npos) {
    issues.error(where, "data URI has no ',' before its payload");
    return std::nullopt;
  }
  std::string_view header = uri.substr(5, comma - 5);
  const std::string_view payload = uri.substr(comma + 1);
  UriTarget target;
  const size_t semicolon = header.find(';');
  target.mediaType = lower(header.substr(0, semicolon));
  // An empty media type is allowed at this point, as in "data:,x". loadBuffer() is stricter and
  // accepts just two types.
  if (!target.mediaType.empty() && target.mediaType.find('/') == std::string::npos) {
    issues.error(where, "data URI media type '" + target.mediaType + "' is malformed");
    return std::nullopt;
  }
  bool base64 = false;
  header = semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon);
  while (!header.empty()) {
    // Each round starts on a ';' and consumes one parameter, so the header shrinks every time and
    // the loop ends. ";charset=utf-8;base64" yields "charset=utf-8" and then "base64".
    header.remove_prefix(1);
    const std::string_view parameter = header.substr(0, header.find(';'));
    header.remove_prefix(parameter.size());
    // "base64" counts only as the last parameter. Earlier in the list it falls through to the next
    // test and is refused for having no '='. An empty parameter is refused there too, before
    // front() is reached.
    if (header.empty() && lower(parameter) == "base64") {
      base64 = true;
    } else if (parameter.find('=') == std::string_view::npos || parameter.front() == '=') {
      issues.error(where, "data URI parameter '" + std::string(parameter) + "' is malformed");
      return std::nullopt;
    }
  }
  std::vector<uint8_t>* out = decodeData ? &target.data : nullptr;
  if (base64) {
    if (!decodeBase64(payload, out)) {
      issues.error(where, "data URI payload is not valid base64");
      return std::nullopt;
    }
  } else {
    // Decoded even when the data is not wanted, because this is also the check for malformed
    // escapes.
    const std::optional<std::string> text = percentDecode(payload);
    if (!text) {
      issues.error(where, "data URI payload has a malformed %-escape");
      return std::nullopt;
    }
    if (out) out->assign(text->begin(), text->end());
  }
  return target;
}

// The scheme of an absolute URI ("http" in "http://x"), empty for a relative reference;
// nullopt when a ':' comes first in a way no URI allows (":" or "1a:b").
std::optional<std::string> uriScheme(std::string_view uri) {
  const size_t end = uri.find_first_of(":/?#");
  if (end == std::string_view::npos || uri[end] != ':') return std::string();
  const std::string_view scheme = uri.substr(0, end);
  if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) {
    return std::nullopt;
  }
  for (char c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
      return std::nullopt;
    }
  }
  return lower(scheme);
}

// A relative reference as a path inside `folder`; refuses absolute paths and ".." that
// climbs above the folder.
std::optional<UriTarget> resolveRelative(std::string_view uri, const std::filesystem::path& folder,
                                         std::string_view where, Issues& issues) {
  // A leading "//" names a host under the URI rules, so this is a remote reference although it has
  // no scheme. It must be tested before the single '/' below, which would report it as an absolute
  // path.
  if (uri.starts_with("//")) {
    issues.warning(where, "remote URI '" + std::string(uri) + "' is not fetched");
    return UriTarget{UriTarget::Kind::Remote, {}, {}, {}};
  }
  // The query and fragment are cut before decoding, so an escaped "%3F" remains part of the file
  // name as '?'.
  const std::string_view path = uri.substr(0, uri.find_first_of("?#"));
  const std::optional<std::string> decoded = percentDecode(path);
  // A zero byte is refused because C-style file functions would end the path there, and the file
  // opened would differ from the one checked.
  if (!decoded || decoded->find('\0') != std::string::npos) {
    issues.error(where, "URI '" + std::string(uri) + "' has a malformed %-escape");
    return std::nullopt;
  }
  if (decoded->empty()) {
    issues.error(where, "URI is empty");
    return std::nullopt;
  }
  if (decoded->front() == '/') {
    issues.error(where, "URI '" + std::string(uri) +
                            "' is an absolute path; only paths inside the file's folder are read");
    return std::nullopt;
  }
  // Counts the depth on the decoded text, so "%2E%2E" is treated like "..". For "a/../../b" the
  // depth goes 1, 0, -1 and the URI is refused, while "a/../b" stays at 0 or above. Empty and "."
  // segments do not change it.
  int depth = 0;
  for (std::string_view rest = *decoded; !rest.empty();) {
    const size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (segment == "..") {
      if (--depth < 0) {
        issues.error(where, "URI '" + std::string(uri) + "' leaves the file's folder");
        return std::nullopt;
      }
    } else if (!segment.empty() && segment != ".") {
      ++depth;
    }
  }
  UriTarget target;
  target.kind = UriTarget::Kind::File;
  target.file = (folder / *decoded).lexically_normal();
  return target;
}

}  // namespace

// Returns nullopt only after reporting an error. A remote URI is not an error: it gives a warning
// and a target of kind Remote, so the import can go on without that data. Callers therefore have
// to check the kind as well as the result.
std::optional<UriTarget> resolveUri(std::string_view uri, const std::filesystem::path& folder,
                                    bool decodeData, std::string_view where, Issues& issues) {
  const std::optional<std::string> scheme = uriScheme(uri);
  if (!scheme) {
    issues.error(where, "'" + std::string(uri) + "' is not a valid URI");
    return std::nullopt;
  }
  if (scheme->empty()) return resolveRelative(uri, folder, where, issues);
  if (*scheme == "data") return decodeDataUri(uri, decodeData, where, issues);
  if (*scheme == "file" || scheme->size() == 1) {  // a one-letter scheme is a drive: C:/x
    issues.error(where, "URI '" + std::string(uri) +
                            "' is an absolute path; only paths inside the file's folder are read");
    return std::nullopt;
  }
  issues.warning(where, "remote URI '" + std::string(uri) + "' is not fetched");
  return UriTarget{UriTarget::Kind::Remote, {}, {}, {}};
}

// --- Buffers ---

namespace {

// Reads just the first byteLength bytes; a longer file is accepted and its rest ignored. Messages
// name the file without its folder.
std::optional<std::vector<uint8_t>> readFilePrefix(const std::filesystem::path& file,
                                                   size_t byteLength, std::string_view where,
                                                   Issues& issues) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    issues.error(where, "cannot read '" + file.filename().string() +
                            "': " + (ec ? ec.message() : "not a regular file"));
    return std::nullopt;
  }
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    issues.error(where, "cannot read '" + file.filename().string() + "': " + ec.message());
    return std::nullopt;
  }
  // This comparison comes before the allocation, so a huge byteLength in the JSON cannot reserve
  // more memory than the file on disk accounts for.
  if (size < byteLength) {
    issues.error(where, "'" + file.filename().string() + "' holds " + std::to_string(size) +
                            " bytes, fewer than the buffer's byteLength " +
                            std::to_string(byteLength));
    return std::nullopt;
  }
  std::vector<uint8_t> data(byteLength);
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(byteLength))) {
    issues.error(where, "cannot read '" + file.filename().string() + "'");
    return std::nullopt;
  }
  return data;
}

// Data of at least byteLength bytes, cut to exactly byteLength.
std::optional<std::vector<uint8_t>> fitToLength(std::span<const uint8_t> data, size_t byteLength,
                                                std::string_view where, Issues& issues) {
  if (data.size() < byteLength) {
    issues.error(where, "holds " + std::to_string(data.size()) +
                            " bytes, fewer than its byteLength " + std::to_string(byteLength));
    return std::nullopt;
  }
  return std::vector<uint8_t>(data.begin(), data.begin() + static_cast<ptrdiff_t>(byteLength));
}

// Finds the bytes of one buffer in the BIN chunk, in a file or in a data URI. nullopt can mean an
// error, or only a warning for data that is not available, so the caller has to consult `issues`.
// at() throws on a missing key, so the document must have passed the schema check, which load()
// runs first.
std::optional<std::vector<uint8_t>> loadBuffer(const Json& buffer, size_t index,
                                               const Container& container,
                                               const std::filesystem::path& folder,
                                               Issues& issues) {
  const std::string where = pointer("/buffers", index);
  const size_t byteLength = buffer.at("byteLength").get<size_t>();
  if (!buffer.contains("uri")) {
    // Only buffer 0 of a GLB may stand for the BIN chunk. Any other buffer without a uri gives a
    // warning and no bytes.
    if (!container.binary || index != 0) {
      issues.warning(where, "has no uri; its data is undefined and nothing reading it is kept");
      return std::nullopt;
    }
    if (!container.bin) {
      issues.error(where, "refers to the GLB's BIN chunk, which the file lacks");
      return std::nullopt;
    }
    return fitToLength(*container.bin, byteLength, where, issues);
  }
  const std::string uriWhere = where + "/uri";
  const std::optional<UriTarget> target =
      resolveUri(buffer.at("uri").get<std::string>(), folder, true, uriWhere, issues);
  if (!target || target->kind == UriTarget::Kind::Remote) return std::nullopt;
  if (target->kind == UriTarget::Kind::File) {
    return readFilePrefix(target->file, byteLength, uriWhere, issues);
  }
  // With Remote and File handled above, this is a data URI whose bytes resolveUri() has already
  // decoded. The media type is in lower case by now, so plain comparison is enough; an empty type
  // is refused.
  if (target->mediaType != "application/octet-stream" &&
      target->mediaType != "application/gltf-buffer") {
    issues.error(uriWhere,
                 "data URI media type must be application/octet-stream or "
                 "application/gltf-buffer, not '" +
                     target->mediaType + "'");
    return std::nullopt;
  }
  return fitToLength(target->data, byteLength, where, issues);
}

}  // namespace

// Adds one entry per buffer, including nullopt for those without data, so an entry's position
// equals its glTF buffer index. It carries on after an error so that one run can report several
// bad buffers.
BufferBytes loadBuffers(const Json& doc, const Container& container,
                        const std::filesystem::path& folder, Issues& issues) {
  BufferBytes out;
  if (!doc.contains("buffers")) return out;
  const Json& buffers = doc.at("buffers");
  for (size_t i = 0; i < buffers.size(); ++i) {
    out.push_back(loadBuffer(buffers[i], i, container, folder, issues));
  }
  return out;
}

std::vector<std::filesystem::path> resolveImages(const Json& doc,
                                                 const std::filesystem::path& folder,
                                                 Issues& issues) {
  std::vector<std::filesystem::path> out;
  if (!doc.contains("images")) return out;
  const Json& images = doc.at("images");
  for (size_t i = 0; i < images.size(); ++i) {
    // The empty path is added before anything can skip the image, which keeps positions equal to
    // glTF image indices. It stays empty for images without a uri, data URIs, remote URIs and
    // failed ones.
    out.emplace_back();
    if (!images[i].contains("uri")) continue;
    const std::optional<UriTarget> target =
        resolveUri(images[i].at("uri").get<std::string>(), folder, false,
                   pointer("/images", i) + "/uri", issues);
    if (target && target->kind == UriTarget::Kind::File) out.back() = target->file;
  }
  return out;
}

}  // namespace anatome::gltf
