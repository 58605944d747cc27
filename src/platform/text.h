// The Text widget: a string in a font and size, laid out in lines (wrapped to the width of
// the object's rectangle) for its preferred size and, later, for drawing.
// Sizes are in canvas units: the font size, the wrap width (rectangle width over the
// canvas scale) and so preferredHeight, which fits the rectangle's sizeDelta directly.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphic.h"
#include "platform/text_layout.h"

namespace anatome {

// Where the text block sits in its rectangle: 0 left/bottom, 0.5 centre, 1 right/top.
struct TextAlign {
  float x = 0.0f;
  float y = 1.0f;
};

// "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", ... "LowerRight"; nothing for
// other names.
std::optional<TextAlign> parseTextAlignment(std::string_view name);

class Text : public Graphic {
 public:
  static constexpr const char* kTypeName = "Text";

  std::string text;
  std::string font;  // font file; empty for the default font
  int fontSize = 14;
  std::string alignment = "UpperLeft";
  bool wrap = true;
  float lineSpacing = 1.0f;

  Text();
  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<Text>& ops);

  // Lines times line height, the text wrapped to the rectangle's width when wrap is on.
  float preferredHeight();
  // The widest line without wrapping.
  float preferredWidth();
  // The lines for the rectangle's current width.
  const TextLayout& layout();
  // The font the layout measures with (the renderer draws the same glyphs).
  Font& layoutFont();
  // The parsed alignment; upper left for an unknown name (logged by initialise).
  TextAlign align() const;

  void setText(std::string value) { text = std::move(value); }
  void setFontSize(int size) { fontSize = size; }
  void setAlignment(std::string name);

 private:
  struct LayoutKey {
    std::string text;
    std::string font;
    float size = 0.0f;
    float width = 0.0f;
    float spacing = 0.0f;
    bool operator==(const LayoutKey&) const = default;
  };
  const TextLayout& layoutFor(float width, LayoutKey& key, TextLayout& cache, bool& valid);
  float wrapWidth() const;
  std::filesystem::path fontFile();

  LayoutKey wrappedKey_;
  TextLayout wrapped_;
  bool wrappedValid_ = false;
  LayoutKey unwrappedKey_;
  TextLayout unwrapped_;
  bool unwrappedValid_ = false;
  bool fontResolved_ = false;
  std::string resolvedFor_;  // the font name fontFile_ was resolved from
  std::filesystem::path fontFile_;
};

}  // namespace anatome
