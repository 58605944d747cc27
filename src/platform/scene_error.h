// The one scene-error mechanism: an operation that needs an object or component the
// scene lacks throws SceneError; the runtime catches it at the boundary of every hook,
// control callback and sequence step and writes it to the log. Steps already done stay
// done, nothing crashes.
#pragma once

#include <stdexcept>
#include <string>

namespace anatome {

class SceneError : public std::runtime_error {
 public:
  explicit SceneError(const std::string& what) : std::runtime_error(what) {}
};

// Returns `value` when it is set, or throws a SceneError naming `what` is missing.
template <class T>
T* require(T* value, const std::string& what) {
  if (value == nullptr) throw SceneError("missing " + what);
  return value;
}

}  // namespace anatome
