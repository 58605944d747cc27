/*
 * Hides, shows and checks body layers and slides the layer menu in and out. A click on a layer
 * button acts on the parts of its visited groups according to the status of the last check, then
 * has "Layer menu" rerun fstatus_ on its buttons and recolour them. Whether a part is hidden is
 * read from knmaterial in its record, which hidePart and showPart write. Groups sit in numbered
 * fields reached through two tables of member pointers, so the code can loop over them by number.
 * The menu's own open state is conviewd, flipped by open and close.
 */
#include "content/layer_menu.h"

#include <string>

#include "camera/smooth_orbit_cam.h"
#include "platform/animator.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "scene/child_active.h"
#include "scene/kmain.h"
#include "scene/knowobjects.h"
#include "scene/part_access.h"
#include "shell/info_panel.h"

namespace anatome {

namespace {

using NameField = std::string layer_show_hide::*;
using UsedField = bool layer_show_hide::*;

// Group k's fields by index k - 1; group 1 has no "used" flag.
// clang-format off
constexpr std::array<NameField, kLayerGroupCount> kNames = {
    &layer_show_hide::objname1,  &layer_show_hide::objname2,  &layer_show_hide::objname3,
    &layer_show_hide::objname4,  &layer_show_hide::objname5,  &layer_show_hide::objname6,
    &layer_show_hide::objname7,  &layer_show_hide::objname8,  &layer_show_hide::objname9,
    &layer_show_hide::objname10, &layer_show_hide::objname11, &layer_show_hide::objname12,
    &layer_show_hide::objname13, &layer_show_hide::objname14, &layer_show_hide::objname15,
    &layer_show_hide::objname16, &layer_show_hide::objname17, &layer_show_hide::objname18};
// Index 0 is null because group 1 has no flag, and going through it would be undefined behaviour;
// groupUsed and describe therefore single out group 1 before using this table.
constexpr std::array<UsedField, kLayerGroupCount> kUsed = {
    nullptr,
    &layer_show_hide::onjname_2_,  &layer_show_hide::onjname_3_,  &layer_show_hide::onjname_4_,
    &layer_show_hide::onjname_5_,  &layer_show_hide::onjname_6_,  &layer_show_hide::onjname_7_,
    &layer_show_hide::onjname_8_,  &layer_show_hide::onjname_9_,  &layer_show_hide::onjname_10_,
    &layer_show_hide::onjname_11_, &layer_show_hide::onjname_12_, &layer_show_hide::onjname_13_,
    &layer_show_hide::onjname_14_, &layer_show_hide::onjname_15_, &layer_show_hide::onjname_16_,
    &layer_show_hide::onjname_17_, &layer_show_hide::onjname_18_};
// clang-format on

// The groups that only some model variants carry, by their group number.
bool variantOnly(int k, const std::string& name) {
  // Number and name must both match: "Breast" as group 5 may be skipped, but "Breast" as group 2
  // is treated as an ordinary group and visited without a search.
  return (k == 2 && name == kFemaleMuscleGroup) || (k == 5 && name == kBreastGroup);
}

void fade(const Scene& scene, bool value, int selector) {
  componentOnNamed<SmoothOrbitCam>(scene, "CameraSystem").fadeval(value, 0, selector);
}

}  // namespace

// layer_show_hide

std::string& layer_show_hide::groupName(int k) { return this->*kNames.at(k - 1); }
// Valid numbers are 1 to 18. For 0 the index wraps to a huge unsigned value, so at throws
// std::out_of_range, as it does for 19.
const std::string& layer_show_hide::groupName(int k) const { return this->*kNames.at(k - 1); }

// The test for group 1 must come first, as it keeps the null entry of kUsed from being used.
bool layer_show_hide::groupUsed(int k) const { return k == 1 || this->*kUsed.at(k - 1); }

// Shared by the check, the toggle and groupsInUse, so the three agree on which groups belong to
// the layer. An ordinary group counts as visited without its object being looked up.
bool layer_show_hide::visited(int k) const {
  if (!groupUsed(k)) return false;
  const std::string& name = groupName(k);
  // A variant-only group is looked for at the moment it comes up, as every other group is.
  return !variantOnly(k, name) || scene().find(name) != nullptr;
}

std::vector<std::string> layer_show_hide::groupsInUse() const {
  std::vector<std::string> names;
  for (int k = 1; k <= kLayerGroupCount; ++k) {
    if (visited(k)) names.push_back(groupName(k));
  }
  return names;
}

void layer_show_hide::describe(FieldVisitor& v) {
  for (int k = 1; k <= kLayerGroupCount; ++k) {
    const std::string n = std::to_string(k);
    if (k > 1) v.field("onjname_" + n + "_", this->*kUsed[k - 1]);
    v.field("objname" + n, groupName(k));
  }
  v.field("status", status);
  v.field("parentchild", parentchild);
}

void layer_show_hide::describeOps(Ops<layer_show_hide>& ops) {
  ops.add("fstatus_", &layer_show_hide::fstatus_);
  ops.add("onclick", &layer_show_hide::onclick);
}

// Returns a reference to the parentchild member, so the next call replaces what an earlier result
// refers to. A caller that needs the list for longer must copy it, as onclick does.
const std::vector<GameObject*>& layer_show_hide::loadGroup(const std::string& name) {
  parentchild = componentOnNamed<childActive>(scene(), name).Childgameobject;
  return parentchild;
}

bool layer_show_hide::fstatus_() {
  for (int k = 1; k <= kLayerGroupCount; ++k) {
    if (!visited(k)) continue;
    for (GameObject* entry : loadGroup(groupName(k))) {
      // Only kCodeHidden counts against the layer; a part with any other code passes as shown.
      // With parts normal, hidden, normal, status becomes true at the first and false at the
      // second, and the third is not read.
      if (recordOf(present(entry, "part")).knmaterial == kCodeHidden) {
        status = false;
        return false;
      }
      // Set per part rather than once before the loops, which is why a layer without parts keeps
      // its earlier status.
      status = true;
    }
  }
  return status;
}

void layer_show_hide::hidePart(GameObject& part) {
  // Both changes belong together: the code is what fstatus_ reads, while setActive is what takes
  // the part out of the scene.
  recordOf(part).knmaterial = kCodeHidden;
  part.setActive(false);
}

// Undoes more than hidePart does: besides reactivating the part it restores its own look, resets
// the code to kCodeNormal and enables the collider.
void layer_show_hide::showPart(GameObject& part) {
  part.setActive(true);
  knowobjects& record = recordOf(part);
  record.ACTIVE = true;
  rend = &rendererOf(part);
  showOwnLook(part);
  record.knmaterial = kCodeNormal;
  colliderOf(part).enabled = true;
}

void layer_show_hide::onclick() {
  // A layer click starts Hide Others afresh: its next press hides.
  componentOnNamed<kmain>(scene(), "Game").hideotheroptionchk = true;
  // Uses the result of the last check without running a new one. If one part of ten was hidden at
  // that check, the click shows all ten; once status has been refreshed to true, the next click
  // hides all ten.
  const bool hide = status;
  for (int k = 1; k <= kLayerGroupCount; ++k) {
    if (!visited(k)) continue;
    // Copied: showing or hiding a part must not disturb the list being walked.
    const std::vector<GameObject*> parts = loadGroup(groupName(k));
    for (GameObject* entry : parts) {
      GameObject& part = present(entry, "part");
      if (hide) {
        hidePart(part);
      } else {
        showPart(part);
      }
    }
  }
  // Comes after the parts have changed, so the checks it runs see the new codes. This button's own
  // status is refreshed only if it is listed in Gstatus and "Myapp" is found.
  componentOnNamed<layer_manage>(scene(), "Layer menu").Update_LAYER();
}

// layer_manage

namespace {

// Gstatus_sta is a list of booleans; the scene file and the dump carry it as 0/1 numbers.
void describeFlags(FieldVisitor& v, std::string_view name, std::vector<bool>& flags) {
  // A std::vector<bool> has no bool elements to refer to, so the flags travel through a float
  // list. They are rebuilt afterwards with the list's size, so values or a length changed by the
  // visitor carry over; 0, 1, 0.5 become false, true, true.
  std::vector<float> numbers(flags.begin(), flags.end());
  v.field(name, numbers);
  flags.assign(numbers.size(), false);
  for (size_t i = 0; i < numbers.size(); ++i) flags[i] = numbers[i] != 0.0f;
}

}  // namespace

void layer_manage::initialise() { colorsele = Color(0.0f, 255.0f, 255.0f, 255.0f); }

void layer_manage::describe(FieldVisitor& v) {
  v.field("Gstatus", Gstatus);
  describeFlags(v, "Gstatus_sta", Gstatus_sta);
  v.field("img", img);
  v.field("myColor", myColor);
  v.field("colorsele", colorsele);
}

void layer_manage::describeOps(Ops<layer_manage>& ops) {
  ops.add("chek_status", &layer_manage::chek_status);
  ops.add("Update_LAYER", &layer_manage::Update_LAYER);
}

// The index is not checked here and must be below Gstatus.size(); both callers loop within that
// bound.
layer_show_hide& layer_manage::buttonAt(size_t i) {
  GameObject& button =
      present(Gstatus[i], [&] { return "layer button Gstatus[" + std::to_string(i) + "]"; });
  return componentOn<layer_show_hide>(&button, button.name());
}

void layer_manage::recordStatus(size_t i, bool value) {
  // A status list shorter than the button list grows to fit instead of being written past.
  if (Gstatus_sta.size() <= i) Gstatus_sta.resize(i + 1, true);
  Gstatus_sta[i] = value;
}

void layer_manage::chek_status() {
  for (size_t i = 0; i < Gstatus.size(); ++i) recordStatus(i, buttonAt(i).fstatus_());
}

void layer_manage::Update_LAYER() {
  // Without "Myapp" neither the statuses nor the colours change; chek_status has no such
  // condition.
  if (scene().find("Myapp") == nullptr) return;
  for (size_t i = 0; i < Gstatus.size(); ++i) {
    recordStatus(i, buttonAt(i).fstatus_());
    img = &componentOn<Image>(Gstatus[i], Gstatus[i]->name());
    // True means that no hidden part was found and gives myColor; false gives colorsele.
    img->color = Gstatus_sta[i] ? myColor : colorsele;
  }
}

// layermenu_script

void layermenu_script::initialise() {
  conviewd = false;
  outview = Canvasob != nullptr ? Canvasob->getComponent<Animator>() : nullptr;
}

void layermenu_script::describe(FieldVisitor& v) {
  v.field("conviewd", conviewd);
  v.field("Canvasob", Canvasob);
}

void layermenu_script::describeOps(Ops<layermenu_script>& ops) {
  ops.add("hidek", &layermenu_script::hidek);
}

Animator& layermenu_script::slide() {
  return present(outview,
                 [&] { return "Animator on Canvasob of \"" + gameObject().name() + "\""; });
}

void layermenu_script::hidek() {
  // Blocks both directions: while either object is found, an open menu stays open too.
  if (scene().find("Vertibra") != nullptr || scene().find("animation_Panel") != nullptr) return;
  if (conviewd) {
    close();
  } else {
    open();
  }
  // The information panel gives way to the layer menu when the menu opens.
  if (!conviewd) return;
  conhide& info = componentOnNamed<conhide>(scene(), "infopananimation");
  if (info.conview) info.hidek_forinfoclick();
}

void layermenu_script::close() {
  // Found by name here, while open reaches an Animator through its own object; both set the same
  // "back" parameter, false to close and true to open.
  componentOnNamed<Animator>(scene(), "layerSideMenuInOut").setBool("back", false);
  slide().setBool("back", false);
  fade(scene(), true, 2);
  conviewd = false;
}

void layermenu_script::open() {
  Animator& menu = slide();
  menu.setBool("back", true);
  menu.setBool("seetstop", true);
  fade(scene(), false, 1);
  fade(scene(), false, 2);
  // This panel is optional: when it is not found, the menu opens all the same.
  if (GameObject* panel = scene().find("vartibrapan")) panel->setActive(false);
  componentOn<Animator>(&gameObject(), gameObject().name()).setBool("back", true);
  conviewd = true;
}

}  // namespace anatome
