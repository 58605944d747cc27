#include "shell/animation_panel.h"

#include "camera/smooth_orbit_cam.h"
#include "camera/smooth_orbit_viewchanger.h"
#include "platform/animator.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "scene/part_access.h"
#include "shell/display_modes.h"
#include "shell/side_menu.h"

namespace anatome {

namespace {

constexpr Color kWhite{1.0f};
// Built from byte-like values; the icon clamps it to opaque cyan.
constexpr Color kOrbitingTint{0.0f, 255.0f, 255.0f, 255.0f};

void setActive(GameObject* object, const char* what, bool active) {
  present(object, what).setActive(active);
}

// The animator only starts clips when their parameter becomes true. The model's second
// clip is its default one, bound to no parameter: when "change" falls and stops the
// first clip, the default clip takes over, as an animation state machine's default state
// would.
void playDefaultClip(Animator& animator) {
  if (!animator.state.empty()) return;
  for (const auto& c : animator.gameObject().components()) {
    const auto* clip = dynamic_cast<const AnimatorClip*>(c.get());
    if (clip == nullptr || !clip->parameter.empty()) continue;
    animator.play(clip->name);
    return;
  }
}

}  // namespace

// animationpanel

void animationpanel::initialise() {
  c = kHighlightTint;
  present(t, "t").color = c;
  outview = &animator();
}

void animationpanel::describe(FieldVisitor& v) {
  v.field("animationGameobject", animationGameobject);
  v.field("t", t);
  v.field("t1", t1);
  v.field("anim", anim);
  v.field("skeleton", skeleton);
  v.field("Sceletonmain", Sceletonmain);
  v.field("ligament", ligament);
}

void animationpanel::describeOps(Ops<animationpanel>& ops) {
  ops.add("walk", &animationpanel::walk);
  ops.add("run", &animationpanel::run);
  ops.add("return3d", &animationpanel::return3d);
}

void animationpanel::walk() {
  outview = &animator();
  outview->setBool("change", true);
  highlightRun(false);
}

void animationpanel::run() {
  highlightRun(true);
  outview = &animator();
  outview->setBool("change", false);
  playDefaultClip(*outview);
}

void animationpanel::return3d() {
  setActive(skeleton, "skeleton", true);
  setActive(anim, "anim", false);
  setActive(Sceletonmain, "Sceletonmain", true);
  highlightRun(true);
  setActive(ligament, "ligament", true);
  // Also called when the exit panel opens: with the animation view already closed there is
  // nothing to leave, and the camera stays where the user put it.
  GameObject* panel = scene().find("animation_Panel");
  if (panel == nullptr) return;
  panel->setActive(false);
  componentOnNamed<SmoothOrbitViewchanger12>(scene(), "G_isolet").onclick();
}

Animator& animationpanel::animator() {
  return componentOn<Animator>(animationGameobject, "animationGameobject");
}

void animationpanel::highlightRun(bool run) {
  Text& runLabel = present(t, "t");
  Text& walkLabel = present(t1, "t1");
  runLabel.color = run ? c : kWhite;
  walkLabel.color = run ? kWhite : c;
}

// animationsnd3dobj

void animationsnd3dobj::initialise() { clicked = true; }

void animationsnd3dobj::describe(FieldVisitor& v) {
  v.field("clicked", clicked);
  v.field("playicon", playicon);
  v.field("c", c);
}

void animationsnd3dobj::describeOps(Ops<animationsnd3dobj>& ops) {
  ops.add("click_", &animationsnd3dobj::click_);
}

void animationsnd3dobj::click_() {
  dismissMenus(scene());
  SmoothOrbitCam& orbit = componentOnNamed<SmoothOrbitCam>(scene(), "CameraSystem");
  Image& icon = componentOn<Image>(playicon, "playicon");
  if (clicked) {
    icon.color = kOrbitingTint;
    orbit.enableAutomaticOrbiting = true;
    clicked = false;
  } else {
    orbit.enableAutomaticOrbiting = false;
    icon.color = c;
    clicked = true;
  }
}

}  // namespace anatome
