// The glyphs of interface text in a Dear ImGui font atlas, baked on demand: each (font
// file, pixel size) that a shown text uses gets an ImFont holding just the characters
// requested for it, from the font's own face and, merged in, from the fallback face the
// layout took them from. A request for a new character or size marks the atlas for a
// rebuild, which the renderer does before drawing the frame (CPU only; it then uploads).
//
// Sizes are em sizes, as the layout measures them. ImGui's FreeType builder takes a size
// as ascender-to-descender height, so each face is handed its em size times that ratio.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace anatome {

class Font;

class GlyphAtlas {
 public:
  // Works on `atlas` (the ImGui context's), which it clears and refills on rebuild; its
  // first font is ImGui's default, for the inspector.
  explicit GlyphAtlas(ImFontAtlas& atlas);
  ~GlyphAtlas();

  // Baked sizes are rounded to this step, so that canvas scales do not make a font each.
  static float bakedSize(float pixelSize);

  // Asks for the characters of `text` in `font` drawn at `pixelSize`.
  void request(Font& font, float pixelSize, std::string_view text);
  bool dirty() const { return dirty_; }
  // Rebuilds the atlas when dirty; false when the font builder failed.
  bool rebuild();
  // The baked font for `font` at `pixelSize`; null before the rebuild that adds it.
  ImFont* find(const Font& font, float pixelSize) const;
  size_t fontCount() const { return entries_.size(); }

 private:
  struct Entry {
    std::string file;
    std::string fallbackFile;
    std::set<char32_t> primary;
    std::set<char32_t> fallback;
    std::vector<uint16_t> primaryRanges;  // ImWchar pairs, 0-terminated; alive while built
    std::vector<uint16_t> fallbackRanges;
    ImFont* font = nullptr;
  };
  using Key = std::pair<std::string, float>;

  struct FileData {
    std::vector<unsigned char> bytes;
    float heightPerEm = 1.0f;  // (ascender - descender) / em of the file's first face
  };
  // The file's bytes, read once (the atlas borrows them); null when unreadable.
  FileData* fileData(const std::string& file);
  void addEntry(Entry& e, float size);

  ImFontAtlas& atlas_;
  std::map<Key, Entry> entries_;
  std::map<std::string, std::unique_ptr<FileData>> files_;
  bool dirty_ = true;
};

}  // namespace anatome
