// Stand-alone camera controllers that a scene may use instead of the orbit camera: a
// map-style perspective camera that pans and zooms its field of view (camerademo16119), an
// orthographic pinch-and-drag main camera (panzoomotho) and a drag that moves an object on a
// plane (pantaeget). Each works from its own hooks; none is called by another component.
// postransform, Panzoom and organadjust are declared scene classes without behaviour.
#pragma once

#include <array>
#include <vector>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class Camera;

// A free map camera on a perspective camera object: one finger pans over the ground, two
// fingers (or the scroll wheel) zoom the field of view. The camera stays inside its bounds.
class camerademo16119 : public Component {
 public:
  static constexpr const char* kTypeName = "camerademo16119";

  // Shared by every instance, as constants of the class.
  static constexpr float PanSpeed = 20.0f;         // world units per full screen of drag
  static constexpr float ZoomSpeedTouch = 0.1f;    // degrees per pixel of pinch
  static constexpr float ZoomSpeedMouse = 0.5f;    // degrees per scroll-wheel unit
  static constexpr std::array<float, 2> BoundsX{-10.0f, 5.0f};
  static constexpr std::array<float, 2> BoundsZ{-18.0f, -4.0f};
  static constexpr std::array<float, 2> ZoomBounds{10.0f, 85.0f};

  void initialise() override;
  void tick() override;
  void describe(FieldVisitor& v) override;

 private:
  // The touch handler runs while touches drive the pointer (always in a window, where the
  // mouse is turned into touches, and in every frame a touch exists); else the mouse one.
  bool touchInput() const;
  void HandleTouch();
  void HandleMouse();
  void PanCamera(Vec3 newPanPosition);
  void ZoomCamera(float offset, float speed);

  Camera* cam = nullptr;
  Vec3 lastPanPosition{0.0f};
  int panFingerId = 0;
  bool wasZoomingLastFrame = false;
  std::array<Vec2, 2> lastZoomPositions{Vec2(0.0f), Vec2(0.0f)};
};

// Pinch zoom and two-finger drag pan of the orthographic main camera. Whether a two-finger
// frame pinches or pans is decided by the previous two-finger frame.
class panzoomotho : public Component {
 public:
  static constexpr const char* kTypeName = "panzoomotho";
  // Orthographic size change per pixel of pinch.
  static constexpr float kZoomPerPixel = 0.01f;

  float zoomOutMin = 1.0f;
  float zoomOutMax = 8.0f;
  bool mavelupan = false;  // the previous two-finger frame was a pan (else a pinch)

  void tick() override;
  void describe(FieldVisitor& v) override;

 private:
  void zoom(Camera& camera, float increment);

  Vec3 touchStart{0.0f};
};

// On the object that carries the orbit camera: while the orbit camera reads the two-finger
// gesture as a pan, the pointer drags `Gam` across the plane z = groundZ.
class pantaeget : public Component {
 public:
  static constexpr const char* kTypeName = "pantaeget";

  Camera* cam = nullptr;     // camera whose pointer ray is used
  GameObject* Gam = nullptr; // the object that is moved
  float groundZ = 0.0f;      // the plane z = groundZ

  void tick() override;
  void describe(FieldVisitor& v) override;

 private:
  // The point of the plane z = `z` under the pointer.
  Vec3 GetWorldPosition(float z) const;

  Vec3 touchStart{0.0f};
};

// Declared scene classes whose hooks are empty.
class postransform : public Component {
 public:
  static constexpr const char* kTypeName = "postransform";
  GameObject* g = nullptr;
  void describe(FieldVisitor& v) override;
};

class Panzoom : public Component {
 public:
  static constexpr const char* kTypeName = "Panzoom";
};

class organadjust : public Component {
 public:
  static constexpr const char* kTypeName = "organadjust";
};

}  // namespace anatome
