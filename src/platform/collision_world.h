// The collision world behind Physics: the colliders of one scene in Embree structures,
// kept up to date with the scene before each query (the rules are in physics.h).
#pragma once

#include <memory>
#include <vector>

#include "platform/physics.h"

namespace anatome {

class CollisionWorld {
 public:
  // Null (with a log line) when Embree cannot run here.
  static std::unique_ptr<CollisionWorld> make(Runtime& runtime, Scene& scene);
  virtual ~CollisionWorld() = default;

  virtual Scene& scene() const = 0;
  // Brings the world up to date with its scene; queries expect it to have run first.
  virtual void sync() = 0;
  // Whether `object` is a live object of the scene with a collider, as of the last sync.
  virtual bool holds(const GameObject* object) const = 0;
  virtual bool closest(const Ray& ray, float maxDistance, RaycastHit& hit) = 0;
  virtual std::vector<RaycastHit> all(const Ray& ray, float maxDistance) = 0;
  virtual size_t builtMeshCount() const = 0;
};

}  // namespace anatome
