// The animation view's controls: animationpanel switches the animated model between its
// walk and run clips through the animator's "change" parameter and returns to the 3D
// skeleton view; animationsnd3dobj turns the orbit camera's automatic orbiting on and off.
// The model's animator plays walk while "change" is true; run is its default clip, the
// AnimatorClip bound to no parameter, which takes over when "change" falls.
#pragma once

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class Animator;
class Text;

class animationpanel : public Component {
 public:
  static constexpr const char* kTypeName = "animationpanel";

  GameObject* animationGameobject = nullptr;  // the animated model; its animator has "change"
  Text* t = nullptr;                          // the run label
  Text* t1 = nullptr;                         // the walk label
  GameObject* anim = nullptr;                 // the animated model's root, hidden on return
  GameObject* skeleton = nullptr;             // shown on return
  GameObject* Sceletonmain = nullptr;         // shown on return
  GameObject* ligament = nullptr;             // shown on return

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<animationpanel>& ops);

  // The clip buttons: "change" true (walk) or false (run), the chosen label highlighted.
  void walk();
  void run();
  // Leaves the animation view for the skeleton view and, when "animation_Panel" is shown,
  // hides it and glides the camera to the preset on "G_isolet". "change" stays as it was.
  void return3d();

 private:
  Animator& animator();
  // Highlights the run label (t) or the walk label (t1), the other white.
  void highlightRun(bool run);

  Animator* outview = nullptr;  // the animator of animationGameobject
  Color c{1.0f};                // tint of the selected clip's label
};

class animationsnd3dobj : public Component {
 public:
  static constexpr const char* kTypeName = "animationsnd3dobj";

  bool clicked = true;             // automatic orbiting is off, as far as this button knows
  GameObject* playicon = nullptr;  // the button's icon (an Image)
  Color c{1.0f};                   // icon tint while automatic orbiting is off

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<animationsnd3dobj>& ops);

  // The auto-rotation button.
  void click_();
};

}  // namespace anatome
