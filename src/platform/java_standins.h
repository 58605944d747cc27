// Stand-ins for the few Java classes the app uses through the object bridge where there is
// no Java: android.content.Intent, android.net.Uri and the current activity. They keep what
// the calls set (action, type, data, extras) so that a platform can act on a started
// intent; the desktop services and the recording test double build on them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os_services.h"

namespace anatome {

// Android's names, as the stand-ins answer them.
namespace android {
inline constexpr const char* kIntent = "android.content.Intent";
inline constexpr const char* kUri = "android.net.Uri";
inline constexpr const char* kActivity = "android.app.Activity";
inline constexpr const char* kActionSend = "android.intent.action.SEND";
inline constexpr const char* kActionView = "android.intent.action.VIEW";
inline constexpr const char* kActionChooser = "android.intent.action.CHOOSER";
inline constexpr const char* kExtraStream = "android.intent.extra.STREAM";
inline constexpr const char* kExtraText = "android.intent.extra.TEXT";
inline constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
inline constexpr const char* kExtraIntent = "android.intent.extra.INTENT";
inline constexpr const char* kExtraTitle = "android.intent.extra.TITLE";
}  // namespace android

// What an Intent holds after its calls.
struct IntentData {
  std::string action;
  std::string type;
  std::string data;  // the Uri of setData or of the constructor, as text
  int flags = 0;
  // In putExtra order; putting a name again replaces its value in place.
  std::vector<std::pair<std::string, JavaValue>> extras;

  const JavaValue* extra(std::string_view name) const;
  // The extra as text: a text, or a Uri's text; empty when absent.
  std::string extraText(std::string_view name) const;
  // For a chooser, the intent it wraps; otherwise this intent itself.
  const IntentData& target() const;
};

// OsServices whose bridge answers with the stand-ins. Unknown classes, methods and fields
// give nothing and a log line naming them.
class JavaStandIns : public OsServices {
 public:
  using OsServices::OsServices;

  JavaObject newObject(std::string_view className, const JavaArgs& args = {}) override;
  JavaValue getStatic(std::string_view className, std::string_view field) override;
  JavaValue callStatic(std::string_view className, std::string_view method,
                       const JavaArgs& args = {}) override;
  JavaObject currentActivity() override;

  // The intent behind a handle; null when the handle is not a stand-in Intent.
  static const IntentData* intentOf(const JavaObject& object);

 protected:
  // The activity was asked to start `intent`; true when the platform did.
  virtual bool startActivity(const IntentData& intent) = 0;
  // Every call on the bridge as it is made, as "Intent#1.setType(\"image/png\")"; one that
  // makes an object ends in " = Uri#2". Reads of static fields and of the current activity
  // are not calls.
  virtual void observe(const std::string& /*call*/) {}

 private:
  friend class StandInPeer;
  JavaObject makeIntent(const JavaArgs& args);
  JavaObject makeUri(std::string text);
  int nextSerial() { return ++serial_; }

  JavaObject activity_;
  int serial_ = 0;
};

}  // namespace anatome
