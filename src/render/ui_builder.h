// Turns the interface widget tree into Dear ImGui draw lists, root canvases in draw order
// and each tree in hierarchy order: images (sprites, tints), texts (glyph by glyph at the
// places the text layout measured, so wrapping matches preferredHeight), slider parts,
// the caret of the focused input field, and scroll views clipping what lies under them.
// CPU only: the renderer uploads the lists; the benchmark builds them without GL.
//
// ImGui coordinates run top-down; screen rectangles bottom-up: y flips at the screen height.
#pragma once

#include <imgui.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/rect_transform.h"

namespace anatome {

class GameObject;
class GlyphAtlas;
class Scene;
class Text;

// Where sprite images come from (GL textures in the renderer).
class SpriteSource {
 public:
  virtual ~SpriteSource() = default;
  // The texture of the image file, with its size in pixels; null when there is none.
  virtual ImTextureID sprite(const std::filesystem::path& file, Vec2& size) = 0;
};

class UiBuilder {
 public:
  explicit UiBuilder(GlyphAtlas& atlas);
  ~UiBuilder();

  // Asks the atlas for the glyphs of every text the interface shows now.
  void requestGlyphs(const Scene& scene);
  // Builds this frame's lists; needs a current ImGui frame (NewFrame) and a built atlas.
  void build(const Scene& scene, Vec2 screenSize, SpriteSource* sprites);
  // Lists with content, in draw order.
  const std::vector<ImDrawList*>& lists() const { return used_; }
  size_t widgetCount() const { return widgets_; }

 private:
  void visit(const GameObject& o);
  void drawWidgets(const GameObject& o);
  void drawImage(const GameObject& o, const class Image& image);
  void drawText(Text& text);
  void drawSlider(const GameObject& o, const class Slider& slider);
  void drawCaret(const class InputField& field);
  void pushClip(const ScreenRect& r);
  void popClip();
  // The list to draw into, starting a new one before 16-bit indices would overflow.
  ImDrawList& list();
  ImVec2 toImGui(Vec2 p) const { return ImVec2(p.x, screen_.y - p.y); }

  GlyphAtlas& atlas_;
  SpriteSource* sprites_ = nullptr;
  Vec2 screen_{0.0f};
  std::vector<std::unique_ptr<ImDrawList>> pool_;
  std::vector<ImDrawList*> used_;
  std::vector<ImVec4> clips_;  // ImGui space, innermost last
  size_t widgets_ = 0;
};

}  // namespace anatome
