/*
 * Switches the scene between the main view and the cavity view and slides the views panel in and
 * out. The two classes call each other: G_colorf and G_maltycolorf run viewscript::click_ on
 * "Canvas", which in turn calls in_Anim or out_Anim on "Views_select". The flags viweclickon and
 * panel_on_screen live in kmain; the first blocks a second choice of view until viewselectdouble
 * clears it. viewscript's clicked must stay true exactly while the panel is hidden, since click_
 * picks its branch by it.
 */
#include "content/view_select.h"

#include "camera/smooth_orbit_cam.h"
#include "camera/smooth_orbit_viewchanger.h"
#include "camera/touchman.h"
#include "platform/animator.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "scene/kmain.h"
#include "scene/part_access.h"
#include "shell/animation_scr.h"
#include "shell/side_menu.h"

namespace anatome {

namespace {

// The name under which the gesture manager finds the cavity model.
constexpr const char* kCavityModel = "CAVITY";

void setActive(GameObject* field, const char* what, bool active) {
  present(field, what).setActive(active);
}

void back(const Scene& scene, const char* holder, bool value) {
  componentOnNamed<Animator>(scene, holder).setBool("back", value);
}

void showHomeControl(const Scene& scene) {
  componentOnNamed<SmoothOrbitCam>(scene, "CameraSystem").fadeval(true, 0, 0);
}

}  // namespace

// View_select

void View_select::initialise() {
  // Starts with the panel shown, which agrees with clicked = false in viewscript::initialise;
  // panel_on_screen is left as it was, unlike in in_Anim.
  conview = false;
  ownAnimator().setBool("SlideOut", true);
  log("in if");
}

void View_select::describe(FieldVisitor& v) {
  v.field("conview", conview);
  v.field("Gamem", Gamem);
  v.field("G_main", G_main);
  v.field("gagaum", gagaum);
  v.field("cavity", cavity);
  v.field("G_mainskeleton", G_mainskeleton);
  v.field("m_animator", m_animator);
}

void View_select::describeOps(Ops<View_select>& ops) {
  ops.add("G_colorf", &View_select::G_colorf);
  ops.add("G_maltycolorf", &View_select::G_maltycolorf);
  ops.add("in_Anim", &View_select::in_Anim);
  ops.add("out_Anim", &View_select::out_Anim);
  ops.add("hidek", &View_select::hidek);
  ops.add("viewselectdouble", &View_select::viewselectdouble);
}

// The slide operations take this object's animator afresh; the rest use the one taken.
Animator& View_select::ownAnimator() {
  m_animator = &componentOn<Animator>(&gameObject(), gameObject().name());
  return *m_animator;
}

// Depends on an earlier ownAnimator call, which initialise makes; without one, m_animator may
// still be null when it reaches present.
Animator& View_select::takenAnimator() {
  return present(m_animator, [&] { return "Animator on \"" + gameObject().name() + "\""; });
}

// Returns a reference into kmain, so callers both read and assign the flag through it; the
// component is fetched from Gamem again on each call.
bool& View_select::viewChosen() { return componentOn<kmain>(Gamem, "Gamem").viweclickon; }

bool& View_select::panelOnScreen() { return componentOn<kmain>(Gamem, "Gamem").panel_on_screen; }

void View_select::in_Anim() {
  conview = false;
  panelOnScreen() = true;
  ownAnimator().setBool("SlideOut", true);
  log("in if");
}

void View_select::out_Anim() {
  panelOnScreen() = false;
  conview = false;
  ownAnimator().setBool("SlideOut", false);
  log("in if");
}

void View_select::hidek() {
  // Once the panel is hidden this way, further calls do nothing until an operation that clears
  // conview runs. Unlike out_Anim, this one leaves panel_on_screen alone.
  if (conview) return;
  log("in else");
  takenAnimator().setBool("SlideOut", false);
  conview = true;
}

void View_select::viewselectdouble() { viewChosen() = false; }

void View_select::G_colorf() {
  if (viewChosen()) return;
  viewChosen() = true;
  takenAnimator().setBool("SlideOut", false);
  back(scene(), "popup menu", false);
  setActive(G_main, "G_main", true);
  // Cleared before viewscript::click_ below, whose branch for bringing the panel back returns
  // early while this flag is set.
  panelOnScreen() = false;
  setActive(gagaum, "gagaum", true);
  showHomeControl(scene());
  componentOnNamed<viewscript>(scene(), "Canvas").click_();
  setActive(cavity, "cavity", false);
  conview = false;
  log("in if");
  setActive(G_mainskeleton, "G_mainskeleton", true);
  componentOnNamed<Animation_scr>(scene(), "Canvas").viewclickflip();
  componentOnNamed<SmoothOrbitViewchanger12>(scene(), "G_isolet").onclick();
}

// G_main is active in both views. This one adds cavity and hides gagaum; G_colorf does the reverse
// and also activates G_mainskeleton, which is left untouched here.
void View_select::G_maltycolorf() {
  if (viewChosen()) return;
  setActive(G_main, "G_main", true);
  viewpanhide& sideMenu = componentOnNamed<viewpanhide>(scene(), "SideMenuInOut");
  sideMenu.hidek_forinfoclick();
  setActive(cavity, "cavity", true);
  componentOnNamed<SmoothOrbitViewchanger>(scene(), "HEART_ANIM").onclick();
  viewChosen() = true;
  back(scene(), "popup menu", false);
  takenAnimator().setBool("SlideOut", false);
  setActive(gagaum, "gagaum", false);
  panelOnScreen() = false;
  componentOnNamed<viewscript>(scene(), "Canvas").click_();
  sideMenu.conviewd = false;
  conview = false;
  log("in if");
  componentOnNamed<Animation_scr>(scene(), "Canvas").viewclickflip();
  showHomeControl(scene());
  componentOnNamed<touchman>(scene(), "CameraSystem").cut = kCavityModel;
}

// viewscript

void viewscript::initialise() {
  clicked = false;
  colordesel = Color(0.0f, 150.0f, 255.0f, 255.0f);
  tint(colordesel);
}

void viewscript::describe(FieldVisitor& v) {
  v.field("clicked", clicked);
  v.field("skeleton3d", skeleton3d);
  v.field("ii", ii);
  v.field("c", c);
  v.field("colordesel", colordesel);
}

void viewscript::describeOps(Ops<viewscript>& ops) {
  ops.add("click_", &viewscript::click_);
  ops.add("search_click_hide", &viewscript::search_click_hide);
}

void viewscript::tint(Color color) { componentOn<Image>(ii, "ii").color = color; }

void viewscript::click_() {
  back(scene(), "popup menu", false);
  back(scene(), "SideMenuInOut", false);
  componentOnNamed<viewpanhide>(scene(), "SideMenuInOut").conviewd = false;
  showHomeControl(scene());
  // The hiding branch comes first and does not test panel_on_screen: in_Anim sets that flag for
  // this very panel, so testing it here would keep the panel from closing.
  if (!clicked) {
    componentOnNamed<View_select>(scene(), "Views_select").out_Anim();
    tint(c);
    clicked = true;
    setActive(skeleton3d, "skeleton3d", true);
    return;
  }
  // The panel comes back only while no other panel holds the screen.
  if (scene().find("whiteLabel") != nullptr ||
      componentOnNamed<kmain>(scene(), "Game").panel_on_screen) {
    return;
  }
  tint(colordesel);
  componentOnNamed<View_select>(scene(), "Views_select").in_Anim();
  clicked = false;
  setActive(skeleton3d, "skeleton3d", false);
}

// Sets the hidden state outright instead of toggling, so a repeated call keeps the panel hidden.
// Unlike click_, it does not close the popup and side menus.
void viewscript::search_click_hide() {
  componentOnNamed<View_select>(scene(), "Views_select").out_Anim();
  tint(colordesel);
  clicked = true;
  setActive(skeleton3d, "skeleton3d", true);
}

}  // namespace anatome
