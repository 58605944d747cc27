#include "scene/bgtouchdeselect.h"

#include "platform/runtime.h"
#include "platform/text.h"
#include "scene/kmain.h"
#include "scene/knowobjects.h"
#include "scene/part_access.h"

namespace anatome {

void bgtouchdeselect::describe(FieldVisitor& v) { v.field("touchDuration", touchDuration); }

void bgtouchdeselect::describeOps(Ops<bgtouchdeselect>& ops) {
  ops.add("IsPointerOverUIObject", &bgtouchdeselect::IsPointerOverUIObject);
}

void bgtouchdeselect::tick() {
  const Input& input = runtime().input();
  if (input.touchCount() == 0) {
    touchDuration = 0.0f;
    return;
  }
  touchDuration += static_cast<float>(runtime().time().deltaTime);
  touch = input.getTouch(0);
  // One classification per short tap; several may wait at once.
  if (touch.phase == TouchPhase::Ended && touchDuration < kTapLength) {
    startSequence("singleOrDouble", singleOrDouble());
  }
}

Sequence bgtouchdeselect::singleOrDouble() {
  co_await seconds(kClassifyDelay);
  if (touch.tapCount == 1) {
    log("Single");
    co_return;
  }
  if (touch.tapCount != 2) co_return;
  // The second tap's own classification ends unheard; this one runs on to its end.
  stopSequence("singleOrDouble");
  log("Double");
  deselectOnDoubleTap();
}

void bgtouchdeselect::deselectOnDoubleTap() {
  if (!rayHitsCollider(runtime(), pointerPosition()) || IsPointerOverUIObject()) return;
  kmain& k = componentOnNamed<kmain>(scene(), "Game");
  if (!k.selectedobj) return;
  GameObject& part = requireObject(scene(), k.objectname);
  knowobjects& record = recordOf(part);
  showInstance(part, materialOf(record, 0));
  k.objectname.clear();
  k.selectedobj = false;
  if (record.knmaterial == kCodeXray) showShared(part, materialOf(record, 1));
  namedText(scene(), "Objectname").text = "Select an object";
  namedText(scene(), "Content").text = "Select an object for more information";
}

Vec2 bgtouchdeselect::pointerPosition() const {
  // The classification runs after the finger has lifted; the pointer is then where the
  // last touch was, as on a phone, not wherever the desktop mouse happens to be.
  const Input& input = runtime().input();
  return input.touchCount() > 0 ? input.pointerPosition() : touch.position;
}

bool bgtouchdeselect::IsPointerOverUIObject() {
  return pointerOverInterface(runtime(), pointerPosition());
}

}  // namespace anatome
