// Line layout of interface text: UTF-8 decoding, explicit line breaks, and greedy word
// wrapping on a font's advances and kerning.
//
// Lines break after spaces and between CJK characters; a word wider than the line breaks
// between characters. Spaces at a wrap hang past the edge and do not count to the width.
// "\n", "\r\n" and a lone "\r" each end a line; a text ending in one has an empty last line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace anatome {

class Font;

struct TextLine {
  size_t begin = 0;  // byte range of the line's text in the source, without the break
  size_t end = 0;    // and without trailing spaces
  float width = 0.0f;
};

struct TextLayout {
  std::vector<TextLine> lines;
  float lineHeight = 0.0f;  // the font's line height times the line spacing

  float height() const { return static_cast<float>(lines.size()) * lineHeight; }
  float width() const;  // of the widest line
};

// Appends the code points of `text` to `out`; `offsets`, when given, gets each one's byte
// offset and finally the text's length. An invalid or cut-off sequence becomes U+FFFD.
void decodeUtf8(std::string_view text, std::vector<char32_t>& out,
                std::vector<uint32_t>* offsets = nullptr);
void appendUtf8(std::string& out, char32_t c);
size_t countCodePoints(std::string_view text);

// Lays `text` out in lines no wider than `maxWidth` pixels; no wrapping when it is 0 or
// less. Empty text has no lines.
TextLayout layoutText(std::string_view text, Font& font, float maxWidth, float lineSpacing = 1.0f);

}  // namespace anatome
