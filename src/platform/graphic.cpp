/*
 * Works out the colour a widget draws with, finds its asset files and measures sprites. An Image
 * resolves its sprite name against the scene's folder, reads the file's pixel size and caches it
 * under that name. Changing the name does no work by itself: the next spriteSize() call, direct or
 * through setNativeSize(), notices the difference.
 */
#include "platform/graphic.h"

#include <fmt/format.h>

#include "platform/canvas.h"
#include "platform/object.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/scene_file.h"
#include "platform/sprite.h"

namespace anatome {

Color Graphic::drawColor() const {
  Color c = clampColor(color);
  // Clamped before the group alpha is applied: alpha 2 in a group at 0.5 draws at 0.5, not 1.
  c.a *= groupAlpha(gameObject());
  return c;
}

void Graphic::describeGraphic(FieldVisitor& v) {
  v.field("color", color);
  v.field("raycastTarget", raycastTarget);
}

std::filesystem::path Graphic::assetPath(const std::string& name, std::string_view what) const {
  const std::filesystem::path given(name);
  if (given.is_absolute()) return given;
  std::filesystem::path folder = scene().file().parent_path();
  if (folder.empty()) folder = ".";
  std::filesystem::path full = resolveAssetPath(folder, name);
  if (full.empty()) {
    log(fmt::format("{} on \"{}\": {} \"{}\" lies outside the scene's folder", typeName(),
                    gameObject().path(), what, name));
  }
  return full;
}

void Image::initialise() { spriteSize(); }

void Image::describe(FieldVisitor& v) {
  describeGraphic(v);
  v.field("sprite", sprite);
  v.field("preserveAspect", preserveAspect);
}

void Image::describeOps(Ops<Image>& ops) {
  addGraphicOps(ops);
  ops.add("setSprite", &Image::setSprite);
  ops.add("setNativeSize", &Image::setNativeSize);
}

Vec2 Image::spriteSize() {
  // haveRead_ separates "never read" from an empty name already handled.
  if (haveRead_ && read_ == sprite) return spriteSize_;
  // Recorded before the early returns, so a failure is cached as zero too.
  haveRead_ = true;
  read_ = sprite;
  spriteSize_ = Vec2(0.0f);
  if (sprite.empty()) return spriteSize_;
  const std::filesystem::path file = assetPath(sprite, "sprite");
  if (file.empty()) return spriteSize_;
  const SpriteInfo info = readSpriteInfo(file);
  if (!info.ok()) {
    log(fmt::format("Image on \"{}\": {}", gameObject().path(), info.error));
    return spriteSize_;
  }
  spriteSize_ = Vec2(static_cast<float>(info.width), static_cast<float>(info.height));
  return spriteSize_;
}

void Image::setNativeSize() {
  const Vec2 size = spriteSize();
  RectTransform* rect = exactComponent<RectTransform>(gameObject());
  // A zero width means no readable sprite, and the rectangle keeps its size.
  if (rect != nullptr && size.x > 0.0f) rect->sizeDelta = size;
}

}  // namespace anatome
