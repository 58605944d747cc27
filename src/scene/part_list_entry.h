// An entry of the search panel's part list: a button whose text holds a part's name. A press
// selects that part (or deselects it when it is the selected one), closes the search panel
// and glides the camera to the part.
#pragma once

#include "platform/component.h"
#include "platform/component_type.h"

namespace anatome {

class Button;
class Text;

// The world height the description text takes after a list press.
inline constexpr float kDescriptionAfterListPress = -0.0822335f;

// The first text widget on `holder`, else on its descendants (depth first, in child order,
// active or not); null when there is none.
Text* firstTextIn(GameObject& holder);

class butonclick : public Component {
 public:
  static constexpr const char* kTypeName = "butonclick";

  // All taken at initialise; scene values are overwritten.
  Button* btn = nullptr;             // the entry's button; its click calls TaskOnClick
  Text* t = nullptr;                 // holds the part's name
  GameObject* Obj = nullptr;         // the part named by t at initialise
  GameObject* searchGa = nullptr;    // "Search"
  GameObject* dr_Content = nullptr;  // "Content", the description text

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<butonclick>& ops);

  void TaskOnClick();
};

}  // namespace anatome
