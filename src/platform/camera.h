// Camera: a view into the scene from its object, looking along the object's forward axis
// (+z) with +y up, in perspective or orthographic projection, and the conversions between
// world, viewport (0..1) and screen (pixels, origin bottom left) coordinates.
//
// Camera space has the object's axes: x right, y up, z forward (scale is ignored).
// projectionMatrix() maps it to OpenGL clip space (depth -1 at the near plane, 1 at the
// far one), so projectionMatrix() * worldToCameraMatrix() is the renderer's view-projection.
// The camera covers the whole screen, Runtime::screenSize().
#pragma once

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"
#include "platform/physics.h"

namespace anatome {

class Camera : public Component {
 public:
  static constexpr const char* kTypeName = "Camera";

  bool orthographic = false;
  float fieldOfView = 60.0f;      // vertical, degrees (perspective)
  float orthographicSize = 5.0f;  // half the view's height in world units (orthographic)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.192f, 0.302f, 0.475f, 1.0f};  // the clear colour
  float depth = 0.0f;                                   // cameras render in increasing depth
  bool isMain = false;                                  // the scene's main camera
  // Orthographic, on a screen wider than tall: the screen x (0 left, 1 right) where the
  // camera's axis shows, so a layout with a panel on one side keeps the view centred in the
  // rest. Upright screens always centre it.
  float wideCentre = 0.5f;

  void initialise() override;
  void describe(FieldVisitor& v) override;

  // The enabled camera marked main on an active object, else the first enabled camera on an
  // active object (in creation order), else null.
  static Camera* main(const Scene& scene);

  // The values the conversions use: the fields, brought into range where they are not
  // usable (initialise reports those).
  float nearClip() const;
  float farClip() const;
  float verticalFieldOfView() const;
  float halfHeight() const;  // orthographic
  Vec2 pixelSize() const;
  float aspect() const;
  // The screen x, as a fraction of the width, where the axis shows on this screen.
  float axisAt() const;

  Mat4 worldToCameraMatrix() const;
  Mat4 cameraToWorldMatrix() const;
  Mat4 projectionMatrix() const;

  // z of a screen or viewport point is the distance from the camera along its forward axis.
  Vec3 worldToScreenPoint(Vec3 world) const;
  Vec3 screenToWorldPoint(Vec3 screen) const;
  Vec3 worldToViewportPoint(Vec3 world) const;
  Vec3 viewportToWorldPoint(Vec3 viewport) const;
  Vec3 screenToViewportPoint(Vec3 screen) const;
  Vec3 viewportToScreenPoint(Vec3 viewport) const;
  // The ray from the near plane through the point: from the camera's position outwards in
  // perspective, along the forward axis in orthographic projection.
  Ray screenPointToRay(Vec2 screen) const;
  Ray viewportPointToRay(Vec2 viewport) const;

 private:
  // Camera-space point seen at normalised device coordinates `ndc` and distance `z`.
  Vec3 cameraPointAt(Vec2 ndc, float z) const;
};

}  // namespace anatome
