// The operating system's services behind one interface: opening links, the persistent data
// folder, an Android-style object bridge (intents, the current activity, installed packages)
// and the local clock. OsServices itself is the null set used headless and in tests: each
// service answers "not available" (once in the log) and nothing happens.
#pragma once

#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/value.h"

namespace anatome {

class Log;
class JavaPeer;
class JavaValue;
using JavaArgs = std::vector<JavaValue>;

// A handle to an object of the bridge, shaped like Android's Java object interface so that
// behaviour code can be written as it would be against Java. A null handle is valid: its
// calls do nothing and return nothing.
class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(std::shared_ptr<JavaPeer> peer) : peer_(std::move(peer)) {}

  bool isNull() const { return peer_ == nullptr; }
  explicit operator bool() const { return peer_ != nullptr; }
  // The Java class name; empty for a null handle.
  std::string className() const;
  // Calls `method` with `args`; nothing when the handle is null or the call fails.
  JavaValue call(std::string_view method, const JavaArgs& args) const;
  JavaValue call(std::string_view method) const;
  JavaPeer* peer() const { return peer_.get(); }
  bool operator==(const JavaObject& other) const { return peer_ == other.peer_; }

 private:
  std::shared_ptr<JavaPeer> peer_;
};

// An argument or result of the bridge: a plain value or an object handle.
class JavaValue {
 public:
  JavaValue() = default;
  JavaValue(Value v) : data_(std::move(v)) {}
  JavaValue(bool b) : data_(Value(b)) {}
  JavaValue(int i) : data_(Value(i)) {}
  JavaValue(double d) : data_(Value(d)) {}
  JavaValue(std::string s) : data_(Value(std::move(s))) {}
  JavaValue(const char* s) : data_(Value(s)) {}
  JavaValue(JavaObject o) : data_(std::move(o)) {}

  bool isObject() const { return std::holds_alternative<JavaObject>(data_); }
  bool isNone() const { return !isObject() && value().isNone(); }
  bool isBool() const { return !isObject() && value().isBool(); }
  bool isNumber() const { return !isObject() && value().isNumber(); }
  bool isString() const { return !isObject() && value().isString(); }
  // The plain value; nothing for an object.
  const Value& value() const;
  // The object; a null handle for a plain value.
  JavaObject object() const;
  // The text; empty when the value is not one.
  std::string text() const;
  // A short text for messages and call records: "text", 1, true, null or Class#n.
  std::string describe() const;

 private:
  std::variant<Value, JavaObject> data_;
};

// The far side of a handle: one object of the bridge.
class JavaPeer {
 public:
  virtual ~JavaPeer() = default;
  virtual std::string className() const = 0;
  virtual JavaValue call(std::string_view method, const JavaArgs& args) = 0;
  // How call records name this object, such as "Intent#2".
  virtual std::string label() const { return className(); }
};

class OsServices {
 public:
  // `log` gets the lines of failures and of unavailable services; it may be null.
  explicit OsServices(Log* log = nullptr) : log_(log) {}
  virtual ~OsServices();
  OsServices(const OsServices&) = delete;
  OsServices& operator=(const OsServices&) = delete;

  Log* log() const { return log_; }
  void setLog(Log* log) { log_ = log; }

  // Opens `url` with the system's handler; false (with a log line) when it did not.
  virtual bool openUrl(const std::string& url);

  // The folder for files that outlive a run (settings, screenshots), created on first use.
  // The override, when set, wins over the platform's folder. Empty when there is none.
  std::filesystem::path dataFolder();
  void setDataFolderOverride(std::filesystem::path folder) { dataOverride_ = std::move(folder); }

  // The object bridge. `newObject("android.content.Intent")`, `getStatic(class, "EXTRA_TEXT")`,
  // `callStatic("android.net.Uri", "parse", {text})`, then `currentActivity().call(
  // "startActivity", {intent})`, which returns true when the platform took the intent.
  virtual JavaObject newObject(std::string_view className, const JavaArgs& args = {});
  virtual JavaValue getStatic(std::string_view className, std::string_view field);
  virtual JavaValue callStatic(std::string_view className, std::string_view method,
                               const JavaArgs& args = {});
  virtual JavaObject currentActivity();
  // The package manager's installed packages, by package name.
  virtual std::vector<std::string> installedPackages();

  // The local date and time now, for file names.
  virtual std::tm localNow();

 protected:
  // The platform's own data folder; empty when it has none.
  virtual std::filesystem::path platformDataFolder();
  // Writes a line to the log, if there is one.
  void report(std::string_view line) const;
  // Writes "<service>: not available" the first time only.
  void reportUnavailable(std::string_view service);

 private:
  Log* log_ = nullptr;
  std::filesystem::path dataOverride_;
  std::set<std::string, std::less<>> unavailable_;
};

}  // namespace anatome
