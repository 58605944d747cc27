#include "scene/part_list_entry.h"

#include "camera/smooth_orbit_cam.h"
#include "content/search.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/selectable.h"
#include "platform/text.h"
#include "scene/kmain.h"
#include "scene/knowobjects.h"
#include "scene/part_access.h"

namespace anatome {

Text* firstTextIn(GameObject& holder) {
  // By exact class (nothing derives from Text): the search rewrites thousands of entries
  // per keystroke, and a cast per component would dominate it.
  static const ComponentTypeInfo& text = typeInfoOf<Text>();
  for (const auto& c : holder.components()) {
    if (&c->type() == &text) return static_cast<Text*>(c.get());
  }
  for (GameObject* child : holder.children()) {
    if (Text* found = firstTextIn(*child)) return found;
  }
  return nullptr;
}

void butonclick::initialise() {
  btn = gameObject().getComponent<Button>();
  if (btn != nullptr) {
    gameObject().bindings().push_back(
        Binding{"click", &gameObject(), kTypeName, "TaskOnClick", {}, false});
  }
  t = firstTextIn(gameObject());
  Obj = t != nullptr ? scene().find(t->text) : nullptr;
  searchGa = scene().find("Search");
  dr_Content = scene().find("Content");
}

void butonclick::describe(FieldVisitor& v) {
  v.field("btn", btn);
  v.field("t", t);
  v.field("Obj", Obj);
  v.field("searchGa", searchGa);
  v.field("dr_Content", dr_Content);
}

void butonclick::describeOps(Ops<butonclick>& ops) {
  ops.add("TaskOnClick", &butonclick::TaskOnClick);
}

void butonclick::TaskOnClick() {
  kmain& game = componentOnNamed<kmain>(scene(), "Game");
  // The name shown now: the search may have rewritten the entry since it initialised.
  const std::string name =
      present(t, [&] { return "Text on \"" + gameObject().name() + "\""; }).text;
  if (game.objectname == name) {
    GameObject& part = present(Obj, [&] { return "object \"" + name + "\""; });
    knowobjects& record = recordOf(part);
    showInstance(part, materialOf(record, 0));
    game.objectname = "k";  // matches no part
    game.selectedobj = false;
    // An X-rayed part stays shown through.
    if (record.knmaterial == kCodeXray) showShared(part, materialOf(record, 1));
    namedText(scene(), "Objectname").text = "Select An Object";
    namedText(scene(), "Content").text = "Select An Object for More information";
  } else {
    game.selectedobj = true;
    game.setobjdetails(name);
  }
  log("oneeeeeeeee");
  search_& search = componentOnNamed<search_>(scene(), "Canvas");
  search.click_();
  search.clicked = true;
  search.Anim_moveput();
  // A hidden part is inactive but still glides into view.
  GameObject* part = scene().findAny(name);
  present(part, [&] { return "object \"" + name + "\""; });
  componentOn<knowobjects>(part, name).search_calltoSmoth();
  SmoothOrbitCam& orbit = componentOnNamed<SmoothOrbitCam>(scene(), "CameraSystem");
  orbit.fadeval(true, 0, 1);
  orbit.fadeval(true, 0, 2);
  GameObject& content = present(dr_Content, "dr_Content");
  const Vec3 p = content.position();
  content.setPosition({p.x, kDescriptionAfterListPress, p.z});
}

}  // namespace anatome
