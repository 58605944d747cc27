// View presets: stored camera views (rotation, zoom, pan) that glide the orbit camera to
// themselves and carry the orbit pivot to their object. SmoothOrbitViewchanger frames a
// part, SmoothOrbitViewchanger12 is the overall view, transrorm_animation starts by itself.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class SmoothOrbitCam;

// What the three preset classes share: the preset values and the per-frame glide step.
class ViewPreset : public Component {
 public:
  Vec3 CamRotation{0.0f};            // preset rotation, Euler angles (pitch, yaw, roll)
  float CamDistance = 0.0f;          // preset orthographic size (orbit radius for transitions)
  Vec2 CamPanValues{0.0f};           // preset local x and y of the pan carrier
  float CamMovingSpeed = 1.0f;       // fraction of the remaining way covered per frame
  GameObject* tempTarget = nullptr;  // the orbit pivot the glide moves to this object
  std::string gam;

  void tick() override;

  Quat RotaQuat() const { return RotaQuat_; }
  SmoothOrbitCam* smoothOrbitCam() const { return smoothOrbitCam_; }

 protected:
  // Finds the orbit camera and turns CamRotation into the preset rotation.
  void setUp();
  // The glide step touches the pivot, the rotation, the zoom and the pan.
  virtual bool gliding() const = 0;
  // Glides the zoom a fraction `s` of the way; transitions change the radius instead.
  virtual void glideZoom(float s);
  // Start and end of a glide common to all presets.
  void beginGlide();
  void endGlide();
  void describeShared(FieldVisitor& v);
  virtual void setMoving(bool on) = 0;

 private:
  void glideStep();

  Quat RotaQuat_ = kIdentity;
  SmoothOrbitCam* smoothOrbitCam_ = nullptr;
};

// The per-part preset. Glides for 1.2 s at 0.6 of the remaining way per frame.
class SmoothOrbitViewchanger : public ViewPreset {
 public:
  static constexpr const char* kTypeName = "SmoothOrbitViewchanger";
  static constexpr double kGlideLength = 1.2;

  bool moving = false;  // a glide is under way; the selection controller may clear it

  SmoothOrbitViewchanger() { CamMovingSpeed = 2.0f; }
  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<SmoothOrbitViewchanger>& ops);

  // Sets kmain.smothzoom on "Game" and starts the glide.
  void onclick();

 protected:
  bool gliding() const override { return moving; }
  void setMoving(bool on) override { moving = on; }

 private:
  Sequence ViewChange();
};

// The overall view on "G_isolet": the first glide lasts 1.5 s, every later one 2.5 s.
class SmoothOrbitViewchanger12 : public ViewPreset {
 public:
  static constexpr const char* kTypeName = "SmoothOrbitViewchanger12";
  static constexpr float kFirstGlide = 1.5f;
  static constexpr float kLaterGlide = 2.5f;

  float timet = kFirstGlide;  // length of the next glide, seconds
  bool moving = false;

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<SmoothOrbitViewchanger12>& ops);

  void onclick();

 protected:
  bool gliding() const override { return moving; }
  void setMoving(bool on) override { moving = on; }

 private:
  Sequence ViewChange(double length);
};

// A transition that starts by itself once when it initialises, makes tempTarget the orbit
// pivot and zooms by changing the orbit radius.
class transrorm_animation : public ViewPreset {
 public:
  static constexpr const char* kTypeName = "transrorm_animation";
  static constexpr double kGlideLength = 1.2;

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<transrorm_animation>& ops);

  // Starts the glide unless the orbit camera blocks input over the interface and the
  // default pointer is over an interface element.
  void onclick();

  bool moving() const { return moving_; }

 protected:
  bool gliding() const override { return moving_; }
  void setMoving(bool on) override { moving_ = on; }
  void glideZoom(float s) override;

 private:
  Sequence ViewChange();

  bool moving_ = false;
};

}  // namespace anatome
