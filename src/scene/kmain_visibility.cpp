// The visibility commands of the selection controller: Hide, Hide Others, X-ray, X-ray
// Others, Isolate, the parent-group isolation and the whole-model switch-off. Each toggle
// keeps one flag whose value says what its next press does.
#include <fmt/format.h>

#include "content/layer_menu.h"
#include "platform/camera.h"
#include "platform/text.h"
#include "scene/child_active.h"
#include "scene/kmain.h"
#include "scene/knowobjects.h"
#include "scene/part_access.h"

namespace anatome {

namespace {

// The parent label text whose isolation also runs the muscle layer button.
constexpr const char* kMuscleSystem = "Muscle System";

}  // namespace

// Goes through showShared, so the renderer ends enabled and only the material changes; the callers
// take the part off screen themselves with setActive(false). A missing hide_material is raised
// before the part is touched.
void kmain::hideWithMaterial(GameObject& part) {
  showShared(part, &present(hide_material, "hide_material"));
}

// Shows every part of `parts`, normal and not hidden.
void kmain::showAll(const std::vector<GameObject*>& parts) {
  // A null entry stops the walk with a scene error, and the parts before it stay shown.
  for (GameObject* entry : parts) {
    GameObject& part = present(entry, "part");
    part.setActive(true);
    knowobjects& record = recordOf(part);
    record.ACTIVE = true;
    showOwnLook(part);
    record.knmaterial = kCodeNormal;
    colliderOf(part).enabled = true;
  }
}

// The selected part's group, shown normal and not hidden. Group2 members are activated
// before they change, Group1 members after.
void kmain::showGroupMembers() {
  const bool activateFirst = SelectedGroupobj == 2;
  for (GameObject* entry : groupOfSelection()) {
    GameObject& member = present(entry, "group entry");
    if (activateFirst) member.setActive(true);
    showOwnLook(member);
    colliderOf(member).enabled = true;
    knowobjects& record = recordOf(member);
    record.ACTIVE = true;
    record.knmaterial = kCodeNormal;
    if (!activateFirst) member.setActive(true);
  }
}

// Hide.

void kmain::hide() {
  if (!selectedobj) return;
  GameObject& s = selectedPart();
  // The part's own ACTIVE flag is the toggle here, so the next press follows the part itself.
  // After showAll has set ACTIVE back to true, for example, the next press hides again.
  if (recordOf(s).ACTIVE) {
    hideSelected(s);
  } else {
    showSelected(s);
  }
}

void kmain::hideSelected(GameObject& s) {
  knowobjects& record = recordOf(s);
  record.ACTIVE = false;
  styleApplied(hideimg, "hideimg");
  colliderOf(s).enabled = false;
  hideWithMaterial(s);
  // knowobjects::backclick reads this code and returns early on kCodeHidden, so it neither selects
  // nor deselects a hidden part.
  record.knmaterial = kCodeHidden;
  s.setActive(false);
  // Members only disappear; their codes and ACTIVE flags stay.
  for (GameObject* entry : groupOfSelection()) {
    GameObject& member = present(entry, "group entry");
    hideWithMaterial(member);
    colliderOf(member).enabled = false;
    member.setActive(false);
  }
}

void kmain::showSelected(GameObject& s) {
  colliderOf(s).enabled = true;
  showOwnLook(s);
  knowobjects& record = recordOf(s);
  record.knmaterial = kCodeNormal;
  record.ACTIVE = true;
  s.setActive(true);
  stylePlain(hideimg, "hideimg");
  for (GameObject* entry : groupOfSelection()) {
    GameObject& member = present(entry, "group entry");
    member.setActive(true);
    showOwnLook(member);
    colliderOf(member).enabled = true;
  }
}

// Hide Others.

void kmain::hideother() {
  if (!selectedobj) return;
  GameObject& s = selectedPart();
  // True means the next press hides the others, false means it brings them back. Both branches
  // flip the flag once their walk over Brain is done.
  if (hideotheroptionchk) {
    hideOthers(s);
  } else {
    showOthers(s);
  }
}

void kmain::hideOthers(GameObject& s) {
  Material* hidden = &present(hide_material, "hide_material");
  for (size_t i = 0; i < Brain.size(); ++i) {
    GameObject& part = partAt(static_cast<int>(i));
    // The match is by name, not by address, so a part sharing the selected part's name also stays
    // visible.
    if (part.name() == s.name()) {
      showOwnLook(part);
      recordOf(part).knmaterial = kCodeNormal;
      colliderOf(part).enabled = true;
      part.setActive(true);
      // The selected part has just been made normal and active, so the Hide label must not look
      // applied any more.
      stylePlain(hideimg, "hideimg");
      stylePlain(fadeotheropimg, "fadeotheropimg");
      continue;
    }
    colliderOf(part).enabled = false;
    knowobjects& record = recordOf(part);
    record.ACTIVE = false;
    showShared(part, hidden);
    record.knmaterial = kCodeHidden;
    part.setActive(false);
  }
  hideotheroptionchk = false;
  styleApplied(hideotheropimg, "hideotheropimg");
  // Has to follow the loop, which has just hidden the group's other members along with the rest;
  // this brings them back beside the selected part.
  showGroupMembers();
}

void kmain::showOthers(GameObject& s) {
  for (size_t i = 0; i < Brain.size(); ++i) {
    GameObject& part = partAt(static_cast<int>(i));
    part.setActive(true);
    colliderOf(part).enabled = true;
    // The selected part only gets its active state and collider back in this walk. Its material
    // and code are skipped, so an X-ray look it was given while alone is not reset here.
    if (part.name() == s.name()) continue;
    knowobjects& record = recordOf(part);
    record.ACTIVE = true;
    showOwnLook(part);
    record.knmaterial = kCodeNormal;
  }
  hideotheroptionchk = true;
  stylePlain(hideotheropimg, "hideotheropimg");
  for (GameObject* entry : groupOfSelection()) {
    GameObject& member = present(entry, "group entry");
    showOwnLook(member);
    colliderOf(member).enabled = true;
  }
}

// X-ray.

void kmain::fadeobj() {
  if (!selectedobj) return;
  GameObject& s = selectedPart();
  rendererOf(s).enabled = true;
  objectname.clear();  // S stays selected; its next tap selects it afresh
  knowobjects& record = recordOf(s);
  // Only a normal part turns to X-ray; any other code returns to normal. Code 0 gives entry 1 and
  // code 1; code 1 gives entry 0 and code 0; code 3 also gives entry 0 and code 0.
  const bool toXray = record.knmaterial == kCodeNormal;
  const size_t entry = toXray ? 1 : 0;
  const int code = toXray ? kCodeXray : kCodeNormal;
  showShared(s, materialOf(record, entry));
  record.knmaterial = code;
  if (toXray) {
    styleApplied(fadeimg, "fadeimg");
  } else {
    stylePlain(fadeimg, "fadeimg");
  }
  // Members follow the selected part's direction, not their own codes, so a group with mixed looks
  // ends uniform.
  for (GameObject* e : groupOfSelection()) {
    GameObject& member = present(e, "group entry");
    knowobjects& m = recordOf(member);
    showShared(member, materialOf(m, entry));
    // Turning back to normal leaves the member's collider as it was.
    if (toXray) colliderOf(member).enabled = true;
    m.knmaterial = code;
  }
}

// X-ray Others.

void kmain::fadeeother() {
  if (!selectedobj) return;
  GameObject& s = selectedPart();
  if (!fadeother_click) {
    xrayOthers(s);
  } else {
    undoXrayOthers();
  }
  // Runs after both branches. After xrayOthers it takes the X-ray look off the group again, so the
  // group stays solid with the selected part; members are not activated here.
  for (GameObject* entry : groupOfSelection()) {
    GameObject& member = present(entry, "group entry");
    showOwnLook(member);
    colliderOf(member).enabled = true;
    recordOf(member).knmaterial = kCodeNormal;
  }
}

void kmain::xrayOthers(GameObject& s) {
  // Inactive parts change too and stay inactive.
  for (size_t i = 0; i < Brain.size(); ++i) {
    GameObject& part = partAt(static_cast<int>(i));
    rendererOf(part).enabled = true;
    knowobjects& record = recordOf(part);
    const bool isSelected = part.name() == s.name();
    // Entry 0 keeps the selected part solid and entry 1 makes the others X-ray; the code written
    // next must name the same look, since deselecting a part redraws it from its code.
    showShared(part, materialOf(record, isSelected ? 0 : 1));
    record.knmaterial = isSelected ? kCodeNormal : kCodeXray;
    colliderOf(part).enabled = true;
  }
  fadeother_click = true;
  styleApplied(fadeotheropimg, "fadeotheropimg");
}

// Resets instead of restoring: no earlier looks are remembered, so a part that fadeobj had X-rayed
// on its own comes back normal too.
void kmain::undoXrayOthers() {
  for (size_t i = 0; i < Brain.size(); ++i) {
    GameObject& part = partAt(static_cast<int>(i));
    showOwnLook(part);
    recordOf(part).knmaterial = kCodeNormal;
    colliderOf(part).enabled = true;
  }
  stylePlain(fadeotheropimg, "fadeotheropimg");
  fadeother_click = false;
}

// Isolate.

void kmain::kisole() {
  // selectedPart() is evaluated only on the isolating press, so the press that undoes the
  // isolation does not depend on a selection.
  if (!iso_click) return isolateSelected(selectedPart());
  // Codes and materials stay: a part hidden before shows the hide material again.
  for (size_t i = 0; i < Brain.size(); ++i) partAt(static_cast<int>(i)).setActive(true);
  stylePlain(isotext, "isotext");
  iso_click = false;
}

void kmain::isolateSelected(GameObject& s) {
  for (size_t i = 0; i < Brain.size(); ++i) {
    GameObject& part = partAt(static_cast<int>(i));
    if (part.name() == s.name()) {
      showOwnLook(part);
      recordOf(part).knmaterial = kCodeNormal;
      colliderOf(part).enabled = true;
      part.setActive(true);
      // Starts the glide to the part once it is active and has its normal look back.
      recordOf(part).search_calltoSmoth();
    } else {
      part.setActive(false);  // code, ACTIVE, material and collider stay
    }
    // After every part, so that members later in Brain than S end active as well.
    showGroupMembers();
  }
  iso_click = true;
  styleApplied(isotext, "isotext");
}

// Parent group.

void kmain::isparectselectfun() {
  Text& label = present(parntname, "parntname");
  // Taken as a copy, so the group isolated below is the one named at the press even if the label's
  // text changes in between.
  const std::string group = label.text;
  if (group == kMuscleSystem) {
    // The muscle layer button is switched on when off, and toggled once more after the
    // isolation below.
    layer_show_hide& muscles = componentOnNamed<layer_show_hide>(scene(), "Brainl_img_ (1)");
    if (!muscles.status) muscles.onclick();
    isolateParent(group);
    muscles.onclick();
    // Returns before isparentselectfirst is read, so every press with this label isolates the
    // group anew instead of switching back.
    return;
  }
  // Set by isolateParent, so the press after an isolation ends it: the label turns white and
  // refresh() runs. The flag does not remember which group was isolated.
  if (isparentselectfirst) {
    isparentselectfirst = false;
    label.color = Color(1.0f);
    refresh();
    return;
  }
  isolateParent(group);
}

void kmain::isolateParent(const std::string& groupName) {
  // The group is looked up by name among active objects, and this runs first so that every part in
  // Brain is active by then. If the lookup fails, the error leaves the model shown, not hidden.
  showAll(Brain);
  parentchild = componentOnNamed<childActive>(scene(), groupName).Childgameobject;
  parntname->color = colorsele;
  Material* hidden = &present(hide_material, "hide_material");
  for (size_t i = 0; i < Brain.size(); ++i) {
    GameObject& part = partAt(static_cast<int>(i));
    knowobjects& record = recordOf(part);
    record.ACTIVE = false;
    showShared(part, hidden);
    record.knmaterial = kCodeHidden;
    part.setActive(false);
    colliderOf(part).enabled = false;
  }
  // The loop above hid every part in Brain, so the group's children must be shown after it; in the
  // other order those also listed in Brain would end hidden.
  showAll(parentchild);
  isparentselectfirst = true;
}

// Whole model off.

void kmain::viewclickDeactive() {
  objectname.clear();
  // The next Hide Others press must hide again, not try to bring parts back.
  hideotheroptionchk = true;
  selectedobj = false;
  for (size_t i = 0; i < Brain.size(); ++i) {
    GameObject& part = partAt(static_cast<int>(i));
    colliderOf(part).enabled = true;
    knowobjects& record = recordOf(part);
    // Uses the per-object copy, not the shared material, and unlike showShared leaves the
    // renderer's enabled flag alone.
    showInstance(part, materialOf(record, 0));
    record.ACTIVE = true;
    record.knmaterial = kCodeNormal;
    // Only the active state goes off. Code, ACTIVE and collider already say normal, so activating
    // the part later is enough to make it selectable again.
    part.setActive(false);
  }
  plainCommandLabels();
}

void kmain::kisoleback() {
  const Camera& cam = present(camera, "camera");
  const Vec3 p = cam.gameObject().localPosition();
  log(fmt::format("{}{} \t{} {}", objectname, p.x, p.y, cam.orthographicSize));
}

}  // namespace anatome
