// touchman: the gesture manager on "CameraSystem". It follows the first finger and, when it
// lifts, resolves the touch as a recorded part tap, a background tap or a drag; it owns the
// 0.5 s double-tap window and sets the orbit camera's pan speed from the zoom level.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/component_type.h"

namespace anatome {

class SmoothOrbitCam;

// The orbit camera's pan sensitivity for a main camera of orthographic size `size`.
float panSpeedForZoom(float size);

class touchman : public Component {
 public:
  static constexpr const char* kTypeName = "touchman";
  // How long the double-tap window stays open after a part's first tap, seconds.
  static constexpr double kDoubleTapWindow = 0.5;

  bool objectcanselect = true;        // the touch has not moved; its release may select
  bool uiBlockingforallmenu = false;  // the touch began over an interface element
  bool objclickcalltoknow = false;    // a part handler recorded a tap during this touch
  bool allhidetap = false;            // the touch moved; its release is no background tap
  bool dobletapzom = false;           // the double-tap window is open
  GameObject* Gameo = nullptr;        // carries kmain ("Game")
  GameObject* slidemenu = nullptr;    // carries the side panel controller
  GameObject* layermenu = nullptr;    // carries the layer menu controller
  GameObject* infoh = nullptr;        // carries the information panel controller
  GameObject* c = nullptr;            // "Main Camera", looked up at initialise
  GameObject* cp = nullptr;           // "CameraSystem", looked up at initialise
  std::string objectname;             // the part whose tap was recorded last
  std::string cut;                    // root object of the cavity model

  void initialise() override;
  void lateTick() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<touchman>& ops);

  // Opens the double-tap window: dobletapzom true, closed again by the sequence Example.
  void startdoublezoom();
  // The double-tap window: logs the time, waits 0.5 s, logs "timr" and the time, and
  // clears dobletapzom. Part handlers start it as startSequence("Example", Example()).
  Sequence Example();

 private:
  void touchEnded();
  void recordedTap();
  void backgroundTap();
  void closeMenus();
  void dropSelection();
  void resetGesture();
  void setPanSpeed();
  SmoothOrbitCam& orbitCamera() const;
};

}  // namespace anatome
