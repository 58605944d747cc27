// Scene objects: name, active flags, the transform hierarchy, the renderer and collider
// slots, the components and the control bindings of one object.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/value.h"

namespace anatome {

class Scene;

enum class Space { Self, World };

// What the object looks like. `material()` is the per-object instance when one was set,
// otherwise the shared material asset.
class Renderer {
 public:
  bool enabled = true;

  const Material* material() const { return instance_ ? instance_.get() : shared_; }
  Material* sharedMaterial() const { return shared_; }
  bool hasInstance() const { return instance_ != nullptr; }
  // "Set the material": the renderer gets its own copy of `m`; later changes to the copy
  // affect only this renderer.
  void setMaterial(const Material* m);
  // "Set the shared material": the renderer shows the asset itself, dropping any copy.
  void setSharedMaterial(Material* m);
  // The per-object copy, made from the shared material on first use.
  Material& materialInstance();

 private:
  Material* shared_ = nullptr;
  std::unique_ptr<Material> instance_;
};

enum class ColliderShape { Mesh, Box, Sphere, Capsule };

struct Collider {
  ColliderShape shape = ColliderShape::Mesh;
  bool enabled = true;
  Vec3 center{0.0f};
  Vec3 size{1.0f};      // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule, along its axis
  int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
  const Mesh* mesh = nullptr;  // mesh collider; the object's mesh when not set
};

// Which control event calls which operation of which component.
struct Binding {
  std::string event;      // "click", "valueChanged", ...
  GameObject* target = nullptr;
  std::string component;  // type name of the component on the target
  std::string op;
  std::vector<Value> args;
  bool passValue = false;  // append the event's own value (slider value, typed text)
};

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Scene& scene() const { return *scene_; }
  const std::string& id() const { return id_; }
  void setId(std::string id) { id_ = std::move(id); }
  const std::string& name() const { return name_; }
  void setName(std::string name);
  // Names from the root down, joined by '/'.
  std::string path() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Re-parents; with `keepWorld` the world placement stays, otherwise the local one.
  void setParent(GameObject* parent, bool keepWorld = true);
  bool isDescendantOf(const GameObject& other) const;

  // Transform, local.
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalScale(Vec3 s);
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(eulerToQuat(degrees)); }

  // Transform, world.
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return quatToEuler(rotation()); }
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  void setEulerAngles(Vec3 degrees) { setRotation(eulerToQuat(degrees)); }
  Vec3 forward() const { return rotation() * kForward; }
  Vec3 up() const { return rotation() * kUp; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }

  // Moves by `offset`, in the object's own axes (Self) or the world's.
  void translate(Vec3 offset, Space space = Space::Self);
  // Rotates by Euler angles, about the object's own axes (Self) or the world's.
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);
  // Rotates about a world-space axis through a world point, turning the object too.
  void rotateAround(Vec3 point, Vec3 axis, float degrees);
  // Turns the object so that its forward axis points at `target`.
  void lookAt(Vec3 target, Vec3 worldUp = kUp);

  // Mesh, renderer and collider slots (absent unless the scene gives them).
  const Mesh* mesh() const { return mesh_; }
  void setMesh(const Mesh* mesh) { mesh_ = mesh; }
  Renderer* renderer() const { return renderer_.get(); }
  Renderer& addRenderer();
  Collider* collider() const { return collider_.get(); }
  Collider& addCollider(ColliderShape shape);
  // The mesh bounds in world space (an empty box at the position when there is no mesh).
  Bounds worldBounds() const;

  // Components.
  template <class T>
  T& addComponent();
  Component& addComponent(const ComponentTypeInfo& type);
  template <class T>
  T* getComponent() const;
  Component* getComponent(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Calls the operation `op` without arguments on every component that has one.
  void sendMessage(std::string_view op);

  // Control bindings of this object, fired by its widgets.
  std::vector<Binding>& bindings() { return bindings_; }
  const std::vector<Binding>& bindings() const { return bindings_; }
  // Calls every binding of `event`; `value` is passed where a binding asks for it.
  void fire(std::string_view event, const Value& value = {});

  // Set once the object is marked for destruction at the end of the frame.
  bool destroyed() const { return destroyed_; }

 private:
  friend class Scene;
  void refreshActiveInHierarchy(bool parentActive);
  void transformChanged();
  Component& attach(std::unique_ptr<Component> component, const ComponentTypeInfo& type);

  Scene* scene_;
  std::string id_;
  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_ = kIdentity;
  Vec3 localScale_{1.0f};
  const Mesh* mesh_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Collider> collider_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Binding> bindings_;
};

template <class T>
T& GameObject::addComponent() {
  return static_cast<T&>(attach(std::make_unique<T>(), typeInfoOf<T>()));
}

template <class T>
T* GameObject::getComponent() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

// Component reference slots need the complete GameObject.
template <class T>
  requires std::derived_from<T, Component>
void FieldVisitor::field(std::string_view name, T*& ref) {
  ComponentSlot slot{
      &ref,
      T::kTypeName,
      [](void* s) -> Component* { return *static_cast<T**>(s); },
      [](void* s, Component* c) {
        if (c == nullptr) {
          *static_cast<T**>(s) = nullptr;
          return true;
        }
        auto* t = dynamic_cast<T*>(c);
        if (t == nullptr) return false;
        *static_cast<T**>(s) = t;
        return true;
      },
      [](GameObject& o) -> Component* { return o.getComponent<T>(); }};
  field(name, slot);
}

template <class T>
  requires std::derived_from<T, Component>
void FieldVisitor::field(std::string_view name, std::vector<T*>& refs) {
  ComponentListSlot slot{
      &refs,
      T::kTypeName,
      [](void* l) { return static_cast<std::vector<T*>*>(l)->size(); },
      [](void* l, size_t i) -> Component* { return (*static_cast<std::vector<T*>*>(l))[i]; },
      [](void* l) { static_cast<std::vector<T*>*>(l)->clear(); },
      [](void* l, Component* c) {
        auto* t = dynamic_cast<T*>(c);
        if (c != nullptr && t == nullptr) return false;
        static_cast<std::vector<T*>*>(l)->push_back(t);
        return true;
      },
      [](GameObject& o) -> Component* { return o.getComponent<T>(); }};
  field(name, slot);
}

}  // namespace anatome
