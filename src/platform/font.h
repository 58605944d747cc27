// Interface fonts: FreeType faces cached by file, and fonts (a face at a pixel size) cached
// by file and size, giving the glyph advances, kerning and line metrics that text layout
// needs. Advances are unhinted, so a layout scales exactly with the size.
// A font file that cannot be read is logged once and the default font stands in; a glyph
// the face lacks comes from the fallback face (CJK) when that has it. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

struct FT_LibraryRec_;

namespace anatome {

class Log;
class FontFace;

// One glyph as layout sees it.
struct GlyphMetrics {
  float advance = 0.0f;  // pixels
  uint32_t index = 0;    // glyph index in its face; 0 when no face has the character
  bool fromFallback = false;
};

class Font {
 public:
  Font(FontFace* face, FontFace* fallback, float pixelSize);

  float pixelSize() const { return size_; }
  // Baseline to baseline, pixels.
  float lineHeight() const;
  float ascender() const;
  float descender() const;  // negative: below the baseline
  const std::filesystem::path& file() const;

  GlyphMetrics glyph(char32_t c);
  // Kerning between two neighbouring glyphs, pixels; 0 across faces.
  float kerning(const GlyphMetrics& left, const GlyphMetrics& right);
  float advance(char32_t c) { return glyph(c).advance; }

 private:
  FontFace* face_;
  FontFace* fallback_;
  float size_;
  float scale_;          // pixels per font unit of the face
  float fallbackScale_;  // the same for the fallback face
};

class FontCache {
 public:
  static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  static constexpr const char* kFallbackFont =
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

  // Problems (unreadable font files) go to `log` when given.
  explicit FontCache(Log* log = nullptr);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The font in `file` at `pixelSize`; the default font when `file` is empty or cannot be
  // read. Sizes below 1 pixel count as 1.
  Font& get(const std::filesystem::path& file, float pixelSize);

 private:
  // The face of `file`, or null when it cannot be read (logged the first time).
  FontFace* face(const std::filesystem::path& file);
  FontFace* defaultFace();
  FontFace* fallbackFor(const FontFace& primary);
  void report(const std::string& line);

  Log* log_;
  FT_LibraryRec_* library_ = nullptr;
  std::map<std::string, std::unique_ptr<FontFace>> faces_;  // null for unreadable files
  std::unique_ptr<FontFace> metricsOnly_;  // stands in when not even the default loads
  std::map<std::pair<std::string, float>, std::unique_ptr<Font>> fonts_;
};

}  // namespace anatome
