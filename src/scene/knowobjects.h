// The part record: one per selectable part of the anatomy model. It holds the part's
// display state code, its own and X-ray materials and its description, and handles the
// press on the part and the select/deselect that the gesture manager calls on release.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/component_type.h"

namespace anatome {

class GameObject;
class Text;
struct Material;

// Display state codes of a part (`knmaterial`); 2 is never used.
inline constexpr int kCodeNormal = 0;
inline constexpr int kCodeXray = 1;
inline constexpr int kCodeHidden = 3;

class knowobjects : public Component {
 public:
  static constexpr const char* kTypeName = "knowobjects";

  GameObject* parentobject = nullptr;     // the group the part belongs to
  bool ACTIVE = true;                     // not hidden by a hide command
  int knmaterial = kCodeNormal;           // display state code
  std::vector<std::string> objectinfo;    // entry 0: the description shown
  std::vector<Material*> materials;       // entry 0: own material, entry 1: X-ray material
  Text* parntname = nullptr;              // the parent label of the information panel
  GameObject* dr_game = nullptr;          // "Game", carrying kmain
  GameObject* dr_CameraSystem = nullptr;  // "CameraSystem", carrying touchman
  GameObject* dr_Content = nullptr;       // "Content", the description text

  void initialise() override;
  void pointerPressed() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<knowobjects>& ops);

  // Selects this part, or deselects it when it is the selected one.
  void backclick();
  // Starts this part's view preset: the camera glides to the part.
  void search_calltoSmoth();
  // Kept for the tap-length classifier; does nothing.
  void onclick_touch();
  // Whether any interface element lies under the pointer.
  bool IsPointerOverUIObject();

 private:
  void deselect();
};

// The text shown in the description panel while nothing is selected.
const std::string& defaultDescriptionText();

}  // namespace anatome
