/*
 * Keeps objects in a transform tree and routes operations to their components. Local position,
 * rotation and scale are what is stored; world values are recomputed on reading by walking up the
 * parents, and the world setters convert to local values first. The active state works the other
 * way: it is cached and pushed down to the children when it changes. Operations run through the
 * scene's guarded call, and the scene is also told about changes to names, activity, colliders and
 * components.
 */
#include "platform/object.h"

#include <algorithm>

#include "platform/scene.h"

namespace anatome {

// Renderer.

void Renderer::setMaterial(const Material* m) {
  // Null drops the shared pointer as well as the copy, so material() then returns null.
  if (m == nullptr) {
    instance_.reset();
    shared_ = nullptr;
    return;
  }
  // The new copy is built before the old one is released, so `m` may be the current instance.
  // shared_ keeps pointing at the asset.
  instance_ = std::make_unique<Material>(*m);
}

void Renderer::setSharedMaterial(Material* m) {
  instance_.reset();
  shared_ = m;
}

Material& Renderer::materialInstance() {
  // Without a shared material the copy starts from the defaults. The returned reference lasts
  // until the copy is replaced or dropped.
  if (!instance_) instance_ = shared_ ? std::make_unique<Material>(*shared_) : std::make_unique<Material>();
  return *instance_;
}

// GameObject.

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setName(std::string name) {
  // The new name is in place before the scene is told, so the scene can read it from the object
  // and gets the old one as an argument.
  std::string old = std::exchange(name_, std::move(name));
  scene_->nameChanged(*this, old);
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
  scene_->noteChange();
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  // The flags below depend on this one only through its result, so an unchanged result ends the
  // walk. Switching off a child of an inactive parent changes activeSelf_ but stops here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  for (GameObject* child : children_) child->refreshActiveInHierarchy(now);
}

bool GameObject::isDescendantOf(const GameObject& other) const {
  for (const GameObject* p = parent_; p != nullptr; p = p->parent_) {
    if (p == &other) return true;
  }
  return false;
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
  // Parenting to itself or to a descendant would close a loop, and the recursive walks up the
  // parents would never end.
  if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(*this))) return;
  // The world placement must be read before parent_ changes, because these getters go through the
  // current parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    setPosition(worldPos);
    setRotation(worldRot);
    // World scale is the product of the scales up the chain, so the local one is a quotient: world
    // 6 under a parent scale of 2 gives 3. A zero parent scale gives 0 instead of a division by
    // zero.
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0);
  }
  refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
  transformChanged();
}

namespace {

// Whether `o` or an object below it has a collider.
bool carriesCollider(const GameObject& o) {
  // A disabled collider counts too, since only its presence is tested.
  if (o.collider() != nullptr) return true;
  for (const GameObject* child : o.children()) {
    if (carriesCollider(*child)) return true;
  }
  return false;
}

}  // namespace

// Only colliders depend on where objects are: moving a subtree without any (a camera rig,
// a pivot) leaves the collision world as it is and must not make it refit.
void GameObject::transformChanged() {
  if (carriesCollider(*this)) scene_->noteChange();
}

void GameObject::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  transformChanged();
}

void GameObject::setLocalRotation(Quat q) {
  // Repeated rotations accumulate rounding error; normalising keeps the stored quaternion at unit
  // length.
  localRotation_ = glm::normalize(q);
  transformChanged();
}

void GameObject::setLocalScale(Vec3 s) {
  localScale_ = s;
  transformChanged();
}

Mat4 GameObject::localToWorld() const {
  // Read right to left: scale, then rotate, then translate, so the offset is not affected by the
  // object's own scale or rotation.
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 GameObject::position() const {
  return parent_ ? Vec3(parent_->localToWorld() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

Quat GameObject::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

Vec3 GameObject::lossyScale() const {
  // Multiplies per axis, so the skew of a rotated child under an unevenly scaled parent is not
  // represented.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void GameObject::setPosition(Vec3 p) {
  setLocalPosition(parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1.0f)) : p);
}

void GameObject::setRotation(Quat q) {
  // Solves world = parent * local for local, which puts the inverse on the left.
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vec3 GameObject::transformPoint(Vec3 local) const {
  return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
  return Vec3(worldToLocal() * Vec4(world, 1.0f));
}

void GameObject::translate(Vec3 offset, Space space) {
  // A Self offset is turned but not scaled: 2 units forward stay 2 world units on a scaled object.
  setPosition(position() + (space == Space::Self ? rotation() * offset : offset));
}

void GameObject::rotate(Vec3 eulerDegrees, Space space) {
  const Quat delta = eulerToQuat(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    setLocalRotation(localRotation_ * delta);
  } else {
    setRotation(delta * rotation());
  }
}

void GameObject::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  const Quat q = angleAxis(degrees, axis);
  // The offset from the point is rotated and added back: 90 degrees about +y through the origin
  // takes (0, 0, 1) to (1, 0, 0).
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void GameObject::lookAt(Vec3 target, Vec3 worldUp) {
  const Vec3 dir = target - position();
  // A target at the object's own position gives no direction, so the rotation is left as it is.
  if (glm::length(dir) <= 1e-9f) return;
  setRotation(lookRotation(dir, worldUp));
}

Renderer& GameObject::addRenderer() {
  if (!renderer_) renderer_ = std::make_unique<Renderer>();
  return *renderer_;
}

Collider& GameObject::addCollider(ColliderShape shape) {
  // A second call keeps the existing collider with its dimensions and changes only the shape.
  if (!collider_) collider_ = std::make_unique<Collider>();
  collider_->shape = shape;
  scene_->noteChange();
  return *collider_;
}

Bounds GameObject::worldBounds() const {
  if (mesh_ == nullptr) return {position(), position()};
  const Mat4 m = localToWorld();
  // The box starts inside out, so the first corner sets both limits.
  Bounds b{Vec3(1e30f), Vec3(-1e30f)};
  // The bits of i pick the corner: 5 is max x, min y, max z. Rotation can make any of the eight
  // the extreme one.
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1) ? mesh_->bounds.max.x : mesh_->bounds.min.x,
                      (i & 2) ? mesh_->bounds.max.y : mesh_->bounds.min.y,
                      (i & 4) ? mesh_->bounds.max.z : mesh_->bounds.min.z);
    const Vec3 w = Vec3(m * Vec4(corner, 1.0f));
    b.min = glm::min(b.min, w);
    b.max = glm::max(b.max, w);
  }
  return b;
}

Component& GameObject::addComponent(const ComponentTypeInfo& type) {
  return attach(type.create(), type);
}

Component& GameObject::attach(std::unique_ptr<Component> component, const ComponentTypeInfo& type) {
  // The owner and type must be set before componentAdded hands the component to the scene.
  component->object_ = this;
  component->type_ = &type;
  // Taken before the move empties the pointer; it stays valid when the vector grows, as the
  // component itself does not move.
  Component& c = *component;
  components_.push_back(std::move(component));
  scene_->componentAdded(c);
  return c;
}

Component* GameObject::getComponent(std::string_view typeName) const {
  for (const auto& c : components_) {
    if (c->typeName() == typeName) return c.get();
  }
  return nullptr;
}

void GameObject::sendMessage(std::string_view op) {
  // Indexing and rereading the size keep the loop valid when an operation adds components; those
  // are visited too.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.type().findOp(op) == nullptr) continue;
    scene_->guarded(c, op, [&] { invokeOperation(c, op, {}); });
  }
}

void GameObject::fire(std::string_view event, const Value& value) {
  // Copy: a callback may change the bindings (or reload the scene at the next frame).
  const std::vector<Binding> bindings = bindings_;
  for (const Binding& b : bindings) {
    if (b.event != event || b.target == nullptr) continue;
    Component* c = b.target->getComponent(b.component);
    // A missing component is reported and the remaining bindings still run, whereas a binding
    // without a target is skipped silently.
    if (c == nullptr) {
      scene_->reportMissingTarget(*this, b);
      continue;
    }
    // Copied so that the event's value goes only to this call: args {1} with value 0.5 become {1,
    // 0.5}.
    std::vector<Value> args = b.args;
    if (b.passValue) args.push_back(value);
    scene_->guarded(*c, b.op, [&] { invokeOperation(*c, b.op, args); });
  }
}

}  // namespace anatome
