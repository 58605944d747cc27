/*
 * Loads FreeType faces and turns their unscaled metrics into pixel metrics for text layout.
 * FontCache::get resolves a file to a shared FontFace, falling back to the default face and then
 * to fixed metrics, and wraps it in a Font for one pixel size. The Font scales what the face
 * returns and asks the fallback face for characters the first one lacks. Faces cache glyphs and
 * kerning in font units, so all sizes of a file share the look-ups. Fonts hold plain pointers to
 * faces that the cache owns, which fixes the order of destruction.
 */
#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <fmt/format.h>

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/log.h"

namespace anatome {

// A FreeType face with its glyph look-ups cached; without a face, fixed metrics
// (half an em per character, 1.2 em lines) so that layout still works.
class FontFace {
 public:
  struct Entry {
    uint32_t index = 0;
    float advance = -1.0f;  // font units; negative while not looked up
  };

  // Takes ownership of the face, which the destructor closes. With a null face the member defaults
  // stay: one unit per em, so at 20 pixels a line is 24 pixels high and a printable character 10
  // wide.
  FontFace(FT_Face face, std::filesystem::path file) : face_(face), file_(std::move(file)) {
    if (face_ == nullptr) return;
    unitsPerEm_ = static_cast<float>(face_->units_per_EM);
    ascender_ = static_cast<float>(face_->ascender);
    descender_ = static_cast<float>(face_->descender);
    height_ = static_cast<float>(face_->height);
    hasKerning_ = FT_HAS_KERNING(face_);
  }
  ~FontFace() {
    if (face_ != nullptr) FT_Done_Face(face_);
  }
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::filesystem::path& file() const { return file_; }
  float unitsPerEm() const { return unitsPerEm_; }
  float ascender() const { return ascender_; }
  float descender() const { return descender_; }
  float height() const { return height_; }

  // The returned reference stays valid for the life of the face: the flat table is resized once,
  // before its first use, and an unordered_map does not move its elements when it grows.
  const Entry& glyph(char32_t c) {
    if (c < kDirect) {
      if (direct_.empty()) direct_.resize(kDirect);
      Entry& e = direct_[c];
      if (e.advance < 0.0f) e = load(c);
      return e;
    }
    auto [it, added] = other_.try_emplace(c);
    if (added) it->second = load(c);
    return it->second;
  }

  float kerning(uint32_t left, uint32_t right) {
    if (!hasKerning_ || left == 0 || right == 0) return 0.0f;
    // The order of the pair matters, so left fills the upper 32 bits and right the lower; "AV" and
    // "VA" get separate entries.
    const uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
    auto [it, added] = kerning_.try_emplace(key, 0.0f);
    if (added) {
      FT_Vector v{0, 0};
      // Unscaled kerning is in font units like the advances, so Font can apply the same scale. On
      // failure the 0 already stored stays and the pair is not asked for again.
      if (FT_Get_Kerning(face_, left, right, FT_KERNING_UNSCALED, &v) == 0)
        it->second = static_cast<float>(v.x);
    }
    return it->second;
  }

 private:
  // Characters below this have a flat table: Latin, Greek, Cyrillic and common symbols.
  static constexpr char32_t kDirect = 0x3000;

  Entry load(char32_t c) const {
    if (face_ == nullptr) return {0, c < 0x20 ? 0.0f : 0.5f};
    Entry e;
    e.index = FT_Get_Char_Index(face_, c);
    FT_Fixed advance = 0;
    // A failed look-up becomes 0 rather than staying negative, which would mark the entry as not
    // loaded and repeat the call for each use.
    if (FT_Get_Advance(face_, e.index, FT_LOAD_NO_SCALE, &advance) != 0) advance = 0;
    e.advance = static_cast<float>(advance);
    return e;
  }

  FT_Face face_;
  std::filesystem::path file_;
  float unitsPerEm_ = 1.0f;
  float ascender_ = 0.8f;
  float descender_ = -0.2f;
  float height_ = 1.2f;
  bool hasKerning_ = false;
  std::vector<Entry> direct_;
  std::unordered_map<char32_t, Entry> other_;
  std::unordered_map<uint64_t, float> kerning_;
};

// face must not be null, while fallback may be. The scale turns font units into pixels: with 1000
// units per em and a size of 20 it is 0.02, so an advance of 600 becomes 12 pixels.
Font::Font(FontFace* face, FontFace* fallback, float pixelSize)
    : face_(face),
      fallback_(fallback),
      size_(pixelSize),
      scale_(pixelSize / face->unitsPerEm()),
      fallbackScale_(fallback ? pixelSize / fallback->unitsPerEm() : 0.0f) {}

float Font::lineHeight() const { return face_->height() * scale_; }
float Font::ascender() const { return face_->ascender() * scale_; }
float Font::descender() const { return face_->descender() * scale_; }
const std::filesystem::path& Font::file() const { return face_->file(); }

GlyphMetrics Font::glyph(char32_t c) {
  const FontFace::Entry& e = face_->glyph(c);
  // Index 0 means the face has no glyph for the character. Control characters such as a newline
  // stay with the main face, and when the fallback has no glyph either, the main face's advance
  // for index 0 is used.
  if (e.index == 0 && fallback_ != nullptr && c >= 0x20) {
    const FontFace::Entry& f = fallback_->glyph(c);
    if (f.index != 0) return {f.advance * fallbackScale_, f.index, true};
  }
  return {e.advance * scale_, e.index, false};
}

float Font::kerning(const GlyphMetrics& left, const GlyphMetrics& right) {
  // Glyph indices mean something only within their own face, so a pair that involves the fallback
  // gets no kerning, even when both glyphs come from it.
  if (left.fromFallback || right.fromFallback) return 0.0f;
  return face_->kerning(left.index, right.index) * scale_;
}

FontCache::FontCache(Log* log) : log_(log) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    report("FreeType cannot start; interface text uses approximate metrics");
    library = nullptr;
  }
  library_ = library;
}

FontCache::~FontCache() {
  // Fonts go first because they point into the faces. The faces must be closed before the library,
  // since FT_Done_FreeType also frees the faces still open and closing them later would free them
  // twice.
  fonts_.clear();
  faces_.clear();
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

void FontCache::report(const std::string& line) {
  if (log_ != nullptr) log_->write(line);
}

namespace {

std::string whyUnreadable(const std::filesystem::path& file, FT_Error error) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return "there is no such file";
  if (std::filesystem::is_directory(file, ec)) return "it is a folder";
  return fmt::format("it is not a font FreeType can read (error {})", error);
}

}  // namespace

FontFace* FontCache::face(const std::filesystem::path& file) {
  const std::string key = file.string();
  auto found = faces_.find(key);
  if (found != faces_.end()) return found->second.get();
  // The empty slot is stored before loading, so any failure below leaves a null entry. Later calls
  // find it and return null without opening the file or logging again.
  std::unique_ptr<FontFace>& slot = faces_[key];
  if (library_ == nullptr) return nullptr;
  FT_Face face = nullptr;
  const FT_Error error = FT_New_Face(library_, key.c_str(), 0, &face);
  // Layout scales outlines to any size, and Font divides by units_per_EM, so zero must not get
  // through. The face is closed here because no FontFace owns it yet.
  if (error == 0 && (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)) {
    FT_Done_Face(face);
    report(
        fmt::format("font \"{}\" has no outlines (bitmap fonts are not supported); using "
                    "the default font",
                    key));
    return nullptr;
  }
  if (error != 0) {
    report(fmt::format("font \"{}\" cannot be read: {}; using the default font \"{}\"", key,
                       whyUnreadable(file, error), kDefaultFont));
    return nullptr;
  }
  slot = std::make_unique<FontFace>(face, file);
  return slot.get();
}

FontFace* FontCache::defaultFace() {
  if (FontFace* f = face(kDefaultFont)) return f;
  // Made once and then kept, so the message is logged a single time.
  if (!metricsOnly_) {
    report("the default font is missing too; interface text uses approximate metrics");
    metricsOnly_ = std::make_unique<FontFace>(nullptr, kDefaultFont);
  }
  return metricsOnly_.get();
}

FontFace* FontCache::fallbackFor(const FontFace& primary) {
  // A face is not made its own fallback, as it would only miss the same characters again.
  if (primary.file() == kFallbackFont || library_ == nullptr) return nullptr;
  // The fallback is optional: when it is not installed, say nothing.
  auto known = faces_.find(kFallbackFont);
  // The entry may be null after an earlier failure, which simply means no fallback.
  if (known != faces_.end()) return known->second.get();
  std::error_code ec;
  return std::filesystem::exists(kFallbackFont, ec) ? face(kFallbackFont) : nullptr;
}

Font& FontCache::get(const std::filesystem::path& file, float pixelSize) {
  // This argument order also turns a NaN size into 1, because the comparison inside std::max is
  // false.
  const float size = std::max(1.0f, pixelSize);
  // The key uses the requested path, not the one that was loaded. An unreadable file thus gets its
  // own entry built on the default face, and later calls return at the look-up.
  const std::string requested = file.empty() ? std::string(kDefaultFont) : file.string();
  auto key = std::make_pair(requested, size);
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return *found->second;
  FontFace* primary = file.empty() ? nullptr : face(file);
  if (primary == nullptr) primary = defaultFace();
  auto font = std::make_unique<Font>(primary, fallbackFor(*primary), size);
  // The Font lives on the heap, so this reference survives the move into the map and stays valid
  // as long as the cache keeps the entry.
  Font& out = *font;
  fonts_.emplace(std::move(key), std::move(font));
  return out;
}

}  // namespace anatome
