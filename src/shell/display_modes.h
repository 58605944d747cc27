// The display switches: background flips the main camera's clear colour between white and
// dark slate blue (other components read `backchange` to pick matching pictures), and
// Label_script shows a labelled picture in place of the model, in the label set that
// suits the background.
#pragma once

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class Image;

// The dark background, the byte colour (30, 50, 70, 255).
inline constexpr Color kDarkBackground{30.0f / 255.0f, 50.0f / 255.0f, 70.0f / 255.0f, 1.0f};
// Highlight tint built from byte-like values; the widgets clamp it to opaque cyan.
inline constexpr Color kHighlightTint{0.0f, 150.0f, 255.0f, 255.0f};

class background : public Component {
 public:
  static constexpr const char* kTypeName = "background";

  bool backchange = false;                   // the background is white
  GameObject* Main3d_icon = nullptr;         // shown while the background is dark
  GameObject* Mainanimation_icon = nullptr;  // shown while the background is white

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<background>& ops);

  // The background button: white when dark, dark when white, icons swapped.
  void hidek();

 private:
  void showIcons(bool white);
};

class Label_script : public Component {
 public:
  static constexpr const char* kTypeName = "Label_script";

  bool conviewd = false;                // labels are shown
  GameObject* BGcheak = nullptr;        // carries the background switch
  Image* iimg = nullptr;                // the labels button's icon
  GameObject* blackl = nullptr;         // labels for the white background
  GameObject* Whitel = nullptr;         // labels for the dark background
  GameObject* MainObjparent = nullptr;  // the model, hidden while labels are shown

  void initialise() override;
  void tick() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<Label_script>& ops);

  // The labels button: flips the labels unless the help or search panel is open.
  void hidek();

 private:
  Color myColor = kHighlightTint;  // icon tint while labels are shown
};

}  // namespace anatome
