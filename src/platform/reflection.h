// Reflection of components. Each component class describes its fields once through
// `describe(FieldVisitor&)` and its bound operations once through a static
// `describeOps(Ops<T>&)`; the scene loader, the state dump and the inspector all use
// these descriptions.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/scene_error.h"
#include "platform/value.h"

namespace anatome {

class Component;
class GameObject;
class Scene;
struct Material;

// A typed reference to a component, erased so visitors need not know every class.
struct ComponentSlot {
  void* slot;
  const char* typeName;
  Component* (*get)(void* slot);
  // Stores `c` when it is of the slot's class (or null); false when the class differs.
  bool (*set)(void* slot, Component* c);
  // The first component of the slot's class on `object`, or null.
  Component* (*pick)(GameObject& object);
};

// A list of typed component references.
struct ComponentListSlot {
  void* list;
  const char* typeName;
  size_t (*size)(void* list);
  Component* (*get)(void* list, size_t index);
  void (*clear)(void* list);
  bool (*append)(void* list, Component* c);
  Component* (*pick)(GameObject& object);
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void field(std::string_view name, bool& value) = 0;
  virtual void field(std::string_view name, int& value) = 0;
  virtual void field(std::string_view name, float& value) = 0;
  virtual void field(std::string_view name, std::string& value) = 0;
  virtual void field(std::string_view name, Vec2& value) = 0;
  virtual void field(std::string_view name, Vec3& value) = 0;
  virtual void field(std::string_view name, Vec4& value) = 0;  // also colours
  virtual void field(std::string_view name, Quat& value) = 0;
  virtual void field(std::string_view name, std::vector<std::string>& value) = 0;
  virtual void field(std::string_view name, std::vector<float>& value) = 0;
  virtual void field(std::string_view name, GameObject*& value) = 0;
  virtual void field(std::string_view name, std::vector<GameObject*>& value) = 0;
  virtual void field(std::string_view name, Material*& value) = 0;
  virtual void field(std::string_view name, std::vector<Material*>& value) = 0;
  virtual void field(std::string_view name, ComponentSlot slot) = 0;
  virtual void field(std::string_view name, ComponentListSlot slot) = 0;

  template <class T>
    requires std::derived_from<T, Component>
  void field(std::string_view name, T*& ref);
  template <class T>
    requires std::derived_from<T, Component>
  void field(std::string_view name, std::vector<T*>& refs);
};

// A bound operation: converts the arguments, calls the member, returns its result.
struct Operation {
  std::string name;
  size_t arity = 0;
  Value (*invoke)(const void* member, Component& target, std::span<const Value> args,
                  Scene& scene) = nullptr;
  // Storage for the member pointer (any member function pointer fits in this space).
  alignas(std::max_align_t) unsigned char member[32] = {};
};

// Converts one argument to a parameter type; throws SceneError with a clear message.
template <class P>
P convertArgument(const Value& v, size_t index, const std::string& op, Scene& scene);
template <>
bool convertArgument<bool>(const Value&, size_t, const std::string&, Scene&);
template <>
int convertArgument<int>(const Value&, size_t, const std::string&, Scene&);
template <>
float convertArgument<float>(const Value&, size_t, const std::string&, Scene&);
template <>
double convertArgument<double>(const Value&, size_t, const std::string&, Scene&);
template <>
std::string convertArgument<std::string>(const Value&, size_t, const std::string&, Scene&);
template <>
GameObject* convertArgument<GameObject*>(const Value&, size_t, const std::string&, Scene&);

template <class T>
class Ops {
 public:
  explicit Ops(std::vector<Operation>& out) : out_(out) {}

  template <class R, class... Args>
  void add(std::string name, R (T::*method)(Args...)) {
    static_assert(sizeof(method) <= sizeof(Operation::member));
    Operation op;
    op.name = std::move(name);
    op.arity = sizeof...(Args);
    std::memcpy(op.member, &method, sizeof(method));
    op.invoke = &invokeMember<R, Args...>;
    out_.push_back(std::move(op));
  }

 private:
  template <class R, class... Args>
  static Value invokeMember(const void* member, Component& target, std::span<const Value> args,
                            Scene& scene) {
    using Method = R (T::*)(Args...);
    Method method;
    std::memcpy(&method, member, sizeof(method));
    auto& self = static_cast<T&>(target);
    return call<R, Args...>(self, method, args, scene, std::index_sequence_for<Args...>{});
  }

  template <class R, class... Args, size_t... I>
  static Value call(T& self, R (T::*method)(Args...), std::span<const Value> args, Scene& scene,
                    std::index_sequence<I...>) {
    static const std::string opName = "operation";
    if constexpr (std::is_void_v<R>) {
      (self.*method)(convertArgument<std::decay_t<Args>>(args[I], I, opName, scene)...);
      return {};
    } else {
      return Value((self.*method)(convertArgument<std::decay_t<Args>>(args[I], I, opName, scene)...));
    }
  }

  std::vector<Operation>& out_;
};

}  // namespace anatome
