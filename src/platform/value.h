// Values passed to bound operations: the arguments of buttons, sliders, input fields
// and script calls, and what an operation returns to a script.
#pragma once

#include <string>
#include <variant>

namespace anatome {

struct Value {
  std::variant<std::monostate, bool, double, std::string> data;

  Value() = default;
  Value(bool b) : data(b) {}
  Value(int i) : data(static_cast<double>(i)) {}
  Value(float f) : data(static_cast<double>(f)) {}
  Value(double d) : data(d) {}
  Value(std::string s) : data(std::move(s)) {}
  Value(const char* s) : data(std::string(s)) {}

  bool isNone() const { return std::holds_alternative<std::monostate>(data); }
  bool isBool() const { return std::holds_alternative<bool>(data); }
  bool isNumber() const { return std::holds_alternative<double>(data); }
  bool isString() const { return std::holds_alternative<std::string>(data); }
  bool asBool() const { return std::get<bool>(data); }
  double asNumber() const { return std::get<double>(data); }
  const std::string& asString() const { return std::get<std::string>(data); }
  // A short text for messages: the value, or its kind.
  std::string describe() const;
};

}  // namespace anatome
