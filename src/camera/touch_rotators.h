// Small one-purpose touch components that a scene may attach to the object they move: a
// two-finger pinch and turn detector (example), rotate-by-pointer and spin components, a
// long-press arming switch with its toggle, a two-finger move, a swipe spinner, a stepwise
// orbit and a slow look-at. None is called by another component.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class Image;
class Input;

// Two-finger pinch and turn detection. The results are shared by every instance.
class example : public Component {
 public:
  static constexpr const char* kTypeName = "example";

  static constexpr float pinchTurnRatio = 1.5707964f;  // turn delta scale (a quarter turn)
  static constexpr float minTurnAngle = 0.0f;
  static constexpr float pinchRatio = 1.0f;
  static constexpr float minPinchDistance = 0.0f;
  static constexpr float panRatio = 1.0f;
  static constexpr float minPanDistance = 0.0f;

  static inline float pinchDistance = 0.0f;
  static inline float pinchDistanceDelta = 0.0f;
  static inline float turnAngle = 0.0f;
  static inline float turnAngleDelta = 0.0f;

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<example>& ops);

  // Reads this frame's touches into the shared results.
  static void Calculate(const Input& input);
  // Degrees in [0, 360) of pos2 - pos1, counter-clockwise from +x.
  static float Angle(Vec2 pos1, Vec2 pos2);

 private:
  void calculateNow();
};

// Turns its object in the screen plane to follow the pointer around it.
class rotate : public Component {
 public:
  static constexpr const char* kTypeName = "rotate";

  float baseAngle = 0.0f;

  void pointerPressed() override;
  void pointerDragged() override;
  void describe(FieldVisitor& v) override;

 private:
  // Degrees of the pointer seen from the object's screen point; false without a camera.
  bool pointerAngle(float& degrees) const;
};

// Looks at its target and spins about the vertical through it.
class rotate1 : public Component {
 public:
  static constexpr const char* kTypeName = "rotate1";
  static constexpr float kDegreesPerSecondPerSpeed = 20.0f;

  GameObject* target = nullptr;
  float speedMod = 10.0f;
  Vec3 point{0.0f};

  void initialise() override;
  void tick() override;
  void describe(FieldVisitor& v) override;
};

// A red/white toggle image; its conview on "Img_Audio" switches rotatetuch off.
class rotatechk : public Component {
 public:
  static constexpr const char* kTypeName = "rotatechk";

  bool conview = true;

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<rotatechk>& ops);

  void hidek();

 private:
  void tint(Color colour);
  Image* i = nullptr;  // the image on this object
};

// Arms move1 while one finger has been held still for more than 2 s, and shows it by a blue
// background on "Main Camera".
class rotatetuch : public Component {
 public:
  static constexpr const char* kTypeName = "rotatetuch";
  static constexpr float kHoldToArm = 2.0f;

  float fingerStartTime = 0.0f;
  Vec2 fingerStartPos{0.0f};
  GameObject* target = nullptr;
  float horizentalMove = 45.0f;
  float vertMove = 15.0f;
  float timer = 0.0f;
  bool isTicking = false;
  bool move1 = false;
  float minSwipeDist = 50.0f;
  float maxSwipeTime = 0.5f;

  void tick() override;
  void describe(FieldVisitor& v) override;

 private:
  bool switchedOff() const;
};

// Moves its object with the first finger while two fingers are down and rotatetuch is armed.
class move : public Component {
 public:
  static constexpr const char* kTypeName = "move";
  static constexpr float kSpeed = 6.0f;

  void tick() override;
};

// Spins `g` about its own y axis at the rate of the last swipe's accumulated length.
class magnitude : public Component {
 public:
  static constexpr const char* kTypeName = "magnitude";
  static constexpr float kDegreesPerPixel = 3.0f;

  float swipeMagnitude = 0.0f;
  std::vector<Vec2> coordinates;  // the swipe's positions (kept, not used)
  GameObject* g = nullptr;

  void tick() override;
  void describe(FieldVisitor& v) override;
};

// Turns its object in steps about its target, along its own right axis.
class CameraOrbit : public Component {
 public:
  static constexpr const char* kTypeName = "CameraOrbit";

  GameObject* target = nullptr;
  float horizentalMove = 45.0f;
  float vertMove = 15.0f;

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<CameraOrbit>& ops);

  void MoveHorizental(bool left);
  void MoveVertical(bool up);
};

// Turns its object slowly towards its target, faster the longer the scene runs.
class ChangeCameraTargets : public Component {
 public:
  static constexpr const char* kTypeName = "ChangeCameraTargets";
  static constexpr float kDegreesPerSecondOfRun = 0.01f;

  GameObject* target = nullptr;
  Quat newRot = kIdentity;
  Vec3 relPos{0.0f};

  void tick() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<ChangeCameraTargets>& ops);

  void GetNewTarget();
};

}  // namespace anatome
