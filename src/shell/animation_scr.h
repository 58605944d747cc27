// Animation_scr on "Canvas": the canvas-level panel switches. It flips the slide menus'
// animators, shows and hides the information panel through its canvas group, and closes
// the side menu when a part is tapped or a view is chosen.
#pragma once

#include "platform/component.h"
#include "platform/component_type.h"

namespace anatome {

class Animator;

class Animation_scr : public Component {
 public:
  static constexpr const char* kTypeName = "Animation_scr";

  Animator* slidemenu = nullptr;
  Animator* slidemenuflip = nullptr;
  Animator* slidelevelflip = nullptr;
  GameObject* infopan = nullptr;  // the information panel, with a canvas group

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<Animation_scr>& ops);

  // While slidemenu's "back" is false, sets "back" on slidemenuflip and slidelevelflip.
  void cheak();
  // The information panel's canvas group alpha to 0 / 1; it stays active and laid out.
  void infopanhide();
  void infopanshow();
  // A view was chosen: the side menu slides back and the information panel hides.
  void viewclickflip();
  // A part was tapped: the side menu slides back and, when it is open, closes fully.
  void knowobjlevlhide();

 private:
  void infopanAlpha(float alpha);
};

}  // namespace anatome
