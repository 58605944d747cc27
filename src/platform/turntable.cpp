/*
 * Turns the object about the world y axis by speed times the scaled frame time: 30 degrees per
 * second over 0.02 seconds gives 0.6 degrees.
 */
#include "platform/turntable.h"

#include "platform/object.h"
#include "platform/runtime.h"

namespace anatome {

void Turntable::tick() {
  if (!spinning) return;
  gameObject().rotate({0.0f, degreesPerSecond * static_cast<float>(runtime().time().deltaTime), 0.0f},
                      Space::World);
}

void Turntable::describe(FieldVisitor& v) {
  v.field("degreesPerSecond", degreesPerSecond);
  v.field("spinning", spinning);
}

void Turntable::describeOps(Ops<Turntable>& ops) {
  ops.add("toggle", &Turntable::toggle);
  ops.add("setSpeed", &Turntable::setSpeed);
  ops.add("spinFor", &Turntable::spinFor);
}

void Turntable::toggle() { spinning = !spinning; }

void Turntable::setSpeed(float degrees) { degreesPerSecond = degrees; }

void Turntable::spinFor(float duration) {
  // Ends a pending timer first, or it would cut the new spin short: spinFor(10) called three
  // seconds into spinFor(5) would stop after two.
  stopSequence("stopAfter");
  spinning = true;
  startSequence("stopAfter", stopAfter(duration));
}

Sequence Turntable::stopAfter(float duration) {
  co_await seconds(duration);
  spinning = false;
  log("turntable stopped");
}

}  // namespace anatome
