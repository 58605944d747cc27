// Background taps: classifies short touches into single and double taps a moment after
// they end, and drops the selection on a double tap over a collider.
#pragma once

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/input.h"
#include "platform/math.h"

namespace anatome {

class bgtouchdeselect : public Component {
 public:
  static constexpr const char* kTypeName = "bgtouchdeselect";
  // A touch shorter than this is a tap; a tap is classified this long after it ends.
  static constexpr float kTapLength = 0.2f;
  static constexpr double kClassifyDelay = 0.3;

  float touchDuration = 0.0f;  // how long the current touch has lasted
  Touch touch;                 // the first touch as of the last tick that had one

  void tick() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<bgtouchdeselect>& ops);

  bool IsPointerOverUIObject();

 private:
  Sequence singleOrDouble();
  void deselectOnDoubleTap();
  // The finger's position while one touches; after the release, where it lifted.
  Vec2 pointerPosition() const;
};

}  // namespace anatome
