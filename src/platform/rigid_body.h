// RigidBody: marks an object as a physics body. Nothing is simulated; the flag is kept for
// the behaviours that read it.
#pragma once

#include "platform/component.h"
#include "platform/component_type.h"

namespace anatome {

class RigidBody : public Component {
 public:
  static constexpr const char* kTypeName = "RigidBody";

  bool freezeRotation = false;

  void describe(FieldVisitor& v) override { v.field("freezeRotation", freezeRotation); }
};

}  // namespace anatome
