// What the runtime knows of a component class: its scene name, how to make one, which
// hooks it overrides and its bound operations. One static description per class; the
// registry maps scene names to them for the scene loader.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/reflection.h"

namespace anatome {

struct ComponentTypeInfo {
  std::string name;
  std::unique_ptr<Component> (*create)() = nullptr;
  unsigned hooks = 0;
  std::vector<Operation> ops;

  const Operation* findOp(std::string_view op) const;
};

template <class T>
concept HasOps = requires(Ops<T>& ops) { T::describeOps(ops); };

// Hooks a class overrides: an overridden member has a pointer type of the derived class.
template <class T>
constexpr unsigned hookMaskOf() {
  unsigned mask = 0;
  if (!std::is_same_v<decltype(&T::tick), decltype(&Component::tick)>) mask |= kHookTick;
  if (!std::is_same_v<decltype(&T::lateTick), decltype(&Component::lateTick)>)
    mask |= kHookLateTick;
  if (!std::is_same_v<decltype(&T::pointerPressed), decltype(&Component::pointerPressed)> ||
      !std::is_same_v<decltype(&T::pointerDragged), decltype(&Component::pointerDragged)> ||
      !std::is_same_v<decltype(&T::pointerHover), decltype(&Component::pointerHover)> ||
      !std::is_same_v<decltype(&T::pointerLeft), decltype(&Component::pointerLeft)>)
    mask |= kHookPointer;
  if (!std::is_same_v<decltype(&T::drawOverlay), decltype(&Component::drawOverlay)>)
    mask |= kHookOverlay;
  if (!std::is_same_v<decltype(&T::afterRender), decltype(&Component::afterRender)>)
    mask |= kHookAfterRender;
  if (!std::is_same_v<decltype(&T::quitting), decltype(&Component::quitting)>)
    mask |= kHookQuitting;
  return mask;
}

template <class T>
const ComponentTypeInfo& typeInfoOf() {
  static const ComponentTypeInfo info = [] {
    ComponentTypeInfo i;
    i.name = T::kTypeName;
    i.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    i.hooks = hookMaskOf<T>();
    if constexpr (HasOps<T>) {
      Ops<T> ops(i.ops);
      T::describeOps(ops);
    }
    return i;
  }();
  return info;
}

// Scene names of the component classes a scene file may use.
class ComponentTypes {
 public:
  template <class T>
  void add() {
    add(typeInfoOf<T>());
  }
  void add(const ComponentTypeInfo& info) { types_[info.name] = &info; }
  const ComponentTypeInfo* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, const ComponentTypeInfo*, std::less<>> types_;
};

// Calls `op` on `target` with `args`; throws SceneError when the operation is unknown or
// the arguments do not fit.
Value invokeOperation(Component& target, std::string_view op, std::span<const Value> args);

}  // namespace anatome
