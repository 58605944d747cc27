// The layer menu: one layer_show_hide per layer button (the body system's groups, its
// status check and its toggle), layer_manage on "Layer menu" (recomputes and recolours
// every button) and layermenu_script on "layerSideMenuInOut" (slides the menu in and out).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class Animator;
class GameObject;
class Image;
class Renderer;

// A layer covers up to this many groups; group 1 is always used.
inline constexpr int kLayerGroupCount = 18;

// Group names that only some model variants have: a group 2 or a group 5 of that name is
// skipped while no object of that name is active.
inline constexpr const char* kFemaleMuscleGroup = "Female Muslce_Ok";
inline constexpr const char* kBreastGroup = "Breast";

class layer_show_hide : public Component {
 public:
  static constexpr const char* kTypeName = "layer_show_hide";

  // Group k's object name is objnamek; group k (2 to 18) is used when onjname_k_ is set.
  std::string objname1;
  bool onjname_2_ = false, onjname_3_ = false, onjname_4_ = false, onjname_5_ = false,
       onjname_6_ = false, onjname_7_ = false, onjname_8_ = false, onjname_9_ = false,
       onjname_10_ = false, onjname_11_ = false, onjname_12_ = false, onjname_13_ = false,
       onjname_14_ = false, onjname_15_ = false, onjname_16_ = false, onjname_17_ = false,
       onjname_18_ = false;
  std::string objname2, objname3, objname4, objname5, objname6, objname7, objname8, objname9,
      objname10, objname11, objname12, objname13, objname14, objname15, objname16, objname17,
      objname18;
  bool status = true;                    // last check: no part of the layer is hidden
  std::vector<GameObject*> parentchild;  // part list of the group being processed
  Renderer* rend = nullptr;              // the renderer being restored

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<layer_show_hide>& ops);

  // The status check: false at the first hidden part (nothing after it is looked at),
  // otherwise true; a layer whose lists are all empty keeps its previous status.
  bool fstatus_();
  // Hides the whole layer when the last check found it complete, else shows all of it
  // with own materials; then lets "Layer menu" recompute and recolour every button.
  void onclick();

  // The names of the groups the check and the toggle visit, in order: group 1, then each
  // used group, leaving out the variant-only groups whose object is absent.
  std::vector<std::string> groupsInUse() const;
  // Group k's name (1 to 18) and whether it is used (group 1 always is).
  std::string& groupName(int k);
  const std::string& groupName(int k) const;
  bool groupUsed(int k) const;

 private:
  // Group k is used and, when variant-only, its object is present now.
  bool visited(int k) const;
  void hidePart(GameObject& part);
  void showPart(GameObject& part);
  const std::vector<GameObject*>& loadGroup(const std::string& name);
};

class layer_manage : public Component {
 public:
  static constexpr const char* kTypeName = "layer_manage";

  std::vector<GameObject*> Gstatus;  // the layer buttons (layer_show_hide and Image each)
  std::vector<bool> Gstatus_sta;     // last status of each button, by the same index
  Image* img = nullptr;              // the button being recoloured
  Color myColor{1.0f};               // a complete layer
  // A layer with a hidden part; byte-like values set at initialise, clamped to cyan.
  Color colorsele{0.0f, 255.0f, 255.0f, 255.0f};

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<layer_manage>& ops);

  // Recomputes every button's status without recolouring.
  void chek_status();
  // Recomputes every button's status and recolours them; only while "Myapp" exists.
  void Update_LAYER();

 private:
  layer_show_hide& buttonAt(size_t i);
  void recordStatus(size_t i, bool value);
};

class layermenu_script : public Component {
 public:
  static constexpr const char* kTypeName = "layermenu_script";

  bool conviewd = false;           // the layer menu is open
  GameObject* Canvasob = nullptr;  // the object whose animator slides the menu
  Animator* outview = nullptr;     // the animator of Canvasob, taken at initialise

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<layermenu_script>& ops);

  // Opens the layer menu when closed and closes it when open; nothing while the vertebra
  // model or the animation panel is shown. Opening it closes the information panel.
  void hidek();

 private:
  Animator& slide();
  void open();
  void close();
};

}  // namespace anatome
