/*
 * Drives a sliding menu by setting animator flags, fading camera controls and recording the result
 * in conviewd. hidek() reads that flag to choose open() or close(), so a path that slides the menu
 * must update it as well. getbackviewmenu() and hidek_forinfoclick() close without touching the
 * camera controls. initialise() has to run before these, because slide() uses the animator it
 * stores.
 */
#include "shell/side_menu.h"

#include "camera/smooth_orbit_cam.h"
#include "platform/animator.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "scene/part_access.h"
#include "shell/info_panel.h"

namespace anatome {

namespace {

void fade(const Scene& scene, bool value, int pto, int selector) {
  componentOnNamed<SmoothOrbitCam>(scene, "CameraSystem").fadeval(value, pto, selector);
}

void back(const Scene& scene, const char* holder, bool value) {
  componentOnNamed<Animator>(scene, holder).setBool("back", value);
}

}  // namespace

// Clearing conviewd keeps the next hidek() in step: left true, it would take the closing path
// instead of opening the menu.
void dismissMenus(const Scene& scene) {
  back(scene, "popup menu", false);
  back(scene, "SideMenuInOut", false);
  componentOnNamed<viewpanhide>(scene, "SideMenuInOut").conviewd = false;
  fade(scene, true, 0, 0);
}

void viewpanhide::initialise() {
  conviewd = false;
  // May end up null; slide() then hands it to present() with a text naming this object.
  outview = Canvasob != nullptr ? Canvasob->getComponent<Animator>() : nullptr;
}

void viewpanhide::describe(FieldVisitor& v) {
  v.field("conviewd", conviewd);
  v.field("Canvasob", Canvasob);
  v.field("infoslid", infoslid);
}

void viewpanhide::describeOps(Ops<viewpanhide>& ops) {
  ops.add("hidek", &viewpanhide::hidek);
  ops.add("hidek_forinfoclick", &viewpanhide::hidek_forinfoclick);
  ops.add("getbackviewmenu", &viewpanhide::getbackviewmenu);
}

void viewpanhide::hidek() {
  if (scene().find("Vertibra") != nullptr || scene().find("animation_Panel") != nullptr) return;
  // Runs before the choice below, so an open information panel is closed on both paths.
  closeInfoPanel();
  if (!conviewd) {
    open();
  } else {
    close();
  }
}

void viewpanhide::hidek_forinfoclick() {
  if (!conviewd) return;
  slide().setBool("back", false);
  conviewd = false;
}

void viewpanhide::getbackviewmenu() {
  slide().setBool("back", false);
  back(scene(), "SideMenuInOut", false);
  conviewd = false;
  closeInfoPanel();
}

Animator& viewpanhide::slide() {
  return present(outview,
                 [&] { return "Animator on Canvasob of \"" + gameObject().name() + "\""; });
}

void viewpanhide::open() {
  Animator& menu = slide();
  menu.setBool("back", true);
  menu.setBool("seetstop", true);
  componentOn<Animator>(&gameObject(), gameObject().name()).setBool("back", true);
  conviewd = true;
  // close() gives selectors 0 and 2 the opposite value; 1 is set only here and 3 only there.
  fade(scene(), false, 0, 1);
  fade(scene(), false, 0, 0);
  fade(scene(), false, 1, 2);
}

void viewpanhide::close() {
  slide().setBool("back", false);
  back(scene(), "SideMenuInOut", false);
  fade(scene(), true, 0, 0);
  fade(scene(), true, 1, 2);
  fade(scene(), false, 1, 3);
  conviewd = false;
}

void viewpanhide::closeInfoPanel() {
  conhide& info = componentOn<conhide>(infoslid, "infoslid");
  if (info.conview) info.hidek_forinfoclick();
}

}  // namespace anatome
