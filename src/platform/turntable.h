// Turntable: turns its object about the world's up axis. A small built-in behaviour for
// fixture scenes and examples (spinning, speed, a timed spin).
#pragma once

#include "platform/component.h"
#include "platform/component_type.h"

namespace anatome {

class Turntable : public Component {
 public:
  static constexpr const char* kTypeName = "Turntable";

  float degreesPerSecond = 30.0f;
  bool spinning = true;

  void tick() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<Turntable>& ops);

  void toggle();
  void setSpeed(float degrees);
  // Spins for `duration` seconds, then stops and logs "turntable stopped".
  void spinFor(float duration);

 private:
  Sequence stopAfter(float duration);
};

}  // namespace anatome
