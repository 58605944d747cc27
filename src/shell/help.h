// The help screens: helpscript on "Game" opens and closes the full-screen help panel,
// holding the selection controller's panel_on_screen while it is open; helpimgauto on the
// help picture shows the picture that suits the current background every frame.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class Image;

class helpscript : public Component {
 public:
  static constexpr const char* kTypeName = "helpscript";

  bool clicked = true;              // help is closed
  GameObject* helppanel = nullptr;  // the help panel
  GameObject* Helpg = nullptr;      // the help button's icon (an Image)
  GameObject* G = nullptr;          // shown while help is closed
  Color c{1.0f};                    // icon tint while help is closed
  Color sel{1.0f};                  // icon tint while help is open

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<helpscript>& ops);

  // The help button: closes help when open; opens it unless another panel holds the
  // screen. The menus are dismissed either way.
  void click_();
  // The help panel's close control: the open tint becomes cyan, then click_.
  void touchexit();
};

class helpimgauto : public Component {
 public:
  static constexpr const char* kTypeName = "helpimgauto";

  std::string sprBlack;            // the picture for the white background
  std::string sprWhite;            // the picture for the dark background
  GameObject* Bgvhange = nullptr;  // carries the background switch

  void initialise() override;
  void tick() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<helpimgauto>& ops);

  // The picture's close control: closes help through "Game" and hides the picture.
  void exit();

 private:
  Image* i = nullptr;  // the image of its own object
};

}  // namespace anatome
