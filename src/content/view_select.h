// The views panel on "Views_select" (View_select): the main model with its skeleton or the
// cavity model, and its button on "Canvas" (viewscript), which slides the panel in and out.
#pragma once

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class Animator;
class GameObject;

class View_select : public Component {
 public:
  static constexpr const char* kTypeName = "View_select";

  bool conview = false;                  // set by hidek, cleared by every other operation
  GameObject* Gamem = nullptr;           // "Game", carrying kmain
  GameObject* G_main = nullptr;          // the main model
  GameObject* gagaum = nullptr;          // shown with the main view only
  GameObject* cavity = nullptr;          // the cavity model
  GameObject* G_mainskeleton = nullptr;  // the skeleton of the main view
  Animator* m_animator = nullptr;        // this object's animator ("SlideOut": panel shown)

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<View_select>& ops);

  // The main view and the cavity view; both do nothing until viewselectdouble once one
  // has been chosen.
  void G_colorf();
  void G_maltycolorf();
  // Shows / hides the views panel.
  void in_Anim();
  void out_Anim();
  void hidek();
  // Lets a view be chosen again.
  void viewselectdouble();

 private:
  Animator& ownAnimator();
  Animator& takenAnimator();
  bool& viewChosen();
  bool& panelOnScreen();
};

class viewscript : public Component {
 public:
  static constexpr const char* kTypeName = "viewscript";

  bool clicked = false;              // the views panel is hidden
  GameObject* skeleton3d = nullptr;  // shown while the panel is hidden
  GameObject* ii = nullptr;          // the views button (tinted image)
  Color c{1.0f};                     // tint while the panel is hidden
  // Tint while the panel is shown; byte-like values set at initialise, clamped to cyan.
  Color colordesel{0.0f, 150.0f, 255.0f, 255.0f};

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<viewscript>& ops);

  // The views button: closes the menus, then hides the panel when shown, or shows it
  // again unless another panel holds the screen or "whiteLabel" exists.
  void click_();
  // Hides the views panel.
  void search_click_hide();

 private:
  void tint(Color color);
};

}  // namespace anatome
