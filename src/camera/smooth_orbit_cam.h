// SmoothOrbitCam: the orbit camera on "CameraSystem". It turns the rig around a pivot from
// one-finger drags, zooms the orthographic main camera by pinching, pans the child camera
// from two-finger drags, damps all motion, and drives the "back" parameter of three controls.
#pragma once

#include <string>

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class EventSystem;
class Text;
struct Touch;

class SmoothOrbitCam : public Component {
 public:
  static constexpr const char* kTypeName = "SmoothOrbitCam";
  // The key code of the left mouse button: as `panKey` it selects one-finger panning.
  static constexpr int kLeftMouseKey = 323;

  GameObject* target = nullptr;  // orbit pivot; while unset lateTick does nothing
  GameObject* damytarget = nullptr;
  Camera* pancamera = nullptr;  // the camera whose orthographic size the view presets glide
  bool useable = true;          // false while a view preset glides the camera
  bool objectcanselect = true;
  bool objclickcalltoknow = false;
  bool dobletapzom = false;
  bool allhidetap = false;
  std::string objectname;
  GameObject* Gameobject_main = nullptr;
  GameObject* INFOHI = nullptr;  // fadeval selector 1
  GameObject* home = nullptr;    // fadeval selector 0
  GameObject* parent = nullptr;  // fadeval selector 2
  GameObject* Gameo = nullptr;
  bool EnableOrbiting = true;
  int orbitKey = 0;
  float xSpeed = 10.0f;
  float ySpeed = 10.0f;
  float distance = 5.0f;  // wanted orbit radius
  float distanceMin = 3.0f;
  float distanceMax = 25.0f;
  bool limitToXAxis = false;
  bool limitToYAxis = false;
  float yMinLimit = -20.0f;
  float yMaxLimit = 80.0f;
  float xMinLimit = -360.0f;
  float xMaxLimit = 360.0f;
  float smoothTime = 2.0f;
  Quat rotation = kIdentity;  // given to the rig every frame
  float velocityX = 0.0f;     // yaw, degrees per frame
  float velocityY = 0.0f;     // pitch, degrees per frame; positive lowers rotationXAxis
  bool enableZooming = true;
  float zoomSpeed = 1.0f;
  bool enablePanning = false;
  GameObject* targetPanCam = nullptr;  // the pan carrier, found at initialise
  GameObject* gamemain = nullptr;
  int panKey = 0;
  float panSpeed = 1.0f;
  bool LimitPan = false;
  bool infofade = false;
  Vec2 PanLimitsLeftRight{0.0f};
  Vec2 PanLimitsUpDown{0.0f};
  Vec2 PanLimitsLeftRighttarget{0.0f};
  Vec2 PanLimitsUpDowntarget{0.0f};
  float xOffset = 0.0f;
  float yOffset = 0.0f;
  bool enableAutomaticOrbiting = false;
  float orbitingSpeed = 1.0f;
  bool NoObjectsBetween = false;
  bool EnableGroundHovering = true;
  float GroundHoverDistance = 5.0f;
  bool UiBlocksInteraction = false;
  Vec3 tempPanPosition{0.0f};  // local position the pan carrier follows
  float velocityPanX = 0.0f;   // accumulated pan input (the pan state itself)
  float velocityPanY = 0.0f;
  bool mavelupan = false;  // latest two-finger frame was a pan (true) or a pinch (false)
  bool maveluchekvalue = false;
  bool trackpitch = false;
  float RealTime = 0.0f;
  float StartTime = 0.0f;
  float CountTime = 0.0f;
  float maveludistfiest = 0.0f;
  int number = 0;
  float veloDeltaX = 0.0f;
  float veloDeltaY = 0.0f;
  float fadenum = 0.0f;
  float zoomOutMin = 0.7f;
  float zoomOutMax = 18.0f;
  GameObject* fade1 = nullptr;
  GameObject* fade0 = nullptr;
  GameObject* layermenu = nullptr;
  GameObject* slidemenu = nullptr;
  GameObject* vaertibra = nullptr;
  bool fade0bool = false;
  bool uiBlockingforallmenu = false;
  Text* textshow = nullptr;

  void initialise() override;
  void tick() override;
  void lateTick() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<SmoothOrbitCam>& ops);

  // Sets the animator parameter "back" of home (0), INFOHI (1) or parent (2); other
  // selectors do nothing. `fadenumptof` is accepted and ignored.
  void fadeval(bool fade0boolf, int fadenumptof, int fadenumberf);
  // Takes the rig's current rotation as the orbit angles, stops the drag velocities and
  // turns tempPanPosition back into the pan accumulators.
  void ResetValues();
  // Sets dobletapzom for 0.5 s.
  void startdoublezoom();
  void stop();

  // Working state, for the view presets and the state dump.
  float lerpDistance() const { return lerpDistance_; }
  float rotationXAxis() const { return rotationXAxis_; }
  float rotationYAxis() const { return rotationYAxis_; }
  bool uiBlocking() const { return uiBlocking_; }

 private:
  bool blocked() const { return UiBlocksInteraction && uiBlocking_; }
  void zoom(float increment);
  void CalcPan();
  void CalcPanMobile(float deltaX, float deltaY);
  bool IsPointerOverUIObject() const;
  void classifyTwoFingers();
  void pinch();
  void dragOrbit(float frameTime);
  void integrateAngles();
  void panFromTouches(float frameTime);
  void pullIn(float frameTime);
  void hoverGround();
  void place(float frameTime);
  void damp(float frameTime);
  void applyPan(float frameTime);
  Sequence Example();

  float lerpDistance_ = 5.0f;
  float storedLimit_ = -20.0f;
  float rotationYAxis_ = 0.0f;
  float rotationXAxis_ = 0.0f;
  bool uiBlocking_ = false;
  Vec3 lastTouch_{0.0f};
  bool doOrbit_ = false;
  Vec2 touchOrigin_{-1.0f, -1.0f};
  EventSystem* eventSystem_ = nullptr;
  Vec3 touchStart_{0.0f};
  int fadenumber_ = 0;
  int fadenumpto_ = 0;
};

}  // namespace anatome
