/*
 * Checks the kind before each getter, since std::get throws on a mismatch; strings come last.
 */
#include "platform/value.h"

#include <fmt/format.h>

namespace anatome {

std::string Value::describe() const {
  if (isNone()) return "nothing";
  if (isBool()) return asBool() ? "true" : "false";
  if (isNumber()) return fmt::format("{}", asNumber());
  return "\"" + asString() + "\"";
}

}  // namespace anatome
