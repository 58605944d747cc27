/*
 * Drives the canvas-level panels by setting "back" on animators and alpha on the information
 * panel's canvas group. The slide menus and the information panel come from fields, while the side
 * menu is looked up by the name "SideMenuInOut" at each call, so renaming that object breaks both
 * methods that close it.
 */
#include "shell/animation_scr.h"

#include "platform/animator.h"
#include "platform/canvas.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "scene/part_access.h"
#include "shell/side_menu.h"

namespace anatome {

void Animation_scr::describe(FieldVisitor& v) {
  v.field("slidemenu", slidemenu);
  v.field("slidemenuflip", slidemenuflip);
  v.field("slidelevelflip", slidelevelflip);
  v.field("infopan", infopan);
}

void Animation_scr::describeOps(Ops<Animation_scr>& ops) {
  ops.add("cheak", &Animation_scr::cheak);
  ops.add("infopanhide", &Animation_scr::infopanhide);
  ops.add("infopanshow", &Animation_scr::infopanshow);
  ops.add("viewclickflip", &Animation_scr::viewclickflip);
  ops.add("knowobjlevlhide", &Animation_scr::knowobjlevlhide);
}

void Animation_scr::cheak() {
  Animator& menu = present(slidemenu, "slidemenu");
  // "back" is only ever raised here, never lowered, and nothing changes while slidemenu's own
  // "back" is true.
  if (!menu.getBool("back")) present(slidemenuflip, "slidemenuflip").setBool("back", true);
  if (!menu.getBool("back")) present(slidelevelflip, "slidelevelflip").setBool("back", true);
}

void Animation_scr::infopanhide() { infopanAlpha(0.0f); }

void Animation_scr::infopanshow() { infopanAlpha(1.0f); }

void Animation_scr::viewclickflip() {
  componentOnNamed<Animator>(scene(), "SideMenuInOut").setBool("back", false);
  infopanhide();
}

void Animation_scr::knowobjlevlhide() {
  componentOnNamed<Animator>(scene(), "SideMenuInOut").setBool("back", false);
  viewpanhide& menu = componentOnNamed<viewpanhide>(scene(), "SideMenuInOut");
  // With conviewd clear, hidek is not called and the animator parameter is the only thing that
  // changes.
  if (menu.conviewd) menu.hidek();
}

void Animation_scr::infopanAlpha(float alpha) {
  componentOn<CanvasGroup>(infopan, "infopan").alpha = alpha;
}

}  // namespace anatome
