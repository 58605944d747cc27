// Widgets that draw something: the Graphic base (colour, raycast target, asset paths) and
// Image, which shows a sprite. Text is in text.h.
#pragma once

#include <filesystem>
#include <string>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"
#include "platform/pointer_events.h"

namespace anatome {

class Graphic : public Component, public RaycastTarget {
 public:
  // May exceed 1 (colours built from 0..255 values); drawColor clamps.
  Color color{1.0f};
  bool raycastTarget = true;

  bool blocksPointer() const override { return raycastTarget; }
  // The colour drawn: each component clamped to [0, 1], alpha times the groups' alpha.
  Color drawColor() const;
  void setColor(float r, float g, float b, float a) { color = {r, g, b, a}; }
  void setRaycastTarget(bool on) { raycastTarget = on; }

 protected:
  void describeGraphic(FieldVisitor& v);
  template <class T>
  static void addGraphicOps(Ops<T>& ops) {
    ops.add("setColor", static_cast<void (T::*)(float, float, float, float)>(&Graphic::setColor));
    ops.add("setRaycastTarget", static_cast<void (T::*)(bool)>(&Graphic::setRaycastTarget));
  }
  // The file `name` names: an absolute path as given, a relative one inside the scene
  // file's folder (the working folder for scenes built in code). Empty, with a log line
  // naming the object and `what`, when it leads outside that folder.
  std::filesystem::path assetPath(const std::string& name, std::string_view what) const;
};

class Image : public Graphic {
 public:
  static constexpr const char* kTypeName = "Image";

  std::string sprite;  // image file; empty shows the colour alone
  bool preserveAspect = false;

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<Image>& ops);

  // The sprite's size in pixels; zero without a readable sprite (logged once per path).
  Vec2 spriteSize();
  void setSprite(std::string path) { sprite = std::move(path); }
  // Sizes the object's rectangle to the sprite, one canvas unit per sprite pixel.
  void setNativeSize();

 private:
  std::string read_;  // the path spriteSize_ belongs to
  bool haveRead_ = false;
  Vec2 spriteSize_{0.0f};
};

}  // namespace anatome
