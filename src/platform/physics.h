// Physics queries on the colliders of the current scene (rays, segments, planes), and the
// pointer hooks of scene objects, picked through the main camera.
//
// What can be hit: the collider of every object active in the hierarchy whose collider is
// enabled. Mesh colliders use the collider's own mesh, else the object's mesh; box, sphere
// and capsule colliders follow the engine's scaling (a box takes the full transform, a
// sphere the largest axis scale, a capsule the axis scale for its height and the largest
// other one for its radius). Only front faces of meshes are hit, and a ray that starts
// inside a box, sphere or capsule does not hit it. Meshes are assets: their vertices are
// read once, when a collider first needs them, and are not expected to change after that.
//
// Keeping up with the scene, without a frame in between:
//  - Transforms, activation, objects added or destroyed and colliders added count in
//    Scene::changeCount(); a query after such a change refits the world first.
//  - `Collider::enabled` is read at each hit, so code may write it directly and the next
//    query follows it.
//  - The other collider fields and the object's mesh slot, when code writes them directly,
//    are compared at the first query of every frame; call Scene::noteChange() after
//    writing them for queries later in the same frame to see them.
//
// Pointer hooks (dispatchPointerHooks, once a frame after the interface's event handling):
// the ray through Input::pointerPosition() from the main camera, up to its far plane,
// picks the closest object. Then, in this order:
//  - pointerPressed: Fire1 went down this frame with the pointer over the object, and the
//    pointer is not over an interface element; that object becomes the pressed one.
//  - pointerDragged: every later frame while Fire1 stays held, to the pressed object,
//    wherever the pointer is. Releasing Fire1 ends the press.
//  - pointerLeft: in the frame the pointer leaves the object it was over, or that object
//    stops being hit (moved, disabled, deactivated, hidden behind another one).
//  - pointerHover: every frame while the pointer is over the object.
// Hooks go to the enabled, initialised components of the object that override pointer
// hooks, and only while the object is active in the hierarchy; errors they raise are
// logged. An object destroyed in the meantime gets nothing more.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/math.h"

namespace anatome {

class Camera;
class CollisionWorld;
class ComponentTypes;
class Component;
class GameObject;
class Runtime;
class Scene;

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A half line. The direction is kept at unit length, so distances along it are lengths.
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};

  Ray() = default;
  // Normalises `direction`; a zero (or not finite) direction stays zero and hits nothing.
  Ray(Vec3 origin, Vec3 direction);
  Vec3 point(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  GameObject* object = nullptr;
  float distance = 0.0f;  // from the ray's origin
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // unit length, facing the ray
};

// The points p with dot(normal, p) + distance = 0.
struct Plane {
  Vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;

  Plane() = default;
  // `normal` is normalised (a zero normal makes a plane no ray meets).
  Plane(Vec3 normal, float distance);
  // The plane through `point`.
  Plane(Vec3 normal, Vec3 point);

  // Signed distance of `point` from the plane, positive on the normal's side.
  float distanceToPoint(Vec3 point) const;
  // True when the ray meets the plane in front of its origin, with `enter` the distance.
  // A ray that meets it behind the origin gives false with `enter` negative (ray.point(
  // enter) is still the crossing); a ray parallel to the plane gives false with enter 0.
  bool raycast(const Ray& ray, float& enter) const;
};

class Physics {
 public:
  explicit Physics(Runtime& runtime);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // The closest hit within `maxDistance` of the ray's origin.
  bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity);
  // Every object hit within `maxDistance`, once each at its closest hit, nearest first.
  std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfinity);
  // The closest hit on the segment from `start` to `end`.
  bool linecast(Vec3 start, Vec3 end, RaycastHit& hit);

  // The pointer hooks of scene objects, for this frame (see the top of this file).
  void dispatchPointerHooks();
  // The runtime made another scene current: everything known of the old one is dropped.
  void sceneChanged();

  // Replaces the event system's answer to "is this pointer (EventSystem::kMouse or a
  // finger id) over an interface element"; an empty function restores it.
  void setPointerOverUi(std::function<bool(int pointerId)> answer);
  // The object the pointer is over and the pressed one, as of the last dispatch.
  GameObject* hovered() const { return hovered_; }
  GameObject* pressed() const { return pressed_; }
  // Distinct meshes with a built acceleration structure (shared by all their colliders).
  size_t builtMeshCount() const;

 private:
  using Hook = void (Component::*)();

  // The world of the current scene, brought up to date; null without a scene.
  CollisionWorld* currentWorld();
  GameObject* pick(const Camera* camera);
  bool pointerOverUi();
  // Calls `hook` on `object`'s pointer components; false when a hook replaced the scene.
  bool send(Scene& scene, GameObject& object, Hook hook, const char* name);

  Runtime& runtime_;
  std::unique_ptr<CollisionWorld> world_;
  std::function<bool(int)> pointerOverUi_;
  GameObject* hovered_ = nullptr;
  GameObject* pressed_ = nullptr;
  unsigned long sceneEpoch_ = 0;
};

// Registers the physics and camera components (Camera, RigidBody) for scene files.
void registerPhysicsComponents(ComponentTypes& types);

}  // namespace anatome
