/*
 * Slides the information panel in and out, returns its description to the top and keeps a text box
 * as tall as its text. conhide remembers the open state in conview and passes it to the animator's
 * "SlideOut" parameter; hidek also handles the icon tint and the panel button, while
 * hidek_forinfoclick only slides. conhide and contentinfore both reset the description through
 * resetDescription.
 */
#include "shell/info_panel.h"

#include "platform/animator.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "scene/kmain.h"
#include "scene/part_access.h"

namespace anatome {

void resetDescription(GameObject* content) {
  GameObject& text = present(content, "dr_Content (\"Content\")");
  // The position is read, changed in y alone and written back, so the content keeps its x and z.
  Vec3 p = text.position();
  p.y = kDescriptionTop;
  text.setPosition(p);
}

void conhide::initialise() {
  isVertibra = false;
  // Both objects are looked up once and kept; a name that is not found goes unnoticed until
  // resetinfo or hidek uses the result.
  dr_Content = scene().find("Content");
  mainG = scene().find("Game");
  cne = Color(0.0f, 255.0f, 255.0f, 255.0f);
  if (go != nullptr) m_animator = go->getComponent<Animator>();
  conview = false;
}

void conhide::describe(FieldVisitor& v) {
  v.field("conview", conview);
  v.field("go", go);
  v.field("panalbutton", panalbutton);
  v.field("icon", icon);
  v.field("c", c);
  v.field("cne", cne);
  v.field("isVertibra", isVertibra);
}

void conhide::describeOps(Ops<conhide>& ops) {
  ops.add("hidek", &conhide::hidek);
  ops.add("hidek_forinfoclick", &conhide::hidek_forinfoclick);
  ops.add("panlbuth", &conhide::panlbuth);
  ops.add("panlbuths", &conhide::panlbuths);
  ops.add("resetinfo", &conhide::resetinfo);
}

void conhide::hidek() {
  // This blocks closing as well as opening: while help holds panel_on_screen, a press changes
  // nothing. hidek_forinfoclick has no such check.
  if (componentOn<kmain>(mainG, "mainG (\"Game\")").panel_on_screen) return;
  if (conview) {
    tintIcon(c);
    // With isVertibra set, the panel still slides and the icon is tinted, but panalbutton's
    // animator is left alone, here and in the opening branch.
    if (!isVertibra) button(false);
    slide(false);
    conview = false;
  } else {
    tintIcon(cne);
    slide(true);
    if (!isVertibra) button(true);
    conview = true;
  }
}

void conhide::hidek_forinfoclick() {
  // This is the same flag hidek uses, so after opening the panel here the next hidek takes its
  // closing branch.
  conview = !conview;
  slide(conview);
}

void conhide::panlbuth() { button(false); }

void conhide::panlbuths() { button(true); }

void conhide::resetinfo() { resetDescription(dr_Content); }

// Without go the panel has no slide animator and stays where it is.
void conhide::slide(bool open) {
  if (m_animator != nullptr) m_animator->setBool("SlideOut", open);
}

void conhide::button(bool value) { present(panalbutton, "panalbutton").setBool("back", value); }

void conhide::tintIcon(Color tint) { componentOn<Image>(icon, "icon").color = tint; }

void contentinfore::describe(FieldVisitor& v) { v.field("dr_Content", dr_Content); }

void contentinfore::describeOps(Ops<contentinfore>& ops) {
  ops.add("resetinfo", &contentinfore::resetinfo);
}

void contentinfore::resetinfo() { resetDescription(dr_Content); }

void textsisefixinfo::initialise() {
  rt_ = &componentOn<RectTransform>(&gameObject(), gameObject().name());
  txt_ = &componentOn<Text>(&gameObject(), gameObject().name());
}

// The width is kept in the rectangle's own terms: a box stretched across its parent has a
// size delta of its own, not its resolved width.
void textsisefixinfo::tick() {
  if (rt_ == nullptr || txt_ == nullptr) return;  // initialise reported what is missing
  // Set again on each tick, so the box follows a changed text without being told.
  rt_->sizeDelta.y = txt_->preferredHeight();
}

void infocloseanimation::describeOps(Ops<infocloseanimation>& ops) {
  ops.add("done", &infocloseanimation::done);
}

void infocloseanimation::done() { gameObject().setActive(false); }

}  // namespace anatome
