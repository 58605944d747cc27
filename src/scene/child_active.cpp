/*
 * Switches a listed group of objects on or off in a single pass over Childgameobject; the
 * operations differ in the state they pass and in what they add around it.
 */
#include "scene/child_active.h"

#include "camera/smooth_orbit_viewchanger.h"
#include "platform/object.h"
#include "scene/part_access.h"

namespace anatome {

void childActive::describe(FieldVisitor& v) { v.field("Childgameobject", Childgameobject); }

void childActive::describeOps(Ops<childActive>& ops) {
  ops.add("Activechild", &childActive::Activechild);
  ops.add("DeActivechild", &childActive::DeActivechild);
  ops.add("Activeall", &childActive::Activeall);
}

void childActive::setChildrenActive(bool active) {
  for (GameObject* child : Childgameobject) {
    present(child, "Childgameobject entry").setActive(active);
  }
}

void childActive::Activechild() {
  setChildrenActive(true);
  // The preset is looked up on the group's own object, not on a child.
  presetOf(gameObject()).onclick();
}

void childActive::DeActivechild() { setChildrenActive(false); }

void childActive::Activeall() {
  log("ok in fadechild");
  setChildrenActive(true);
}

}  // namespace anatome
