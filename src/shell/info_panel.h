// The information panel that shows the selected part's description: its controller conhide
// (slide, button icon and button animator), the reset of the description's scroll position,
// the description box that grows with its text, and the end-of-closing hook.
#pragma once

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class Animator;
class RectTransform;
class Text;

// The world height that puts the description text at its top.
inline constexpr float kDescriptionTop = -0.1023223f;

// Moves `content` to the description's top height, keeping its x and z.
void resetDescription(GameObject* content);

class conhide : public Component {
 public:
  static constexpr const char* kTypeName = "conhide";

  bool conview = false;              // the information panel is open
  GameObject* go = nullptr;          // the object whose animator slides the panel
  Animator* panalbutton = nullptr;   // the panel button's animator ("back")
  GameObject* icon = nullptr;        // the panel button's icon (an Image)
  Color c{1.0f};                     // icon tint while the panel is closed
  Color cne{1.0f};                   // icon tint while the panel is open
  bool isVertibra = false;           // vertebra model shown: the button animator is left alone
  GameObject* mainG = nullptr;       // "Game"
  GameObject* dr_Content = nullptr;  // "Content", the description text

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<conhide>& ops);

  // The information button: toggles the panel unless another panel holds the screen.
  void hidek();
  // Toggles the panel's slide alone: no panel test, icon or button animator.
  void hidek_forinfoclick();
  // "back" false / true on the panel button's animator.
  void panlbuth();
  void panlbuths();
  // Returns the description to its top position.
  void resetinfo();

 private:
  void slide(bool open);
  void button(bool value);
  void tintIcon(Color tint);

  Animator* m_animator = nullptr;  // the animator of go ("SlideOut")
};

// A button that returns the description to its top position.
class contentinfore : public Component {
 public:
  static constexpr const char* kTypeName = "contentinfore";

  GameObject* dr_Content = nullptr;  // the description text object

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<contentinfore>& ops);
  void resetinfo();
};

// On a text widget: every frame the rectangle takes the text's preferred height, so the
// box always holds the whole text for scrolling. The width stays as laid out.
class textsisefixinfo : public Component {
 public:
  static constexpr const char* kTypeName = "textsisefixinfo";

  void initialise() override;
  void tick() override;

 private:
  RectTransform* rt_ = nullptr;
  Text* txt_ = nullptr;
};

// Called by the panel's animation data when a closing animation ends: the object goes.
class infocloseanimation : public Component {
 public:
  static constexpr const char* kTypeName = "infocloseanimation";

  static void describeOps(Ops<infocloseanimation>& ops);
  void done();
};

}  // namespace anatome
