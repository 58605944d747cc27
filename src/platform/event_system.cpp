/*
 * Turns each frame's mouse, touch and keyboard input into calls on the handlers of the scene's UI
 * objects. update first drops what belongs to an old scene or to dead objects, since objects are
 * held as raw pointers, and then serves the mouse, the touches and typed text. A pointer goes
 * through press, move and release: press finds the handlers upwards from the object hit and keeps
 * them in the Pointer, so later drag and release events reach the same objects wherever the
 * pointer has gone. A press also sets the keyboard focus, which decides where typeText sends its
 * characters.
 */
#include "platform/event_system.h"

#include <algorithm>
#include <string>

#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/input_field.h"
#include "platform/object.h"
#include "platform/rect_transform.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scroll_view.h"

namespace anatome {

namespace {

// One enabled component that blocks the pointer is enough; disabled ones do not count.
bool isRaycastTarget(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    const auto* t = dynamic_cast<const RaycastTarget*>(c.get());
    if (t != nullptr && t->blocksPointer()) return true;
  }
  return false;
}

// Collects the elements under a point in draw order (bottom first).
class Raycaster {
 public:
  explicit Raycaster(Vec2 point) : point_(point) {}

  void canvas(Canvas& c) {
    // The scale is set anew for each canvas, and the canvas rectangle serves as both the root's
    // own rectangle and the first clip.
    scale_ = c.scale();
    const ScreenRect screen = c.rect();
    visit(c.gameObject(), screen, screen, true);
  }
  std::vector<GameObject*>& hits() { return hits_; }

 private:
  // rect arrives as the parent's rectangle and becomes the object's own below. Both rectangles are
  // copies, so what one child does to them does not reach its siblings.
  void visit(GameObject& o, ScreenRect rect, ScreenRect clip, bool root) {
    if (!o.activeInHierarchy()) return;
    const CanvasGroup* group = exactComponent<CanvasGroup>(o);
    // Returning here leaves out the children too, so one such group lets the pointer through its
    // whole subtree.
    if (group != nullptr && group->enabled() && !group->blocksRaycasts) return;
    if (!root) {
      if (const RectTransform* r = exactComponent<RectTransform>(o))
        rect = r->resolve(rect, scale_);
    }
    // A miss does not end the walk, because children may lie outside their parent's rectangle.
    if (rect.contains(point_) && clip.contains(point_) && isRaycastTarget(o)) hits_.push_back(&o);
    if (const ScrollView* s = exactComponent<ScrollView>(o); s != nullptr && s->enabled()) {
      // The clip narrows after the scroll view's own hit test, so it applies to the descendants
      // only. Nested scroll views intersect their clips.
      clip = clip.intersect(s->viewport != nullptr ? s->viewport->rect() : rect);
    }
    for (GameObject* child : o.children()) visit(*child, rect, clip, false);
  }

  Vec2 point_;
  float scale_ = 1.0f;
  std::vector<GameObject*> hits_;
};

template <class H>
bool hasHandler(const GameObject& o) {
  return std::any_of(o.components().begin(), o.components().end(), [](const auto& c) {
    return c->isActiveAndEnabled() && dynamic_cast<H*>(c.get()) != nullptr;
  });
}

// The first object from `from` upwards with an enabled handler of kind H.
template <class H>
GameObject* findHandler(GameObject* from) {
  for (GameObject* o = from; o != nullptr; o = o->parent()) {
    if (hasHandler<H>(*o)) return o;
  }
  return nullptr;
}

// Calls `call` on every enabled handler of kind H on `target`; errors go to the log.
template <class H, class F>
void dispatch(GameObject* target, std::string_view what, F&& call) {
  // A null target is normal: findHandler returns null when no object up the chain handles the
  // event.
  if (target == nullptr) return;
  std::vector<Component*> handlers;  // a handler may add components
  for (const auto& c : target->components()) {
    if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get()) != nullptr)
      handlers.push_back(c.get());
  }
  for (Component* c : handlers) {
    target->scene().guarded(*c, what, [&] { call(*dynamic_cast<H*>(c)); });
  }
}

}  // namespace

EventSystem::EventSystem(Runtime& runtime) : runtime_(runtime) {}

EventSystem::~EventSystem() = default;

FontCache& EventSystem::fonts() {
  if (!fonts_) fonts_ = std::make_unique<FontCache>(&runtime_.log());
  return *fonts_;
}

std::vector<GameObject*> EventSystem::raycastAll(Vec2 screenPoint) const {
  const Scene* scene = runtime_.scene();
  if (scene == nullptr) return {};
  Raycaster caster(screenPoint);
  for (Canvas* c : Canvas::rootsInDrawOrder(*scene)) caster.canvas(*c);
  std::vector<GameObject*> hits = std::move(caster.hits());
  // Hits were collected bottom first; callers get the topmost object at the front.
  std::reverse(hits.begin(), hits.end());
  return hits;
}

GameObject* EventSystem::raycast(Vec2 screenPoint) const {
  const std::vector<GameObject*> hits = raycastAll(screenPoint);
  return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::takesWheel(Vec2 screenPoint) const {
  return findHandler<ScrollHandler>(raycast(screenPoint)) != nullptr;
}

bool EventSystem::isPointerOverUI(int pointerId) const { return hovered(pointerId) != nullptr; }

GameObject* EventSystem::hovered(int pointerId) const {
  auto it = pointers_.find(pointerId);
  // An unknown pointer, or a touch not seen in this update, is over nothing.
  return it != pointers_.end() && it->second.present ? it->second.data.current : nullptr;
}

void EventSystem::sceneChanged() {
  // State is dropped without pointerUp or endEdit, since those calls would go to objects of the
  // scene that was left.
  pointers_.clear();
  focus_ = nullptr;
  scene_ = runtime_.scene();
}

void EventSystem::update() {
  const Scene* scene = runtime_.scene();
  // This comes before the null check, so the old state also goes when there is no scene any more.
  if (scene != scene_) sceneChanged();
  if (scene == nullptr) return;
  forgetDeadObjects(*scene);
  updateMouse();
  updateTouches();
  typeFromInput();
}

void EventSystem::forgetDeadObjects(const Scene& scene) {
  const auto& live = scene.objects();
  auto check = [&](GameObject*& o) {
    // The list is searched first, and only a pointer found there is dereferenced: an object
    // missing from it may already be freed.
    if (o != nullptr && (std::find(live.begin(), live.end(), o) == live.end() || o->destroyed()))
      o = nullptr;
  };
  for (auto& [id, p] : pointers_) {
    for (GameObject** o :
         {&p.data.pressed, &p.data.current, &p.pressTarget, &p.clickTarget, &p.dragTarget}) {
      check(*o);
    }
  }
  check(focus_);
}

void EventSystem::updateMouse() {
  const Input& in = runtime_.input();
  Pointer& p = pointers_[kMouse];
  p.present = true;
  p.data.pointerId = kMouse;
  const Vec2 at = in.mousePosition();
  p.data.current = raycast(at);
  if (const float notches = in.getAxis("Mouse ScrollWheel") / Input::kScrollPerNotch;
      notches != 0.0f) {
    p.data.position = at;
    // The wheel follows the object under the pointer, whether or not a button is held.
    dispatch<ScrollHandler>(findHandler<ScrollHandler>(p.data.current), "scroll",
                            [&](ScrollHandler& h) { h.scroll(p.data, notches); });
  }
  if (in.mouseToTouch()) {
    // While the mouse acts as a touch, this pointer only hovers and scrolls. A press still open
    // when that starts is ended without a click.
    if (p.down) release(p, at, false);
    p.data.position = at;
    return;
  }
  if (in.getMouseButtonDown(0)) press(p, at);
  if (p.down)
    move(p, at);
  else
    p.data.position = at;
  // A press and release within one frame runs press, move and release in this one call. If the
  // button is no longer held but no release was reported, the press ends without a click.
  if (p.down && !in.getMouseButton(0)) release(p, at, in.getMouseButtonUp(0));
}

void EventSystem::updateTouches() {
  for (auto& [id, p] : pointers_) {
    // Touches are marked absent and then marked present again if the input still lists them; the
    // loop at the end removes the rest. A touch that ended stays known until it leaves the list.
    if (id != kMouse) p.present = false;
  }
  for (const Touch& t : runtime_.input().touches()) {
    Pointer& p = pointers_[t.fingerId];
    p.present = true;
    p.data.pointerId = t.fingerId;
    p.data.current = raycast(t.position);
    switch (t.phase) {
      case TouchPhase::Began:
        // A finger that begins again while still down first closes its old press, so that target
        // gets its pointerUp.
        if (p.down) release(p, t.position, false);
        press(p, t.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (p.down)
          move(p, t.position);
        else
          p.data.position = t.position;
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (p.down) release(p, t.position, t.phase == TouchPhase::Ended);
        break;
    }
  }
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (it->second.present) {
      ++it;
      continue;
    }
    // A touch that vanished without an end still owes its targets endDrag and pointerUp, so it is
    // released before it is erased.
    if (it->second.down) release(it->second, it->second.data.position, false);
    it = pointers_.erase(it);
  }
}

void EventSystem::press(Pointer& p, Vec2 position) {
  p.down = true;
  p.clickable = true;
  p.data.position = p.data.pressPosition = position;
  p.data.delta = Vec2(0.0f);
  p.data.dragging = false;
  GameObject* hit = p.data.current;
  p.data.pressed = hit;
  focusFromPress(hit);
  // The three searches are separate and may stop at different objects: a press on a button inside
  // a list can click the button and drag the list.
  p.pressTarget = findHandler<PressHandler>(hit);
  p.clickTarget = findHandler<ClickHandler>(hit);
  p.dragTarget = findHandler<DragHandler>(hit);
  dispatch<PressHandler>(p.pressTarget, "pointerDown",
                         [&](PressHandler& h) { h.pointerDown(p.data); });
}

bool EventSystem::usesDragThreshold(GameObject& target) const {
  // One enabled handler that wants the threshold is enough to apply it to the whole object.
  return std::any_of(target.components().begin(), target.components().end(), [](const auto& c) {
    const auto* h = dynamic_cast<const DragHandler*>(c.get());
    return h != nullptr && c->isActiveAndEnabled() && h->useDragThreshold();
  });
}

void EventSystem::move(Pointer& p, Vec2 position) {
  p.data.delta = position - p.data.position;
  p.data.position = position;
  if (!p.data.dragging) {
    const bool threshold = p.dragTarget == nullptr || usesDragThreshold(*p.dragTarget);
    // The distance is measured from the press position, not from the last frame, so slow movement
    // adds up. Without a threshold the smallest movement starts the drag.
    if (glm::length(position - p.data.pressPosition) <= (threshold ? kDragThreshold : 0.0f)) return;
    p.data.dragging = true;
    // Moving past the limit rules out a click even when nothing handles the drag.
    p.clickable = false;
    dispatch<DragHandler>(p.dragTarget, "beginDrag", [&](DragHandler& h) { h.beginDrag(p.data); });
  } else if (p.data.delta == Vec2(0.0f)) {
    // A drag that stays in place sends no event. The frame that starts a drag sends beginDrag and
    // then drag.
    return;
  }
  dispatch<DragHandler>(p.dragTarget, "drag", [&](DragHandler& h) { h.drag(p.data); });
}

void EventSystem::release(Pointer& p, Vec2 position, bool click) {
  // The last stretch counts as movement first, so a jump beyond the threshold in the final frame
  // becomes a drag and not a click.
  move(p, position);
  if (p.data.dragging) {
    dispatch<DragHandler>(p.dragTarget, "endDrag", [&](DragHandler& h) { h.endDrag(p.data); });
  }
  dispatch<PressHandler>(p.pressTarget, "pointerUp", [&](PressHandler& h) { h.pointerUp(p.data); });
  // The handler is looked up again from the object now under the pointer: pressing a button's
  // label and releasing over its icon still clicks, releasing over another button does not.
  if (click && p.clickable && p.clickTarget != nullptr &&
      findHandler<ClickHandler>(p.data.current) == p.clickTarget) {
    dispatch<ClickHandler>(p.clickTarget, "pointerClick",
                           [&](ClickHandler& h) { h.pointerClick(p.data); });
  }
  p.down = false;
  p.clickable = false;
  p.data.dragging = false;
  p.data.pressed = nullptr;
  p.pressTarget = p.clickTarget = p.dragTarget = nullptr;
}

void EventSystem::focusFromPress(GameObject* hit) {
  // The focus goes to the first control up from the hit, when that is an input field.
  InputField* field = nullptr;
  for (GameObject* o = hit; o != nullptr; o = o->parent()) {
    // The search stops at the first active control, so a button placed inside an input field takes
    // the focus away from it. A press on nothing clears the focus as well.
    if (!hasHandler<Selectable>(*o)) continue;
    field = o->getComponent<InputField>();
    break;
  }
  setFocus(field != nullptr && field->isInteractable() ? field : nullptr);
}

InputField* EventSystem::focused() const {
  return focus_ != nullptr ? focus_->getComponent<InputField>() : nullptr;
}

void EventSystem::setFocus(InputField* field) {
  GameObject* next = field != nullptr ? &field->gameObject() : nullptr;
  if (next == focus_) return;
  InputField* old = focused();
  // The focus changes before endEdit runs, so code called from there already sees the new one.
  focus_ = next;
  if (old != nullptr) old->scene().guarded(*old, "endEdit", [&] { old->endEdit(); });
}

void EventSystem::typeText(std::string_view utf8) {
  InputField* field = focused();
  if (field == nullptr || utf8.empty()) return;
  bool ended = false;
  field->scene().guarded(*field, "type", [&] { ended = field->type(utf8); });
  // The field reports that editing is over, and clearing the focus is what calls its endEdit.
  if (ended) setFocus(nullptr);
}

void EventSystem::typeInto(InputField& field, std::string_view utf8) {
  // Any other field that had the focus ends its edit here, even when there is no text to type.
  setFocus(&field);
  typeText(utf8);
}

void EventSystem::typeFromInput() {
  const Input& in = runtime_.input();
  std::string typed = in.inputString();
  // The keys are added after the frame's characters: "ab" with Backspace in the same frame is
  // typed as "ab" and then a backspace.
  if (in.getKeyDown(kBackspaceKey)) typed += '\b';
  if (in.getKeyDown(kReturnKey)) typed += '\n';
  typeText(typed);
}

}  // namespace anatome
