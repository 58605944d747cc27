/*
 * Small independent touch handlers: one hides whatever a finger lands on, one scales its object
 * with a two-finger pinch, one blanks its object's colour on a press, and one moves objects to
 * other objects' positions. They share no state.
 */
#include "scene/tap_tools.h"

#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/runtime.h"
#include "scene/part_access.h"

namespace anatome {

void newraycast::tick() {
  for (const Touch& t : runtime().input().touches()) {
    // Acts only in the frame a finger lands, so holding or dragging it does not hide more objects.
    if (t.phase != TouchPhase::Began) continue;
    const Camera& camera = present(Camera::main(scene()), "main camera");
    RaycastHit hit;
    if (!runtime().physics().raycast(camera.screenPointToRay(t.position), hit)) continue;
    // Copied before the message goes out, so the later lookup does not have to touch the hit
    // object again.
    const std::string name = hit.object->name();
    hit.object->sendMessage("Selected");
    log("name" + name);
    // "Selected" may have deactivated it already; then there is nothing left to do.
    if (GameObject* found = scene().find(name)) found->setActive(false);
  }
}

void alltouch::describe(FieldVisitor& v) {
  v.field("speed", speed);
  v.field("initialFingersDistance", initialFingersDistance);
  v.field("initialScale", initialScale);
}

void alltouch::tick() {
  const Input& input = runtime().input();
  if (input.touchCount() != 2) return;
  const Touch& a = input.getTouch(0);
  const Touch& b = input.getTouch(1);
  const float distance = glm::distance(a.position, b.position);
  if (a.phase == TouchPhase::Began) {
    initialFingersDistance = distance;
    initialScale = gameObject().localScale();
  }
  // No start distance yet (or fingers that began on one spot): the scale stays.
  if (initialFingersDistance == 0.0f) return;
  // Scales from the values stored at the start, not from the last frame, so changes do not pile
  // up: a start distance of 100, now 150, turns a scale of 2 into 3.
  gameObject().setLocalScale(initialScale * (distance / initialFingersDistance));
}

void hide::pointerPressed() { rendererOf(gameObject()).materialInstance().color = Color(0.0f); }

void changegameobj::describe(FieldVisitor& v) {
  v.field("maingameobj", maingameobj);
  v.field("changetothis", changetothis);
}

void changegameobj::describeOps(Ops<changegameobj>& ops) {
  ops.add("change", &changegameobj::change);
}

void changegameobj::change() {
  present(changetothis, "changetothis").setPosition(gameObject().position());
  // Both names must belong to active objects; if either is missing, the error comes after
  // changetothis has already moved.
  requireObject(scene(), "BRAIN_FBX").setPosition(requireObject(scene(), "GameObject").position());
}

}  // namespace anatome
