#include "platform/text_layout.h"

#include <algorithm>

#include "platform/font.h"

namespace anatome {

float TextLayout::width() const {
  float w = 0.0f;
  for (const TextLine& l : lines) w = std::max(w, l.width);
  return w;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

struct Lead {
  size_t length;   // of the whole sequence; 0 for a byte that cannot lead one
  char32_t bits;   // the code point bits the lead byte carries
  char32_t least;  // the smallest code point of this length (shorter forms are overlong)
};

Lead leadOf(unsigned char b) {
  if ((b & 0xE0) == 0xC0) return {2, b & 0x1Fu, 0x80};
  if ((b & 0xF0) == 0xE0) return {3, b & 0x0Fu, 0x800};
  if ((b & 0xF8) == 0xF0) return {4, b & 0x07u, 0x10000};
  return {0, 0, 0};
}

// Decodes one sequence at `i`; returns its code point and advances `i` past it.
char32_t decodeOne(std::string_view s, size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  auto [length, cp, least] = leadOf(lead);
  size_t used = 1;
  for (; length != 0 && used < length; ++used) {
    if (i + used >= s.size() || !isContinuation(static_cast<unsigned char>(s[i + used]))) break;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + used]) & 0x3F);
  }
  i += used;
  if (length == 0 || used < length) return kReplacement;
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Scripts written without spaces, where a line may break between any two characters.
bool isCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

class LineBreaker {
 public:
  LineBreaker(Font& font, float maxWidth) : font_(font), maxWidth_(maxWidth) {}

  void run(std::string_view text, TextLayout& out) {
    decodeUtf8(text, cps_, &offsets_);
    out_ = &out;
    newLine(0);
    for (size_t i = 0; i < cps_.size(); ++i) i = place(i);
    if (!cps_.empty()) emit(contentEnd_, contentWidth_);
  }

 private:
  // Places character `i`; returns the index of the last character handled, which is
  // before `i` when a wrap sends the line's last word to the next line.
  size_t place(size_t i) {
    const char32_t c = cps_[i];
    if (c == '\r' && i + 1 < cps_.size() && cps_[i + 1] == '\n') return i;
    if (c == '\n' || c == '\r') {
      emit(contentEnd_, contentWidth_);
      newLine(i + 1);
      return i;
    }
    if (c < 0x20 && c != '\t') return i;  // other controls take no room
    GlyphMetrics g = c == '\t' ? tab() : font_.glyph(c);
    const float kern = i > lineStart_ && hasPrevious_ ? font_.kerning(previous_, g) : 0.0f;
    if (isSpace(c)) {
      if (contentEnd_ > lineStart_) setBreak(contentEnd_, contentWidth_, i + 1);
    } else {
      if (i > lineStart_ && (isCjk(c) || isCjk(cps_[i - 1])) && !isSpace(cps_[i - 1]))
        setBreak(i, x_, i);
      if (wraps() && i > lineStart_ && x_ + kern + g.advance > maxWidth_) return wrap(i);
    }
    x_ += kern + g.advance;
    previous_ = g;
    hasPrevious_ = true;
    if (!isSpace(c)) {
      contentEnd_ = i + 1;
      contentWidth_ = x_;
    }
    return i;
  }

  // The character at `i` does not fit: end the line at the last break, or before `i`.
  size_t wrap(size_t i) {
    if (hasBreak_) {
      emit(breakEnd_, breakWidth_);
      newLine(breakNext_);
      return breakNext_ - 1;  // the loop places the carried-over characters again
    }
    emit(i, x_);
    newLine(i);
    return i - 1;
  }

  GlyphMetrics tab() {
    GlyphMetrics g = font_.glyph(' ');
    g.advance *= 4.0f;
    return g;
  }

  bool wraps() const { return maxWidth_ > 0.0f; }

  void setBreak(size_t end, float width, size_t next) {
    hasBreak_ = true;
    breakEnd_ = end;
    breakWidth_ = width;
    breakNext_ = next;
  }

  void emit(size_t end, float width) {
    out_->lines.push_back({offsets_[lineStart_], offsets_[std::max(end, lineStart_)], width});
  }

  void newLine(size_t start) {
    lineStart_ = start;
    x_ = 0.0f;
    contentEnd_ = start;
    contentWidth_ = 0.0f;
    hasBreak_ = false;
    hasPrevious_ = false;
  }

  Font& font_;
  float maxWidth_;
  TextLayout* out_ = nullptr;
  std::vector<char32_t> cps_;
  std::vector<uint32_t> offsets_;
  size_t lineStart_ = 0;
  float x_ = 0.0f;
  size_t contentEnd_ = 0;  // after the line's last non-space character
  float contentWidth_ = 0.0f;
  bool hasBreak_ = false;
  size_t breakEnd_ = 0;
  float breakWidth_ = 0.0f;
  size_t breakNext_ = 0;
  GlyphMetrics previous_;
  bool hasPrevious_ = false;
};

}  // namespace

void decodeUtf8(std::string_view text, std::vector<char32_t>& out, std::vector<uint32_t>* offsets) {
  out.reserve(out.size() + text.size());
  if (offsets != nullptr) offsets->reserve(offsets->size() + text.size() + 1);
  size_t i = 0;
  while (i < text.size()) {
    if (offsets != nullptr) offsets->push_back(static_cast<uint32_t>(i));
    out.push_back(decodeOne(text, i));
  }
  if (offsets != nullptr) offsets->push_back(static_cast<uint32_t>(text.size()));
}

void appendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

size_t countCodePoints(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size();) {
    decodeOne(text, i);
    ++n;
  }
  return n;
}

TextLayout layoutText(std::string_view text, Font& font, float maxWidth, float lineSpacing) {
  TextLayout layout;
  layout.lineHeight = font.lineHeight() * lineSpacing;
  LineBreaker(font, maxWidth).run(text, layout);
  return layout;
}

}  // namespace anatome
