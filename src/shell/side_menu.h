// The side menu of views and tools on "SideMenuInOut": its controller viewpanhide, which
// slides the menu through animator parameters and keeps the orbit camera's on-screen
// controls in step, and the menu dismissal that many buttons run before their own work.
#pragma once

#include "platform/component.h"
#include "platform/component_type.h"

namespace anatome {

class Animator;
class Scene;

// Closes the pop-up menu and the side menu: "back" false on the animators of "popup menu"
// and "SideMenuInOut", the side menu recorded as closed, and the home control shown. The
// menu's own slide animator and the information panel are left alone.
void dismissMenus(const Scene& scene);

class viewpanhide : public Component {
 public:
  static constexpr const char* kTypeName = "viewpanhide";

  bool conviewd = false;           // the side menu is open
  GameObject* Canvasob = nullptr;  // the object whose animator slides the menu
  Animator* outview = nullptr;     // the animator of Canvasob, taken at initialise
  GameObject* infoslid = nullptr;  // carries the information panel closed on opening

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<viewpanhide>& ops);

  // Opens the menu when closed (closing the information panel first), else closes it;
  // nothing while "Vertibra" or "animation_Panel" is shown.
  void hidek();
  // Closes the menu silently (no camera controls) when it is open.
  void hidek_forinfoclick();
  // Closes the menu and, when it is open, the information panel.
  void getbackviewmenu();

 private:
  Animator& slide();
  void open();
  void close();
  void closeInfoPanel();
};

}  // namespace anatome
