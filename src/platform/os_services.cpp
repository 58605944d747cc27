/*
 * Bridge handles forward calls to a shared peer and yield an empty value without one, so chained
 * calls need no null checks. Apart from the clock and the data folder override, the default
 * services log through reportUnavailable and return false or an empty result, which callers must
 * test for.
 */
#include "platform/os_services.h"

#include <fmt/format.h>

#include <system_error>

#include "platform/log.h"

namespace anatome {

// Handles and values.

std::string JavaObject::className() const { return peer_ ? peer_->className() : std::string(); }

JavaValue JavaObject::call(std::string_view method) const { return call(method, JavaArgs{}); }

JavaValue JavaObject::call(std::string_view method, const JavaArgs& args) const {
  return peer_ ? peer_->call(method, args) : JavaValue();
}

const Value& JavaValue::value() const {
  // Static, so the returned reference outlives the call even when an object is held.
  static const Value none;
  const Value* v = std::get_if<Value>(&data_);
  return v ? *v : none;
}

JavaObject JavaValue::object() const {
  // get_if returns null for the other alternative, where std::get would throw.
  const JavaObject* o = std::get_if<JavaObject>(&data_);
  return o ? *o : JavaObject();
}

std::string JavaValue::text() const { return isString() ? value().asString() : std::string(); }

std::string JavaValue::describe() const {
  if (isObject()) {
    const JavaObject o = object();
    return o.peer() ? o.peer()->label() : "null";
  }
  return isNone() ? "null" : value().describe();
}

// Services.

OsServices::~OsServices() = default;

void OsServices::report(std::string_view line) const {
  if (log_) log_->write(line);
}

void OsServices::reportUnavailable(std::string_view service) {
  // insert reports true only for a new name. The bridge methods share one name, so calling several
  // of them logs a single line.
  if (unavailable_.insert(std::string(service)).second) {
    report(fmt::format("{}: not available", service));
  }
}

bool OsServices::openUrl(const std::string&) {
  reportUnavailable("openUrl");
  return false;
}

std::filesystem::path OsServices::dataFolder() {
  // The override is tried alone: if it cannot be created, the result is empty and the platform's
  // folder is not used instead.
  if (dataOverride_.empty()) return platformDataFolder();
  std::error_code ec;
  // The error_code overload reports failure without throwing, and a folder that already exists is
  // no error.
  std::filesystem::create_directories(dataOverride_, ec);
  if (ec) {
    report(fmt::format("data folder: cannot create {}: {}", dataOverride_.string(), ec.message()));
    return {};
  }
  return dataOverride_;
}

std::filesystem::path OsServices::platformDataFolder() {
  reportUnavailable("data folder");
  return {};
}

JavaObject OsServices::newObject(std::string_view, const JavaArgs&) {
  reportUnavailable("Java bridge");
  return {};
}

JavaValue OsServices::getStatic(std::string_view, std::string_view) {
  reportUnavailable("Java bridge");
  return {};
}

JavaValue OsServices::callStatic(std::string_view, std::string_view, const JavaArgs&) {
  reportUnavailable("Java bridge");
  return {};
}

JavaObject OsServices::currentActivity() {
  reportUnavailable("Java bridge");
  return {};
}

std::vector<std::string> OsServices::installedPackages() {
  reportUnavailable("installed packages");
  return {};
}

std::tm OsServices::localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct, whereas localtime returns a shared static buffer that
  // another call could overwrite.
  localtime_r(&now, &local);
  return local;
}

}  // namespace anatome
