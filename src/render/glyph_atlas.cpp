/*
 * Collects the characters that interface text needs, per font file and rounded size, and bakes
 * them into one ImGui atlas. request sorts new characters into primary and fallback sets and sets
 * the dirty flag; rebuild then clears the atlas and adds every entry again. The atlas borrows file
 * bytes and range arrays held by this object, so both must outlive it. A rebuild replaces the
 * ImFont objects, so pointers from find must be fetched again afterwards.
 */
#include "render/glyph_atlas.h"

#include <ft2build.h>
#include <imgui.h>
#include <imgui_freetype.h>
#include FT_FREETYPE_H

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/font.h"
#include "platform/text_layout.h"

namespace anatome {

namespace {

// ImWchar is 16 bits in this ImGui build: characters beyond the BMP are not drawn.
constexpr char32_t kLastDrawable = 0xFFFF;

// Relies on the set's ascending order to merge neighbours into inclusive pairs: 0x41, 0x42, 0x43,
// 0x61 become 0x41, 0x43, 0x61, 0x61, then the closing 0.
void buildRanges(const std::set<char32_t>& chars, std::vector<uint16_t>& out) {
  out.clear();
  for (char32_t c : chars) {
    if (!out.empty() && out.back() + 1u == c) {
      out.back() = static_cast<uint16_t>(c);
      continue;
    }
    out.push_back(static_cast<uint16_t>(c));
    out.push_back(static_cast<uint16_t>(c));
  }
  out.push_back(0);
}

}  // namespace

GlyphAtlas::GlyphAtlas(ImFontAtlas& atlas) : atlas_(atlas) {
  atlas_.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  // Light hinting snaps vertically only, keeping the unhinted advances the layout uses.
  atlas_.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
}

// Runs before the members are destroyed, so the atlas lets go of the borrowed bytes while they
// still exist.
GlyphAtlas::~GlyphAtlas() { atlas_.Clear(); }

// Rounds to half pixels, at least 1: 13.3 doubles to 26.6, rounds to 27 and gives 13.5. Multiples
// of 0.5 are exact floats, so they compare reliably as map keys.
float GlyphAtlas::bakedSize(float pixelSize) {
  return std::max(1.0f, std::round(pixelSize * 2.0f) * 0.5f);
}

void GlyphAtlas::request(Font& font, float pixelSize, std::string_view text) {
  const float size = bakedSize(pixelSize);
  auto [it, added] = entries_.try_emplace(Key(font.file().string(), size));
  Entry& e = it->second;
  if (added) {
    e.file = font.file().string();
    e.fallbackFile = FontCache::kFallbackFont;
    dirty_ = true;
  }
  std::vector<char32_t> chars;
  decodeUtf8(text, chars);
  for (char32_t c : chars) {
    if (c < 0x20 || c > kLastDrawable || e.primary.contains(c) || e.fallback.contains(c)) continue;
    const GlyphMetrics g = font.glyph(c);
    // Neither face has this character, so it is not stored and causes no rebuild.
    if (g.index == 0) continue;
    (g.fromFallback ? e.fallback : e.primary).insert(c);
    dirty_ = true;
  }
}

namespace {

// The descender is normally negative, so subtracting it adds its depth. Ascender 1900, descender
// -500 and 2048 units per em give 2400 / 2048 = 1.171875, so a 16 pixel em is requested as 18.75.
// A face that cannot be opened keeps the ratio 1.
float heightPerEm(const std::vector<unsigned char>& bytes) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return 1.0f;
  float ratio = 1.0f;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) ==
      0) {
    if (face->units_per_EM > 0 && face->ascender - face->descender > 0) {
      ratio = static_cast<float>(face->ascender - face->descender) /
              static_cast<float>(face->units_per_EM);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return ratio;
}

}  // namespace

GlyphAtlas::FileData* GlyphAtlas::fileData(const std::string& file) {
  // A file that fails to open or is empty stays in the map as null, so it is not read again.
  auto [it, added] = files_.try_emplace(file);
  if (added) {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      auto data = std::make_unique<FileData>();
      data->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      data->heightPerEm = heightPerEm(data->bytes);
      if (!data->bytes.empty()) it->second = std::move(data);
    }
  }
  return it->second.get();
}

void GlyphAtlas::addEntry(Entry& e, float size) {
  // The atlas has just been cleared, which destroyed the old ImFont; null also stays as the result
  // if the file is unreadable.
  e.font = nullptr;
  FileData* primary = fileData(e.file);
  if (primary == nullptr) return;
  // The primary face always contributes, so every entry has an ImFont (a space at least).
  if (e.primary.empty()) e.primary.insert(U' ');
  buildRanges(e.primary, e.primaryRanges);
  ImFontConfig config;
  // The bytes belong to a vector in files_; an owning atlas would try to free them itself.
  config.FontDataOwnedByAtlas = false;
  e.font =
      atlas_.AddFontFromMemoryTTF(primary->bytes.data(), static_cast<int>(primary->bytes.size()),
                                  size * primary->heightPerEm, &config, e.primaryRanges.data());
  if (e.fallback.empty()) return;
  FileData* fallback = fileData(e.fallbackFile);
  if (fallback == nullptr) return;
  buildRanges(e.fallback, e.fallbackRanges);
  // Merging goes into the font added last, so this call must directly follow the primary one.
  config.MergeMode = true;
  atlas_.AddFontFromMemoryTTF(fallback->bytes.data(), static_cast<int>(fallback->bytes.size()),
                              size * fallback->heightPerEm, &config, e.fallbackRanges.data());
}

bool GlyphAtlas::rebuild() {
  if (!dirty_) return true;
  // Cleared before building, so a failed build is not retried until a request brings something
  // new.
  dirty_ = false;
  atlas_.Clear();
  atlas_.AddFontDefault();
  for (auto& [key, e] : entries_) addEntry(e, key.second);
  return atlas_.Build();
}

ImFont* GlyphAtlas::find(const Font& font, float pixelSize) const {
  auto it = entries_.find(Key(font.file().string(), bakedSize(pixelSize)));
  return it == entries_.end() ? nullptr : it->second.font;
}

}  // namespace anatome
