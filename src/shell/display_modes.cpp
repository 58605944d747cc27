/*
 * Switches the main camera's background colour and swaps the model for a labelled picture. The two
 * components are joined by one flag: background::hidek flips backchange, and Label_script::tick
 * reads it to choose the label set. Label_script::hidek mainly flips conviewd and the icon tint,
 * leaving tick to show and hide the objects.
 */
#include "shell/display_modes.h"

#include "platform/camera.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "scene/part_access.h"

namespace anatome {

namespace {

constexpr Color kWhite{1.0f};

void setActive(GameObject* object, const char* what, bool active) {
  present(object, what).setActive(active);
}

}  // namespace

// background

void background::initialise() {
  // The icons and the flag are put in the dark state, but the camera's colour is not touched, so
  // the three agree only if the scene's camera starts out dark.
  showIcons(false);
  backchange = false;
}

void background::describe(FieldVisitor& v) {
  v.field("backchange", backchange);
  v.field("Main3d_icon", Main3d_icon);
  v.field("Mainanimation_icon", Mainanimation_icon);
}

void background::describeOps(Ops<background>& ops) { ops.add("hidek", &background::hidek); }

void background::hidek() {
  Camera& camera = componentOnNamed<Camera>(scene(), "Main Camera");
  if (!backchange) {
    camera.backgroundColor = kWhite;
    backchange = true;
    showIcons(true);
  } else {
    showIcons(false);
    camera.backgroundColor = kDarkBackground;
    backchange = false;
  }
}

void background::showIcons(bool white) {
  setActive(Mainanimation_icon, "Mainanimation_icon", white);
  setActive(Main3d_icon, "Main3d_icon", !white);
}

// Label_script

void Label_script::initialise() {
  conviewd = false;
  myColor = kHighlightTint;
}

void Label_script::describe(FieldVisitor& v) {
  v.field("conviewd", conviewd);
  v.field("BGcheak", BGcheak);
  v.field("iimg", iimg);
  v.field("blackl", blackl);
  v.field("Whitel", Whitel);
  v.field("MainObjparent", MainObjparent);
}

void Label_script::describeOps(Ops<Label_script>& ops) { ops.add("hidek", &Label_script::hidek); }

void Label_script::hidek() {
  // A panel counts as open when find returns it by name; the press then changes nothing, not even
  // the icon.
  if (scene().find("helppanel") != nullptr || scene().find("Search") != nullptr) return;
  Image& icon = present(iimg, "iimg");
  if (conviewd) {
    icon.color = kWhite;
    conviewd = false;
  } else {
    myColor = kHighlightTint;
    icon.color = myColor;
    conviewd = true;
    // Shown whatever the background is; with backchange false, the next tick hides blackl again
    // and shows Whitel.
    setActive(blackl, "blackl", true);
  }
}

// The label set follows the background within a frame while labels are shown; otherwise
// the model is shown and both label sets are hidden.
void Label_script::tick() {
  if (conviewd) {
    // Read on each tick while labels are shown, so the background button swaps the label sets
    // without having to call this component.
    const bool white = componentOn<background>(BGcheak, "BGcheak").backchange;
    setActive(blackl, "blackl", white);
    setActive(Whitel, "Whitel", !white);
    setActive(MainObjparent, "MainObjparent", false);
  } else {
    setActive(MainObjparent, "MainObjparent", true);
    setActive(blackl, "blackl", false);
    setActive(Whitel, "Whitel", false);
  }
}

}  // namespace anatome
