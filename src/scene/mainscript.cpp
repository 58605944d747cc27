/*
 * Keeps at most one object tinted. A press on an objscript object is ignored while a panel is
 * open; otherwise it asks the mainscript on "Game" to give the previous object its colour back,
 * then stores its own name and colour there and tints itself. The restore must come before the new
 * values are stored, because both use the same fields.
 */
#include "scene/mainscript.h"

#include "platform/runtime.h"
#include "platform/text.h"
#include "scene/part_access.h"
#include "shell/info_panel.h"
#include "shell/side_menu.h"

namespace anatome {

namespace {

const Color kTint{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

}  // namespace

void mainscript::initialise() {
  selctedobj = false;
  mainobjname = "qelto";  // a name no scene object has
}

void mainscript::tick() {
  if (runtime().input().getKeyDown("Escape")) runtime().quit();
}

void mainscript::describe(FieldVisitor& v) {
  v.field("selctedobj", selctedobj);
  v.field("mainObdetail", mainObdetail);
  v.field("backupgo", backupgo);
  v.field("Colorbackup", Colorbackup);
  v.field("mainobjname", mainobjname);
}

void mainscript::describeOps(Ops<mainscript>& ops) {
  ops.add("getcolorback", &mainscript::getcolorback);
}

void mainscript::getcolorback() {
  GameObject* tinted = scene().find(mainobjname);
  // With no active object of that name nothing changes, and selctedobj stays as it was.
  if (tinted == nullptr) return;
  rendererOf(*tinted).materialInstance().color = Colorbackup;
  selctedobj = false;
}

// Replaces the base initialise without calling it, so selctedobj and mainobjname are not reset
// here.
void copyGobj::initialise() { backupgo = &gameObject(); }

void copyGobj::describeOps(Ops<copyGobj>& ops) {
  // The inherited method's address has type pointer to member of mainscript; the cast turns it
  // into the copyGobj form.
  ops.add("getcolorback", static_cast<void (copyGobj::*)()>(&mainscript::getcolorback));
}

void objscript::describe(FieldVisitor& v) { v.field("objscriptOdetail", objscriptOdetail); }

bool objscript::panelsOpen() const {
  // A missing object is a scene error, while an object without the component counts as a closed
  // panel.
  const auto* info = requireObject(scene(), "Img_info").getComponent<conhide>();
  const auto* views = requireObject(scene(), "Img_Views").getComponent<viewpanhide>();
  return (info != nullptr && info->conview) || (views != nullptr && views->conviewd);
}

void objscript::pointerPressed() {
  const std::string& name = gameObject().name();
  log(name);
  if (panelsOpen()) return;
  mainscript& m = componentOnNamed<mainscript>(scene(), "Game");
  // A substring test: while "Rib 2" is tinted, a press on "Rib" is ignored as well as one on "Rib
  // 2".
  if (m.mainobjname.find(name) != std::string::npos) return;
  if (m.selctedobj) {
    m.getcolorback();
    log("in color back " + name);
  }
  log("in string cheak  " + name);
  m.mainObdetail = objscriptOdetail;
  m.mainobjname = name;
  namedText(scene(), "titalText").text = name;
  tint(m);
  if (GameObject* info = scene().find("Textinfo")) textOn(info, "Textinfo").text = objscriptOdetail;
  m.selctedobj = true;
  m.mainObdetail = objscriptOdetail;
}

void objscript::tint(mainscript& m) {
  Material& own = rendererOf(gameObject()).materialInstance();
  // Saved before the tint overwrites it. The material is this renderer's own instance, so objects
  // sharing the original keep their colour.
  m.Colorbackup = own.color;
  own.color = kTint;
}

}  // namespace anatome
