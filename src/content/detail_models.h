// The teeth, cavity and vertebra detail models. They keep their own simple selection
// instead of the selection controller's: a model manager holds the selected piece's name
// ("xyz" for none), the pieces and their base material; each piece carries a tap component
// with its description and selection material. Selecting paints the piece, fills the
// information panel and (teeth, cavity) speaks the name; selecting again deselects it.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/component_type.h"

namespace anatome {

class Text;
struct Material;

// The name in `objeselected` that says no piece is selected.
inline constexpr const char* kNoPiece = "xyz";

// What the three managers share.
class DetailModelManager : public Component {
 public:
  std::string objeselected = kNoPiece;  // the selected piece, or "xyz"
  std::vector<GameObject*> mainvarti;   // the pieces

  // Starts the manager object's own view preset: the camera glides to the model when it
  // first becomes active.
  void initialise() override;
  // Every piece back to the base material, its renderer enabled.
  void refesh();

 protected:
  template <class T>
  static void addManagerOps(Ops<T>& ops) {
    ops.add("refesh", static_cast<void (T::*)()>(&DetailModelManager::refesh));
  }
  void describeShared(FieldVisitor& v);
  virtual Material* baseMaterial() const = 0;
  virtual const char* baseMaterialName() const = 0;
};

// On "TEETH_CUT".
class script_teeth_cutmain : public DetailModelManager {
 public:
  static constexpr const char* kTypeName = "script_teeth_cutmain";

  Material* teathcut = nullptr;  // an unselected tooth

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<script_teeth_cutmain>& ops);

 protected:
  Material* baseMaterial() const override { return teathcut; }
  const char* baseMaterialName() const override { return "teathcut"; }
};

// The managers whose pieces go through the gesture manager's double-tap window.
class WindowedModelManager : public DetailModelManager {
 public:
  Material* sobj = nullptr;  // an unselected piece
  bool selectedobj = false;  // a piece press happened since the last deselection

  void describe(FieldVisitor& v) override;

 protected:
  Material* baseMaterial() const override { return sobj; }
  const char* baseMaterialName() const override { return "sobj"; }
};

// On the cavity model's root ("CAVITY", the gesture manager's `cut`).
class cavitiman : public WindowedModelManager {
 public:
  static constexpr const char* kTypeName = "cavitiman";
  static void describeOps(Ops<cavitiman>& ops);
};

// On the vertebra model.
class scriptVertibraMain : public WindowedModelManager {
 public:
  static constexpr const char* kTypeName = "scriptVertibraMain";
  static void describeOps(Ops<scriptVertibraMain>& ops);
};

// A tooth: a press selects or deselects it at once (no ray cast, interface test or
// double-tap window).
class teethclick : public Component {
 public:
  static constexpr const char* kTypeName = "teethclick";

  std::string Info;             // the tooth's description
  Material* select_m = nullptr; // the tooth's selection material

  void pointerPressed() override;
  void describe(FieldVisitor& v) override;
};

// A cavity or vertebra piece. Its press works like a part press: outside the double-tap
// window it opens the window and records the piece in the gesture manager, whose release
// then selects it; inside the window a press on the selected piece glides to it. Unlike a
// part press it is taken during a glide.
class WindowedPiece : public Component {
 public:
  std::string Info;                       // the piece's description
  Material* select_m = nullptr;           // the piece's selection material
  GameObject* Vertibrak = nullptr;        // carries the model manager
  GameObject* dr_CameraSystem = nullptr;  // "CameraSystem", carrying touchman

  void pointerPressed() override;
  void describe(FieldVisitor& v) override;

  // Starts the piece's own view preset.
  void search_calltoSmoth();
  // Selects the piece, or deselects it when it is the selected one.
  virtual void backclick();
  bool IsPointerOverUIObject();

 protected:
  template <class T>
  static void addPieceOps(Ops<T>& ops) {
    ops.add("backclick", static_cast<void (T::*)()>(&T::backclick));
    ops.add("search_calltoSmoth", static_cast<void (T::*)()>(&WindowedPiece::search_calltoSmoth));
    ops.add("IsPointerOverUIObject",
            static_cast<bool (T::*)()>(&WindowedPiece::IsPointerOverUIObject));
  }
  virtual WindowedModelManager& manager() const = 0;
  // Called at the end of a selection, after the panel has been filled.
  virtual void selected() {}
};

class cavityclick : public WindowedPiece {
 public:
  static constexpr const char* kTypeName = "cavityclick";

  std::string pan;             // written into `pa` at every selection and deselection
  Text* pa = nullptr;
  GameObject* canvasG = nullptr;  // "Canvas", carrying the speech controller

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<cavityclick>& ops);
  void backclick() override;

 protected:
  WindowedModelManager& manager() const override;
  void selected() override;
};

class Script_qVertibraiclick : public WindowedPiece {
 public:
  static constexpr const char* kTypeName = "Script_qVertibraiclick";
  static void describeOps(Ops<Script_qVertibraiclick>& ops);

 protected:
  WindowedModelManager& manager() const override;
};

// The vertebra mode button (an image with a collider): enters the mode, showing the vertebra
// model in place of the skeleton, and leaves it again.
class SCRIPTQUID : public Component {
 public:
  static constexpr const char* kTypeName = "SCRIPTQUID";

  GameObject* vertibrag = nullptr;  // the vertebra model
  GameObject* skeleton = nullptr;   // the skeleton model
  GameObject* question = nullptr;   // hidden in vertebra mode
  GameObject* toppanel = nullptr;   // hidden in vertebra mode
  GameObject* infopan = nullptr;    // carries the information panel controller
  std::string m1;                   // the button's sprite outside vertebra mode
  std::string m2;                   // the button's sprite inside vertebra mode
  bool clic = false;                // vertebra mode is on

  void pointerPressed() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<SCRIPTQUID>& ops);

  void ma_vertibra();
  void maskeleton();

 private:
  void enter();
  void leave();
  void setSprite(const std::string& sprite);
};

// A plain switch between the vertebra model and the skeleton, for scene events.
class Script_vertibra : public Component {
 public:
  static constexpr const char* kTypeName = "Script_vertibra";

  GameObject* vertibrag = nullptr;
  GameObject* skeleton = nullptr;

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<Script_vertibra>& ops);

  void click();
  void click_return();
};

}  // namespace anatome
