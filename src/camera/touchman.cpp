/*
 * Follows the first touch through its phases in lateTick, keeps what it learns in a few flags, and
 * acts on them when that finger lifts. Press handlers elsewhere write objclickcalltoknow and
 * objectname during the touch; the release then calls backclick on the recorded object or, if
 * nothing was recorded, closes menus and drops the selection. Both paths first check whether the
 * object named by cut is found, because the cavity model keeps its own selection. initialise has
 * to run first, as pan speed and fading reach the camera through c and cp.
 */
#include "camera/touchman.h"

#include <fmt/format.h>

#include "camera/smooth_orbit_cam.h"
#include "content/detail_models.h"
#include "content/layer_menu.h"
#include "platform/camera.h"
#include "platform/event_system.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "scene/kmain.h"
#include "scene/knowobjects.h"
#include "shell/info_panel.h"
#include "shell/side_menu.h"

namespace anatome {

// The middle bound is exclusive, the outer two inclusive: 9.0 gives 0.1, 6.1 gives 0.08, but
// exactly 6.0 falls through to 0.05, as does 3.0; 2.9 gives 0.02.
float panSpeedForZoom(float size) {
  if (size >= 9.0f) return 0.1f;
  if (size > 6.0f) return 0.08f;
  if (size >= 3.0f) return 0.05f;
  return 0.02f;
}

void touchman::initialise() {
  dobletapzom = false;
  objectcanselect = true;
  c = scene().find("Main Camera");
  cp = scene().find("CameraSystem");
}

void touchman::lateTick() {
  const Input& input = runtime().input();
  if (input.touchCount() == 0) return;
  const Touch& first = input.getTouch(0);
  switch (first.phase) {
    case TouchPhase::Began:
      // objclickcalltoknow is left alone here, because a press handler may already have set it for
      // this same touch.
      objectcanselect = true;
      uiBlockingforallmenu = runtime().eventSystem().isPointerOverUI(first.fingerId);
      break;
    case TouchPhase::Ended:
      touchEnded();
      break;
    case TouchPhase::Moved:
      // One Moved phase is enough, with no distance threshold here. The first flag blocks the
      // recorded tap and the second the background tap, so a drag resolves to nothing.
      objectcanselect = false;
      allhidetap = true;
      break;
    // A canceled touch resolves nothing, but its flags must not leak into the next touch:
    // a part recorded by it would otherwise be selected by a later tap on empty space.
    case TouchPhase::Canceled:
      resetGesture();
      break;
    case TouchPhase::Stationary:
      break;
  }
  // With one finger, or with three, the orbit camera keeps the pan speed it was last given.
  if (input.touchCount() == 2) setPanSpeed();
}

// At most one of the two taps runs, since they need opposite values of objclickcalltoknow. A drag
// that began on a part fails both tests: objectcanselect is false and the record is still set.
void touchman::touchEnded() {
  log("ok");
  if (objectcanselect && objclickcalltoknow) recordedTap();
  if (!objclickcalltoknow && !allhidetap && !uiBlockingforallmenu) backgroundTap();
  resetGesture();
}

// dobletapzom is left out because the window outlives the touch that opened it. objectname may
// stay stale, as it is read only while objclickcalltoknow is set.
void touchman::resetGesture() {
  objectcanselect = true;
  uiBlockingforallmenu = objclickcalltoknow = allhidetap = false;
}

void touchman::recordedTap() {
  if (!cut.empty() && scene().find(cut) != nullptr) {
    // The cavity model takes the tap while it is shown, once one of its pieces was pressed.
    auto* cavity = scene().find(cut)->getComponent<cavitiman>();
    // Returning here also keeps a recorded ordinary part from being selected while the cavity
    // model is found.
    if (cavity == nullptr || !cavity->selectedobj) return;
    if (GameObject* piece = scene().find(objectname)) {
      if (auto* press = piece->getComponent<cavityclick>()) press->backclick();
    }
    log(" seelect obj backclick");
    return;
  }
  GameObject* part = scene().find(objectname);
  if (part == nullptr) return;
  if (auto* record = part->getComponent<knowobjects>()) record->backclick();
}

void touchman::backgroundTap() {
  closeMenus();
  if (!cut.empty() && scene().find(cut) != nullptr) {
    // The cavity model drops its own selection while it is shown. As for parts, the second
    // release of a double tap (window still open) keeps the piece it glides to selected.
    auto* cavity = scene().find(cut)->getComponent<cavitiman>();
    if (cavity == nullptr || !cavity->selectedobj || dobletapzom) return;
    if (GameObject* piece = scene().find(cavity->objeselected)) {
      if (auto* press = piece->getComponent<cavityclick>()) press->backclick();
    }
    SmoothOrbitCam& orbit = orbitCamera();
    // The piece's backclick already fades these controls when it deselects; the calls here also
    // cover a selected name that finds no object.
    orbit.fadeval(false, 1, 1);
    orbit.fadeval(false, 1, 2);
    return;
  }
  dropSelection();
}

void touchman::closeMenus() {
  if (slidemenu != nullptr) {
    if (auto* menu = slidemenu->getComponent<viewpanhide>(); menu != nullptr && menu->conviewd) {
      menu->hidek();
    }
  }
  // The layer menu closes while its object is active and the menu is open.
  if (layermenu != nullptr && layermenu->activeInHierarchy()) {
    if (auto* menu = layermenu->getComponent<layermenu_script>();
        menu != nullptr && menu->conviewd) {
      menu->hidek();
    }
  }
}

void touchman::dropSelection() {
  auto& selection =
      *require(require(Gameo, "object Gameo")->getComponent<kmain>(), "kmain on Gameo");
  // Menus have already been closed by this point, so an open double-tap window protects the
  // selection but not the menus.
  if (!selection.selectedobj || dobletapzom) return;
  SmoothOrbitCam& orbit = orbitCamera();
  orbit.fadeval(false, 1, 1);
  if (infoh != nullptr) {
    if (auto* info = infoh->getComponent<conhide>(); info != nullptr && info->conview) {
      info->hidek();
    }
  }
  orbit.fadeval(false, 1, 2);
  if (GameObject* part = scene().find(selection.objectname)) {
    if (auto* record = part->getComponent<knowobjects>()) record->backclick();
  }
  if (GameObject* panel = scene().find("vartibrapan")) panel->setActive(false);
}

void touchman::setPanSpeed() {
  const Camera& camera =
      *require(require(c, "object c (Main Camera)")->getComponent<Camera>(), "Camera on c");
  orbitCamera().panSpeed = panSpeedForZoom(camera.orthographicSize);
}

SmoothOrbitCam& touchman::orbitCamera() const {
  return *require(require(cp, "object cp (CameraSystem)")->getComponent<SmoothOrbitCam>(),
                  "SmoothOrbitCam on cp");
}

// The flag goes up before the sequence starts. Nothing here guards against a second call while the
// window is open; WindowedPiece tests dobletapzom before calling.
void touchman::startdoublezoom() {
  dobletapzom = true;
  startSequence("Example", Example());
}

Sequence touchman::Example() {
  log(fmt::format("{}", static_cast<float>(runtime().time().time)));
  // The flag stays true across this wait: with a window opened at 12.0, a press at 12.3 counts as
  // the second one, while a press at 12.6 normally opens a new window.
  co_await seconds(kDoubleTapWindow);
  log(fmt::format("timr{}", static_cast<float>(runtime().time().time)));
  dobletapzom = false;
}

void touchman::describe(FieldVisitor& v) {
  v.field("objectcanselect", objectcanselect);
  v.field("uiBlockingforallmenu", uiBlockingforallmenu);
  v.field("objclickcalltoknow", objclickcalltoknow);
  v.field("allhidetap", allhidetap);
  v.field("dobletapzom", dobletapzom);
  v.field("Gameo", Gameo);
  v.field("slidemenu", slidemenu);
  v.field("layermenu", layermenu);
  v.field("infoh", infoh);
  v.field("c", c);
  v.field("cp", cp);
  v.field("objectname", objectname);
  v.field("cut", cut);
}

void touchman::describeOps(Ops<touchman>& ops) {
  ops.add("startdoublezoom", &touchman::startdoublezoom);
}

}  // namespace anatome
