/*
 * Times a touch from its start or last move to its end and, if that took at most kShortPress,
 * calls onclick_touch on the part named in selectobjname. The name, which getclick sets, is kept
 * after a press, so later short presses go to the same part until another name is given.
 */
#include "scene/touch_timing.h"

#include <fmt/format.h>

#include "platform/runtime.h"
#include "platform/text.h"
#include "scene/knowobjects.h"
#include "scene/part_access.h"

namespace anatome {

void TOUCHTIMING::initialise() {
  kstatus = false;
  click = false;
}

void TOUCHTIMING::describe(FieldVisitor& v) {
  v.field("kstatus", kstatus);
  v.field("click", click);
  v.field("selectobjname", selectobjname);
}

void TOUCHTIMING::describeOps(Ops<TOUCHTIMING>& ops) {
  ops.add("getclick", &TOUCHTIMING::getclick);
}

void TOUCHTIMING::getclick(const std::string& name) {
  selectobjname = name;
  click = true;
}

void TOUCHTIMING::tick() {
  const Input& input = runtime().input();
  if (input.touchCount() == 0) return;
  kstatus = false;
  click = false;
  const Touch& first = input.getTouch(0);
  const double now = runtime().time().time;
  if (first.phase == TouchPhase::Began) TouchTime = static_cast<float>(now);
  if (first.phase == TouchPhase::Moved) {
    // A move restarts the clock, so a drag can still end as a short press: start at 10.0, last
    // move at 12.0 and end at 12.4 gives 0.4, within the 0.5 limit.
    TouchTime = static_cast<float>(now);
    kstatus = false;
  }
  if (first.phase == TouchPhase::Ended) {
    kstatus = now - TouchTime <= kShortPress;
    if (!kstatus) namedText(scene(), "infotext").text = fmt::format("long{}", TouchTime);
  }
  if (!kstatus) return;
  kstatus = false;
  click = false;
  // The call has no effect; a name that matches no part is simply passed over.
  GameObject* part = scene().find(selectobjname);
  if (auto* record = part ? part->getComponent<knowobjects>() : nullptr) record->onclick_touch();
}

}  // namespace anatome
