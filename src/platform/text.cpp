/*
 * Turns the widget's public fields into laid-out lines on demand. Setters and scene loading only
 * store values; layout() and the preferred sizes compare the current fields with the key of the
 * last result and lay out again when they differ. No change notice is therefore needed after
 * writing a field directly. Font lookups go through the runtime's event system, so the object must
 * belong to a running scene by then.
 */
#include "platform/text.h"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "platform/canvas.h"
#include "platform/event_system.h"
#include "platform/font.h"
#include "platform/object.h"
#include "platform/rect_transform.h"
#include "platform/runtime.h"

namespace anatome {

namespace {

constexpr std::array<std::pair<const char*, TextAlign>, 9> kAlignments = {{
    {"UpperLeft", {0.0f, 1.0f}},
    {"UpperCenter", {0.5f, 1.0f}},
    {"UpperRight", {1.0f, 1.0f}},
    {"MiddleLeft", {0.0f, 0.5f}},
    {"MiddleCenter", {0.5f, 0.5f}},
    {"MiddleRight", {1.0f, 0.5f}},
    {"LowerLeft", {0.0f, 0.0f}},
    {"LowerCenter", {0.5f, 0.0f}},
    {"LowerRight", {1.0f, 0.0f}},
}};

}  // namespace

std::optional<TextAlign> parseTextAlignment(std::string_view name) {
  for (const auto& [n, a] : kAlignments) {
    if (name == n) return a;
  }
  return std::nullopt;
}

Text::Text() { color = {0.2f, 0.2f, 0.2f, 1.0f}; }

void Text::initialise() {
  // Bad values are only reported, not rewritten: align() and the font size clamp apply the
  // fallbacks at each use.
  if (!parseTextAlignment(alignment)) {
    log(
        fmt::format("Text on \"{}\": unknown alignment \"{}\" (use UpperLeft, UpperCenter, "
                    "UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter "
                    "or LowerRight); using UpperLeft",
                    gameObject().path(), alignment));
  }
  if (fontSize < 1) {
    log(fmt::format("Text on \"{}\": fontSize must be 1 or more, not {}; using 1",
                    gameObject().path(), fontSize));
  }
  // The result is dropped; the call resolves the font name now and fills the cache.
  fontFile();
}

void Text::describe(FieldVisitor& v) {
  describeGraphic(v);
  v.field("text", text);
  v.field("font", font);
  v.field("fontSize", fontSize);
  v.field("alignment", alignment);
  v.field("wrap", wrap);
  v.field("lineSpacing", lineSpacing);
}

void Text::describeOps(Ops<Text>& ops) {
  addGraphicOps(ops);
  ops.add("setText", &Text::setText);
  ops.add("setFontSize", &Text::setFontSize);
  ops.add("setAlignment", &Text::setAlignment);
}

void Text::setAlignment(std::string name) {
  // Checked before the assignment, so a rejected name leaves the old alignment in place.
  if (!parseTextAlignment(name)) throw SceneError("Text: unknown alignment \"" + name + "\"");
  alignment = std::move(name);
}

TextAlign Text::align() const { return parseTextAlignment(alignment).value_or(TextAlign{}); }

std::filesystem::path Text::fontFile() {
  // The flag is needed besides the name, because an empty font equals the initial resolvedFor_.
  if (fontResolved_ && font == resolvedFor_) return fontFile_;
  fontResolved_ = true;
  resolvedFor_ = font;
  fontFile_ = font.empty() ? std::filesystem::path() : assetPath(font, "font");
  return fontFile_;
}

// Returns 0 for no wrapping, which is why a collapsed rectangle gets 1e-3 instead. A 300 pixel
// rectangle on a canvas of scale 2 wraps at 150 units.
float Text::wrapWidth() const {
  if (!wrap) return 0.0f;
  const RectTransform* rect = exactComponent<RectTransform>(gameObject());
  if (rect == nullptr) return 0.0f;
  // A collapsed rectangle still wraps: one character a line shows the mistake plainly.
  return std::max(rect->rect().width() / canvasScaleOf(gameObject()), 1e-3f);
}

// Key, cache and flag belong together, one set per caller: the wrapped and unwrapped layouts would
// otherwise evict each other. The returned reference shows new contents once a later call lays out
// again.
const TextLayout& Text::layoutFor(float width, LayoutKey& key, TextLayout& cache, bool& valid) {
  const std::filesystem::path file = fontFile();
  LayoutKey now{text, file.string(), static_cast<float>(std::max(1, fontSize)), width, lineSpacing};
  if (valid && now == key) return cache;
  Font& f = runtime().eventSystem().fonts().get(file, now.size);
  cache = layoutText(text, f, width, lineSpacing);
  key = std::move(now);
  valid = true;
  return cache;
}

const TextLayout& Text::layout() {
  return layoutFor(wrapWidth(), wrappedKey_, wrapped_, wrappedValid_);
}

Font& Text::layoutFont() {
  return runtime().eventSystem().fonts().get(fontFile(), static_cast<float>(std::max(1, fontSize)));
}

float Text::preferredHeight() { return layout().height(); }

float Text::preferredWidth() {
  return layoutFor(0.0f, unwrappedKey_, unwrapped_, unwrappedValid_).width();
}

}  // namespace anatome
