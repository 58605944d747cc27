/*
 * Finds component classes and their bound operations by name, and calls an operation with
 * arguments held as Values. invokeOperation goes from the target's type description to the
 * Operation, checks the argument count and hands over to the stored invoke function together with
 * the target's scene. The convertArgument specialisations each turn one Value into a C++ type, or
 * throw a SceneError that gives the argument's position.
 */
#include "platform/component_type.h"

#include <cmath>

#include "platform/object.h"
#include "platform/scene.h"

namespace anatome {

// The first operation of that name wins. The result points into ops and lasts only while that
// vector stays unchanged.
const Operation* ComponentTypeInfo::findOp(std::string_view op) const {
  for (const auto& o : ops) {
    if (o.name == op) return &o;
  }
  return nullptr;
}

const ComponentTypeInfo* ComponentTypes::find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentTypes::names() const {
  std::vector<std::string> out;
  // The map is ordered by key, so the names come out sorted.
  for (const auto& [name, info] : types_) out.push_back(name);
  return out;
}

Value invokeOperation(Component& target, std::string_view op, std::span<const Value> args) {
  const Operation* operation = target.type().findOp(op);
  if (operation == nullptr) {
    throw SceneError(std::string(target.typeName()) + " has no operation " + std::string(op));
  }
  if (args.size() != operation->arity) {
    throw SceneError(std::string(target.typeName()) + "." + std::string(op) + " takes " +
                     std::to_string(operation->arity) + " argument(s), got " +
                     std::to_string(args.size()));
  }
  return operation->invoke(operation->member, target, args, target.scene());
}

namespace {

// Positions are counted from 0 in the code and from 1 in the message.
[[noreturn]] void badArgument(const Value& v, size_t index, const char* expected) {
  throw SceneError("argument " + std::to_string(index + 1) + " is " + v.describe() + ", expected " +
                   expected);
}

}  // namespace

template <>
bool convertArgument<bool>(const Value& v, size_t index, const std::string&, Scene&) {
  if (!v.isBool()) badArgument(v, index, "true or false");
  return v.asBool();
}

template <>
int convertArgument<int>(const Value& v, size_t index, const std::string&, Scene&) {
  // NaN fails the floor test because it differs from itself, and infinity fails the range test, so
  // the cast sees only values an int can hold. 2.5 is refused; so is -2147483648, as the limit is
  // symmetric.
  if (!v.isNumber() || std::floor(v.asNumber()) != v.asNumber() ||
      std::abs(v.asNumber()) > 2147483647.0)
    badArgument(v, index, "a whole number");
  return static_cast<int>(v.asNumber());
}

template <>
float convertArgument<float>(const Value& v, size_t index, const std::string&, Scene&) {
  if (!v.isNumber()) badArgument(v, index, "a number");
  return static_cast<float>(v.asNumber());
}

template <>
double convertArgument<double>(const Value& v, size_t index, const std::string&, Scene&) {
  if (!v.isNumber()) badArgument(v, index, "a number");
  return v.asNumber();
}

template <>
std::string convertArgument<std::string>(const Value& v, size_t index, const std::string&,
                                         Scene&) {
  if (!v.isString()) badArgument(v, index, "a text");
  return v.asString();
}

// An object argument names an object by id, or else by name among the active ones.
template <>
GameObject* convertArgument<GameObject*>(const Value& v, size_t index, const std::string&,
                                         Scene& scene) {
  if (v.isNone()) return nullptr;
  if (!v.isString()) badArgument(v, index, "an object id or name");
  // An id match wins over another object's equal name.
  if (GameObject* o = scene.findById(v.asString())) return o;
  if (GameObject* o = scene.find(v.asString())) return o;
  throw SceneError("argument " + std::to_string(index + 1) + ": no object " + v.describe());
}

}  // namespace anatome
