// Group objects: `childActive` lists the parts of an organ system or region, and its
// operations (bound to buttons) switch the whole list on or off.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/component_type.h"

namespace anatome {

class GameObject;

class childActive : public Component {
 public:
  static constexpr const char* kTypeName = "childActive";

  std::vector<GameObject*> Childgameobject;  // the parts of this group, in display order

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<childActive>& ops);

  // Activates every child, then glides the camera to the group's own view preset.
  void Activechild();
  void DeActivechild();
  // Logs "ok in fadechild" and activates every child.
  void Activeall();

 private:
  void setChildrenActive(bool active);
};

}  // namespace anatome
