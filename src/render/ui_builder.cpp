/*
 * Walks the active widgets under each root canvas and turns them into ImGui draw lists.
 * requestGlyphs() has to come first, and the atlas must be built before build() runs, since
 * drawText() only looks up glyphs that are already baked. Each drawing method gets its target from
 * list(), which may start a new list at that moment. The clip stack is kept here as well as in
 * ImGui, so a new list can take over the clips that are open.
 */
#include "render/ui_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/event_system.h"
#include "platform/font.h"
#include "platform/graphic.h"
#include "platform/input_field.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scene_file.h"
#include "platform/scroll_view.h"
#include "platform/selectable.h"
#include "platform/text.h"
#include "render/glyph_atlas.h"

namespace anatome {

namespace {

// ImGui's 16-bit indices reach 65535; a widget adds far fewer vertices than this margin.
constexpr unsigned kListVertexLimit = 60000;
constexpr float kPressedShade = 0.78f;
constexpr float kDisabledAlpha = 0.5f;
const Color kTrack{0.78f, 0.78f, 0.8f, 1.0f};
const Color kFill{0.2f, 0.52f, 0.9f, 1.0f};
const Color kHandle{1.0f, 1.0f, 1.0f, 1.0f};

// Clamping first keeps each channel within its byte; 0.5 becomes 127.5 and rounds to 128.
ImU32 toU32(Color c) {
  c = clampColor(c);
  auto byte = [](float v) { return static_cast<ImU32>(std::lround(v * 255.0f)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// A line of text placed on screen: pen start and baseline in ImGui space.
struct PlacedLine {
  float x = 0.0f;
  float top = 0.0f;
  float baseline = 0.0f;
  float width = 0.0f;  // pixels
  // Byte range in the UTF-8 string, with `end` excluded.
  size_t begin = 0;
  size_t end = 0;
};

// Scales the text's own layout to pixels and places it in the rectangle. An align.y of 1 is the
// top and 0 the bottom: a 40 pixel block in a 100 pixel rectangle starts 0 or 60 pixels below the
// top edge. A block taller than the rectangle sticks out on the side away from its alignment.
std::vector<PlacedLine> placeLines(Text& text, const ScreenRect& rect, float scale, float screenH) {
  const TextLayout& layout = text.layout();
  Font& font = text.layoutFont();
  const TextAlign align = text.align();
  const float lineH = layout.lineHeight * scale;
  const float blockH = static_cast<float>(layout.lines.size()) * lineH;
  const float rectTop = screenH - rect.max.y;
  const float blockTop = rectTop + (rect.height() - blockH) * (1.0f - align.y);
  const float inkH = (font.ascender() - font.descender()) * scale;
  std::vector<PlacedLine> out;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    PlacedLine p;
    p.width = line.width * scale;
    p.x = rect.min.x + (rect.width() - p.width) * align.x;
    p.top = blockTop + static_cast<float>(i) * lineH;
    // Centres the ascender-to-descender span in the line. With a line of 24, ascender 16 and
    // descender -4, the baseline is 2 + 16 = 18 below the line's top.
    p.baseline = p.top + (lineH - inkH) * 0.5f + font.ascender() * scale;
    p.begin = line.begin;
    p.end = line.end;
    out.push_back(p);
  }
  return out;
}

// True while a touch or the held left mouse button is over exactly this object; a hovered child
// does not count.
bool pressed(const GameObject& o) {
  Runtime& runtime = o.scene().runtime();
  EventSystem& events = runtime.eventSystem();
  const Input& in = runtime.input();
  for (const Touch& t : in.touches()) {
    if (events.hovered(t.fingerId) == &o) return true;
  }
  return in.getMouseButton(0) && events.hovered(EventSystem::kMouse) == &o;
}

std::filesystem::path spritePath(const GameObject& o, const std::string& sprite) {
  const std::filesystem::path given(sprite);
  if (given.is_absolute()) return given;
  std::filesystem::path folder = o.scene().file().parent_path();
  // A scene file given as a bare name has no parent folder, so its sprites resolve from the
  // working directory.
  if (folder.empty()) folder = ".";
  return resolveAssetPath(folder, sprite);
}

}  // namespace

UiBuilder::UiBuilder(GlyphAtlas& atlas) : atlas_(atlas) {}
UiBuilder::~UiBuilder() = default;

void UiBuilder::requestGlyphs(const Scene& scene) {
  for (const GameObject* o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    Text* text = exactComponent<Text>(*o);
    if (text == nullptr || !text->enabled() || text->text.empty()) continue;
    // Must equal the pixel size drawText() computes, or its atlas lookup can miss and the text is
    // not drawn.
    const float size = static_cast<float>(std::max(1, text->fontSize)) * canvasScaleOf(*o);
    atlas_.request(text->layoutFont(), size, text->text);
  }
}

// The lists in pool_ outlive the frame and are reused, while used_ holds this frame's in draw
// order.
ImDrawList& UiBuilder::list() {
  if (!used_.empty() && used_.back()->_VtxCurrentIdx < kListVertexLimit) return *used_.back();
  if (pool_.size() <= used_.size()) {
    pool_.push_back(std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData()));
  }
  ImDrawList* l = pool_[used_.size()].get();
  used_.push_back(l);
  l->_ResetForNewFrame();
  // The glyph quads are written without naming a texture, so the font atlas has to be the list's
  // current one.
  l->PushTextureID(ImGui::GetIO().Fonts->TexID);
  l->PushClipRect(ImVec2(0.0f, 0.0f), ImVec2(screen_.x, screen_.y));
  for (const ImVec4& c : clips_) l->PushClipRect(ImVec2(c.x, c.y), ImVec2(c.z, c.w), true);
  return *l;
}

void UiBuilder::build(const Scene& scene, Vec2 screenSize, SpriteSource* sprites) {
  screen_ = screenSize;
  sprites_ = sprites;
  used_.clear();
  clips_.clear();
  widgets_ = 0;
  for (Canvas* canvas : Canvas::rootsInDrawOrder(scene)) visit(canvas->gameObject());
}

// An inactive object hides its whole subtree. Children draw after their parent and so cover it.
// The clip opens after the scroll view's own widgets, so it cuts only what lies below it in the
// tree.
void UiBuilder::visit(const GameObject& o) {
  if (!o.activeInHierarchy()) return;
  drawWidgets(o);
  const ScrollView* scroll = exactComponent<ScrollView>(o);
  const bool clipped = scroll != nullptr && scroll->enabled();
  if (clipped) pushClip(scroll->viewRect());
  for (const GameObject* child : o.children()) visit(*child);
  if (clipped) popClip();
}

void UiBuilder::pushClip(const ScreenRect& r) {
  // Fetched before the clip joins the stack; a list started afterwards would already hold the clip
  // and get it twice, while popClip() removes one.
  ImDrawList& l = list();
  // Flipping y swaps the edges: on a screen 1000 high, y from 200 to 500 becomes 500 to 800.
  ImVec4 c(r.min.x, screen_.y - r.max.y, r.max.x, screen_.y - r.min.y);
  // Stores the overlap with the outer clip, so each entry is complete in itself.
  if (!clips_.empty()) {
    const ImVec4& outer = clips_.back();
    c = ImVec4(std::max(c.x, outer.x), std::max(c.y, outer.y), std::min(c.z, outer.z),
               std::min(c.w, outer.w));
  }
  clips_.push_back(c);
  l.PushClipRect(ImVec2(c.x, c.y), ImVec2(c.z, c.w), true);
}

void UiBuilder::popClip() {
  // The list first: a list started now gets the whole stack, whose top this pops.
  ImDrawList& l = list();
  clips_.pop_back();
  l.PopClipRect();
}

// Draws in component order, so a later component on the same object lies on top. A widget counts
// even when its draw method returns early, for instance because it is fully transparent.
void UiBuilder::drawWidgets(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (auto* image = dynamic_cast<const Image*>(c.get()))
      drawImage(o, *image);
    else if (auto* text = dynamic_cast<Text*>(c.get()))
      drawText(*text);
    else if (auto* slider = dynamic_cast<const Slider*>(c.get()))
      drawSlider(o, *slider);
    else if (auto* field = dynamic_cast<const InputField*>(c.get()))
      drawCaret(*field);
    else
      continue;
    ++widgets_;
  }
}

void UiBuilder::drawImage(const GameObject& o, const Image& image) {
  const ScreenRect r = layoutRectOf(o);
  Color color = image.drawColor();
  // The button's state shows on its image: disabled halves the alpha, pressed darkens the colour
  // and leaves the alpha alone.
  if (const Button* button = exactComponent<Button>(o); button != nullptr && button->enabled()) {
    if (!button->isInteractable())
      color.a *= kDisabledAlpha;
    else if (pressed(o))
      color = Color(Vec3(color) * kPressedShade, color.a);
  }
  if (color.a <= 0.0f) return;
  ImDrawList& l = list();
  Vec2 size(0.0f);
  ImTextureID texture = nullptr;
  if (!image.sprite.empty() && sprites_ != nullptr) {
    const std::filesystem::path file = spritePath(o, image.sprite);
    if (!file.empty()) texture = sprites_->sprite(file, size);
  }
  // Without a usable sprite the image becomes a plain rectangle in its colour.
  if (texture == nullptr) {
    l.AddRectFilled(toImGui({r.min.x, r.max.y}), toImGui({r.max.x, r.min.y}), toU32(color));
    return;
  }
  ScreenRect shown = r;
  if (image.preserveAspect && size.x > 0.0f && size.y > 0.0f) {
    // The smaller ratio fits the whole sprite inside: 50x50 in a 200x100 rectangle gives k =
    // min(4, 2) = 2, so 100x100 about the centre.
    const float k = std::min(r.width() / size.x, r.height() / size.y);
    const Vec2 half = size * k * 0.5f;
    shown = {r.center() - half, r.center() + half};
  }
  l.AddImage(texture, toImGui({shown.min.x, shown.max.y}), toImGui({shown.max.x, shown.min.y}),
             ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f), toU32(color));
}

void UiBuilder::drawText(Text& text) {
  if (text.text.empty()) return;
  const Color color = text.drawColor();
  if (color.a <= 0.0f) return;
  const GameObject& o = text.gameObject();
  const float scale = canvasScaleOf(o);
  const float pixelSize = static_cast<float>(std::max(1, text.fontSize)) * scale;
  Font& font = text.layoutFont();
  ImFont* baked = atlas_.find(font, pixelSize);
  if (baked == nullptr) return;
  // The atlas may bake at another size than asked for; k scales its glyph boxes to the wanted
  // size.
  const float k = pixelSize / GlyphAtlas::bakedSize(pixelSize);
  const ImU32 col = toU32(color);
  ImDrawList& l = list();
  std::vector<char32_t> chars;
  for (const PlacedLine& line : placeLines(text, layoutRectOf(o), scale, screen_.y)) {
    chars.clear();
    decodeUtf8(std::string_view(text.text).substr(line.begin, line.end - line.begin), chars);
    float x = line.x;
    GlyphMetrics previous;
    bool hasPrevious = false;
    // ImGui measures glyph boxes from the top of the line, so this goes up from the baseline by
    // the scaled ascent.
    const float top = line.baseline - baked->Ascent * k;
    // The same advances and kerning as the layout, so the glyphs land where it measured.
    for (char32_t c : chars) {
      // Skipped control characters neither advance the pen nor break the kerning pair around them.
      if (c < 0x20 && c != '\t') continue;
      GlyphMetrics g = font.glyph(c == '\t' ? U' ' : c);
      if (c == '\t') g.advance *= 4.0f;
      if (hasPrevious) x += font.kerning(previous, g) * scale;
      // A tab, a character beyond 16 bits or one not in the atlas draws nothing but still advances
      // the pen, so the rest of the line keeps its place.
      const ImFontGlyph* glyph =
          c <= 0xFFFF && c != '\t' ? baked->FindGlyphNoFallback(static_cast<ImWchar>(c)) : nullptr;
      if (glyph != nullptr && glyph->Visible) {
        l.PrimReserve(6, 4);
        l.PrimRectUV(ImVec2(x + glyph->X0 * k, top + glyph->Y0 * k),
                     ImVec2(x + glyph->X1 * k, top + glyph->Y1 * k), ImVec2(glyph->U0, glyph->V0),
                     ImVec2(glyph->U1, glyph->V1), col);
      }
      x += g.advance * scale;
      previous = g;
      hasPrevious = true;
    }
  }
}

// The handle's centre sits at the end of the fill: at 0.25 on a 200 pixel wide slider, 50 pixels
// from the left. At either end half of the handle reaches past the rectangle.
void UiBuilder::drawSlider(const GameObject& o, const Slider& slider) {
  const ScreenRect r = layoutRectOf(o);
  const float alpha = groupAlpha(o) * (slider.isInteractable() ? 1.0f : kDisabledAlpha);
  auto faded = [alpha](Color c) { return toU32(Color(Vec3(c), c.a * alpha)); };
  const float t = slider.normalizedValue();
  ImDrawList& l = list();
  const bool vertical = slider.vertical;
  const float thickness = (vertical ? r.width() : r.height()) * 0.35f;
  const Vec2 c = r.center();
  ScreenRect track = r, fill = r;
  Vec2 handle;
  if (vertical) {
    track.min.x = fill.min.x = c.x - thickness * 0.5f;
    track.max.x = fill.max.x = c.x + thickness * 0.5f;
    fill.max.y = r.min.y + r.height() * t;
    handle = {c.x, fill.max.y};
  } else {
    track.min.y = fill.min.y = c.y - thickness * 0.5f;
    track.max.y = fill.max.y = c.y + thickness * 0.5f;
    fill.max.x = r.min.x + r.width() * t;
    handle = {fill.max.x, c.y};
  }
  const float round = thickness * 0.5f;
  // An Image on the same object takes the place of the track.
  if (exactComponent<Image>(o) == nullptr) {
    l.AddRectFilled(toImGui({track.min.x, track.max.y}), toImGui({track.max.x, track.min.y}),
                    faded(kTrack), round);
  }
  l.AddRectFilled(toImGui({fill.min.x, fill.max.y}), toImGui({fill.max.x, fill.min.y}),
                  faded(kFill), round);
  const float radius = (vertical ? r.width() : r.height()) * 0.5f;
  l.AddCircleFilled(toImGui(handle), radius, faded(kHandle));
  l.AddCircle(toImGui(handle), radius, faded(kFill), 0, 1.5f);
}

void UiBuilder::drawCaret(const InputField& field) {
  Text* text = field.textComponent;
  if (!field.focused() || text == nullptr || !text->gameObject().activeInHierarchy()) return;
  // Blinks twice a second on the unscaled clock, so a paused scene still shows it.
  const double now = field.runtime().time().unscaledTime;
  // Visible in the first half of each second: shown at 12.3, hidden at 12.7.
  if (std::fmod(now, 1.0) >= 0.5) return;
  const GameObject& o = text->gameObject();
  const float scale = canvasScaleOf(o);
  const ScreenRect r = layoutRectOf(o);
  const std::vector<PlacedLine> lines = placeLines(*text, r, scale, screen_.y);
  const float lineH = text->layoutFont().lineHeight() * text->lineSpacing * scale;
  // With no lines to follow, the caret stands where the alignment would put an empty line;
  // otherwise it goes after the last line.
  float x = r.min.x + r.width() * text->align().x;
  float top = screen_.y - r.max.y + (r.height() - lineH) * (1.0f - text->align().y);
  if (!lines.empty()) {
    x = lines.back().x + lines.back().width;
    top = lines.back().top;
  }
  if (lineH <= 0.0f) return;
  list().AddRectFilled(ImVec2(x, top), ImVec2(x + std::max(1.0f, scale * 1.5f), top + lineH),
                       toU32(text->drawColor()));
}

}  // namespace anatome
