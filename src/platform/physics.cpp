/*
 * Answers ray and segment queries against a collision world built on demand for the runtime's
 * current scene, and turns the object under the pointer into hook calls. The queries go through
 * currentWorld(), which replaces the world when the scene differs and syncs it before handing it
 * out. Hover and press state carries over from one dispatch to the next, while sceneEpoch_ tells a
 * running dispatch that a hook has replaced the scene.
 */
#include "platform/physics.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/collision_world.h"
#include "platform/component_type.h"
#include "platform/event_system.h"
#include "platform/object.h"
#include "platform/rigid_body.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace anatome {

namespace {

// Dividing by a zero or non-finite length would spread NaN into later dot products, so such
// vectors become zero instead.
Vec3 unitOrZero(Vec3 v) {
  const float length = glm::length(v);
  return std::isfinite(length) && length > 0.0f ? v / length : Vec3(0.0f);
}

}  // namespace

// Ray and Plane.

Ray::Ray(Vec3 origin, Vec3 direction) : origin(origin), direction(unitOrZero(direction)) {}

Plane::Plane(Vec3 normal, float distance) : normal(unitOrZero(normal)), distance(distance) {}

// normal is declared before distance, so this->normal is already unit length here. A normal of (0,
// 2, 0) through (0, 3, 0) gives distance -3; the unnormalised parameter would give -6.
Plane::Plane(Vec3 normal, Vec3 point)
    : normal(unitOrZero(normal)), distance(-glm::dot(this->normal, point)) {}

float Plane::distanceToPoint(Vec3 point) const { return glm::dot(normal, point) + distance; }

bool Plane::raycast(const Ray& ray, float& enter) const {
  const float along = glm::dot(ray.direction, normal);
  // Written as a negated comparison so that a NaN also counts as parallel and never reaches the
  // division.
  if (!(std::abs(along) > 1e-6f)) {
    enter = 0.0f;
    return false;
  }
  // From (0, 5, 0) straight down onto the plane y = 0, the signed distance is 5 and along is -1,
  // so enter is 5.
  enter = -distanceToPoint(ray.origin) / along;
  return enter > 0.0f;
}

// Physics.

Physics::Physics(Runtime& runtime) : runtime_(runtime) {}

Physics::~Physics() = default;

CollisionWorld* Physics::currentWorld() {
  Scene* scene = runtime_.scene();
  if (scene == nullptr) {
    world_.reset();
    return nullptr;
  }
  // A world belongs to one scene, so a different scene address means building a new one.
  if (!world_ || &world_->scene() != scene) world_ = CollisionWorld::make(runtime_, *scene);
  if (!world_) return nullptr;
  world_->sync();
  return world_.get();
}

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
  CollisionWorld* world = currentWorld();
  return world != nullptr && world->closest(ray, maxDistance, hit);
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance) {
  CollisionWorld* world = currentWorld();
  return world != nullptr ? world->all(ray, maxDistance) : std::vector<RaycastHit>{};
}

bool Physics::linecast(Vec3 start, Vec3 end, RaycastHit& hit) {
  const float length = glm::length(end - start);
  // A segment of zero or NaN length has no usable direction; hit is left as it was.
  if (!(length > 0.0f)) return false;
  return raycast(Ray(start, end - start), hit, length);
}

size_t Physics::builtMeshCount() const { return world_ ? world_->builtMeshCount() : 0; }

void Physics::sceneChanged() {
  world_.reset();
  hovered_ = pressed_ = nullptr;
  // send() compares this count around each hook, which also catches a scene that was replaced and
  // then made current again.
  ++sceneEpoch_;
}

void Physics::setPointerOverUi(std::function<bool(int pointerId)> answer) {
  pointerOverUi_ = std::move(answer);
}

bool Physics::pointerOverUi() {
  const Input& input = runtime_.input();
  // The first touch takes precedence over the mouse.
  const int pointer = input.touchCount() > 0 ? input.getTouch(0).fingerId : EventSystem::kMouse;
  if (pointerOverUi_) return pointerOverUi_(pointer);
  return runtime_.eventSystem().isPointerOverUI(pointer);
}

GameObject* Physics::pick(const Camera* camera) {
  if (camera == nullptr) return nullptr;
  const Ray ray = camera->screenPointToRay(runtime_.input().pointerPosition());
  RaycastHit hit;
  const float range = camera->farClip() - camera->nearClip();
  return raycast(ray, hit, range) ? hit.object : nullptr;
}

bool Physics::send(Scene& scene, GameObject& object, Hook hook, const char* name) {
  const unsigned long epoch = sceneEpoch_;
  // Index loop: a hook may add components to its object.
  for (size_t i = 0; i < object.components().size(); ++i) {
    Component& c = *object.components()[i];
    // Checked anew for each component, because an earlier hook may have disabled this one or
    // deactivated the object.
    if (!(c.type().hooks & kHookPointer) || !c.enabled() || !c.initialised() ||
        !object.activeInHierarchy())
      continue;
    scene.guarded(c, name, [&] { (c.*hook)(); });
    // After false the caller must return at once, since its scene and object references belong to
    // the replaced scene.
    if (sceneEpoch_ != epoch || runtime_.scene() != &scene) return false;
  }
  return true;
}

void Physics::dispatchPointerHooks() {
  Scene* scene = runtime_.scene();
  if (scene == nullptr) return;
  const Camera* camera = Camera::main(*scene);
  // Without a camera nothing is picked; the world need not be built for that.
  if (camera == nullptr && hovered_ == nullptr && pressed_ == nullptr) return;
  CollisionWorld* world = currentWorld();
  if (world == nullptr) return;
  // Forget objects destroyed since the last frame.
  if (hovered_ != nullptr && !world->holds(hovered_)) hovered_ = nullptr;
  // This has to precede any use of the remembered pointers, which are dereferenced further down.
  if (pressed_ != nullptr && !world->holds(pressed_)) pressed_ = nullptr;
  const Input& input = runtime_.input();
  GameObject* hit = pick(camera);
  if (input.getButtonDown("Fire1")) {
    pressed_ = nullptr;
    if (hit != nullptr && !pointerOverUi()) {
      // Set before the hook runs, so that a sceneChanged() inside it clears the pointer for good.
      pressed_ = hit;
      if (!send(*scene, *hit, &Component::pointerPressed, "pointerPressed")) return;
    }
  } else if (!input.getButton("Fire1") || input.getButtonUp("Fire1")) {
    pressed_ = nullptr;  // a touch that ends is still held in its last frame
  } else if (pressed_ != nullptr) {
    if (!send(*scene, *pressed_, &Component::pointerDragged, "pointerDragged")) return;
  }
  // The old object is saved and hovered_ updated before either hook runs; assigning it afterwards
  // could put back a pointer that sceneChanged() had just cleared.
  GameObject* left = hovered_ != hit ? hovered_ : nullptr;
  hovered_ = hit;
  if (left != nullptr && !send(*scene, *left, &Component::pointerLeft, "pointerLeft")) return;
  if (hit != nullptr) send(*scene, *hit, &Component::pointerHover, "pointerHover");
}

void registerPhysicsComponents(ComponentTypes& types) {
  types.add<Camera>();
  types.add<RigidBody>();
}

}  // namespace anatome
