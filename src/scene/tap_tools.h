// Small tap components a scene may attach to objects: `newraycast` removes what a touch
// lands on, `alltouch` scales its object by pinching, `hide` clears its object's colour
// when pressed, `changegameobj` swaps two objects' places from a button.
#pragma once

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class GameObject;

class newraycast : public Component {
 public:
  static constexpr const char* kTypeName = "newraycast";

  void tick() override;
};

class alltouch : public Component {
 public:
  static constexpr const char* kTypeName = "alltouch";

  float speed = 0.1f;
  float initialFingersDistance = 0.0f;
  Vec3 initialScale{1.0f};

  void tick() override;
  void describe(FieldVisitor& v) override;
};

class hide : public Component {
 public:
  static constexpr const char* kTypeName = "hide";

  void pointerPressed() override;
};

class changegameobj : public Component {
 public:
  static constexpr const char* kTypeName = "changegameobj";

  GameObject* maingameobj = nullptr;
  GameObject* changetothis = nullptr;

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<changegameobj>& ops);

  // Moves `changetothis` here, then "BRAIN_FBX" to where "GameObject" is.
  void change();
};

}  // namespace anatome
