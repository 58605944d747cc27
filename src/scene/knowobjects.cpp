/*
 * Turns presses on a part into selection and camera glides. A first press only arms the double-tap
 * window on touchman and leaves the part's name there; a second press inside the window glides to
 * the part if it is already selected. The selection itself is toggled by backclick, which shares
 * objectname and selectedobj with kmain and compares parts by name. The part's knmaterial code
 * decides whether it can be selected and which look it gets back afterwards.
 */
#include "scene/knowobjects.h"

#include "camera/smooth_orbit_cam.h"
#include "camera/smooth_orbit_viewchanger.h"
#include "camera/touchman.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "scene/kmain.h"
#include "scene/part_access.h"
#include "shell/animation_scr.h"

namespace anatome {

namespace {

// The "back" parameter of the INFOHI (1) and parent (2) controls; 3 selects nothing.
void fade(const Scene& scene, bool value, int pto, int selector) {
  componentOnNamed<SmoothOrbitCam>(scene, "CameraSystem").fadeval(value, pto, selector);
}

}  // namespace

const std::string& defaultDescriptionText() {
  static const std::string text =
      "Select an object for more information" + std::string(46, ' ') + "\n\n\n" +
      "The information of this application were obtained from "
      "https://en.wikipedia.org/"
      "licence: https://creativecommons.org/licenses/by-sa/3.0/legalcode";
  return text;
}

void knowobjects::initialise() {
  ACTIVE = true;
  knmaterial = kCodeNormal;
}

void knowobjects::describe(FieldVisitor& v) {
  v.field("parentobject", parentobject);
  v.field("ACTIVE", ACTIVE);
  v.field("knmaterial", knmaterial);
  v.field("objectinfo", objectinfo);
  v.field("materials", materials);
  v.field("parntname", parntname);
  v.field("dr_game", dr_game);
  v.field("dr_CameraSystem", dr_CameraSystem);
  v.field("dr_Content", dr_Content);
}

void knowobjects::describeOps(Ops<knowobjects>& ops) {
  ops.add("backclick", &knowobjects::backclick);
  ops.add("search_calltoSmoth", &knowobjects::search_calltoSmoth);
  ops.add("onclick_touch", &knowobjects::onclick_touch);
  ops.add("IsPointerOverUIObject", &knowobjects::IsPointerOverUIObject);
}

void knowobjects::pointerPressed() {
  kmain& k = componentOn<kmain>(dr_game, "dr_game");
  if (k.smothzoom) return;  // a glide is running
  const Vec2 pointer = runtime().input().pointerPosition();
  // Any collider on the ray will do; the test does not ask whether it belongs to this part. A
  // press on an interface element lying over the model is dropped.
  if (!rayHitsCollider(runtime(), pointer) || IsPointerOverUIObject()) return;
  touchman& g = componentOn<touchman>(dr_CameraSystem, "dr_CameraSystem");
  if (g.dobletapzom) {
    // Second press within the double-tap window: glide to the part if it is selected.
    if (k.objectname == gameObject().name()) search_calltoSmoth();
    return;
  }
  g.dobletapzom = true;
  g.startSequence("Example", g.Example());
  // The press selects nothing itself; it hands touchman the name and raises the flag that a part
  // was pressed.
  g.objectname = gameObject().name();
  g.objclickcalltoknow = true;
}

void knowobjects::backclick() {
  fade(scene(), true, 1, 1);
  fade(scene(), true, 1, 2);
  if (auto* panels = requireObject(scene(), "Canvas").getComponent<Animation_scr>()) {
    panels->knowobjlevlhide();
  }
  // The fades and the panel call above have already happened by now; a hidden part or an active
  // "drawingpanel" stops only the change of selection.
  if (knmaterial == kCodeHidden || scene().find("drawingpanel") != nullptr) return;
  kmain& k = componentOn<kmain>(dr_game, "dr_game");
  if (k.objectname == gameObject().name()) return deselect();
  Text& label = present(parntname, "parntname");
  label.text = present(parentobject, "parentobject").name();
  label.color = Color(1.0f);
  k.setobjdetails(gameObject().name());
  k.selectedobj = true;
}

void knowobjects::deselect() {
  fade(scene(), false, 1, 3);
  kmain& k = componentOn<kmain>(dr_game, "dr_game");
  k.objectname.clear();
  k.selectedobj = false;
  rendererOf(gameObject()).enabled = true;
  // Redraws the look that the code names, so an X-rayed part stays X-rayed after losing the
  // selection. A hidden part does not get here, because backclick has returned before.
  if (knmaterial == kCodeXray) {
    showShared(gameObject(), materialOf(*this, 1));
  } else {
    showInstance(gameObject(), materialOf(*this, 0));
    knmaterial = kCodeNormal;
  }
  textOn(dr_Content, "dr_Content").text = defaultDescriptionText();
  fade(scene(), false, 0, 1);
  fade(scene(), false, 1, 2);
}

void knowobjects::search_calltoSmoth() { presetOf(gameObject()).onclick(); }

void knowobjects::onclick_touch() {}

bool knowobjects::IsPointerOverUIObject() {
  return pointerOverInterface(runtime(), runtime().input().pointerPosition());
}

}  // namespace anatome
