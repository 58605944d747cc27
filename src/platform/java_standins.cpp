/*
 * Answers Java-style calls by name with C++ objects that remember what was set on them. The bridge
 * makes intents and Uris and hands them out as handles; a call on one is recorded through observe,
 * then matched by method name and arguments, and what matches nothing is reported and gives an
 * empty value. Starting an activity leads from the activity object back to the bridge, whose
 * subclass acts on the intent's data. Intents and Uris draw their serials from one counter, so
 * labels such as Intent#1 and Uri#2 do not repeat a number within a bridge.
 */
#include "platform/java_standins.h"

#include <fmt/format.h>

#include <algorithm>

namespace anatome {

namespace {

std::string describeArgs(const JavaArgs& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ", ";
    out += args[i].describe();
  }
  return out;
}

// "android.content.Intent" gives "Intent"; a name without a dot comes back whole.
std::string shortName(std::string_view className) {
  const size_t dot = className.rfind('.');
  return std::string(dot == std::string_view::npos ? className : className.substr(dot + 1));
}

}  // namespace

// A stand-in object: its class and serial for call records, and the bridge it records its
// calls on and reports to (JavaStandIns befriends this class).
class StandInPeer : public JavaPeer {
 public:
  // The owner is held by reference, so the bridge must outlive the objects it makes, including
  // those kept alive by handles elsewhere.
  StandInPeer(JavaStandIns& owner, std::string className, int serial)
      : owner_(owner), className_(std::move(className)), serial_(serial) {}
  std::string className() const override { return className_; }
  std::string label() const override {
    return fmt::format("{}#{}", shortName(className_), serial_);
  }

 protected:
  void observe(std::string_view method, const JavaArgs& args) {
    // The subclasses call this before they look at the method, so a call that turns out to be
    // unknown is recorded as well as reported.
    owner_.observe(fmt::format("{}.{}({})", label(), method, describeArgs(args)));
  }
  JavaValue unknown(std::string_view method, const JavaArgs& args) {
    report(fmt::format("Java bridge: {} has no method {}({})", shortName(className_), method,
                       describeArgs(args)));
    return {};
  }
  void report(const std::string& line) { owner_.report(line); }
  bool startActivity(const IntentData& intent) { return owner_.startActivity(intent); }

 private:
  JavaStandIns& owner_;
  std::string className_;
  int serial_;
};

class StandInUri final : public StandInPeer {
 public:
  StandInUri(JavaStandIns& owner, std::string text, int serial)
      : StandInPeer(owner, android::kUri, serial), text_(std::move(text)) {}
  const std::string& text() const { return text_; }

  JavaValue call(std::string_view method, const JavaArgs& args) override {
    observe(method, args);
    if (method == "toString" && args.empty()) return text_;
    if (method == "getScheme" && args.empty()) {
      const size_t colon = text_.find(':');
      return colon == std::string::npos ? JavaValue() : JavaValue(text_.substr(0, colon));
    }
    return unknown(method, args);
  }

 private:
  std::string text_;
};

namespace {

std::string uriText(const JavaValue& v) {
  if (v.isString()) return v.text();
  if (const auto* uri = dynamic_cast<const StandInUri*>(v.object().peer())) return uri->text();
  return {};
}

}  // namespace

class StandInIntent final : public StandInPeer {
 public:
  StandInIntent(JavaStandIns& owner, int serial) : StandInPeer(owner, android::kIntent, serial) {}
  IntentData data;
  // Lets a setter return a handle that shares ownership of this intent. A shared_ptr here would
  // make the intent own itself and never be freed.
  std::weak_ptr<JavaPeer> self;

  JavaValue call(std::string_view method, const JavaArgs& args) override;

 private:
  // These guards check that the argument exists before its type, so a call with wrong arguments
  // falls through to the unknown-method report instead of being converted.
  bool text(const JavaArgs& args, size_t i) const { return i < args.size() && args[i].isString(); }
  bool number(const JavaArgs& args, size_t i) const {
    return i < args.size() && args[i].isNumber();
  }
  void putExtra(const std::string& name, const JavaValue& value);
};

class StandInActivity final : public StandInPeer {
 public:
  explicit StandInActivity(JavaStandIns& owner) : StandInPeer(owner, android::kActivity, 0) {}
  std::string label() const override { return "Activity"; }

  JavaValue call(std::string_view method, const JavaArgs& args) override {
    observe(method, args);
    if (method != "startActivity") return unknown(method, args);
    // The size is checked first, since args[0] does not exist in an empty list.
    const IntentData* intent =
        args.size() == 1 ? JavaStandIns::intentOf(args[0].object()) : nullptr;
    if (intent == nullptr) {
      report("Java bridge: startActivity takes one Intent, got (" + describeArgs(args) + ")");
      return false;
    }
    return startActivity(*intent);
  }
};

void StandInIntent::putExtra(const std::string& name, const JavaValue& value) {
  auto& extras = data.extras;
  auto it =
      std::find_if(extras.begin(), extras.end(), [&](const auto& e) { return e.first == name; });
  if (it != extras.end())
    it->second = value;
  else
    extras.emplace_back(name, value);
}

JavaValue StandInIntent::call(std::string_view method, const JavaArgs& args) {
  // Getters return from within the chain, while setters only change data and fall through to the
  // shared return at the end.
  observe(method, args);
  const size_t n = args.size();
  if (method == "setAction" && n == 1 && text(args, 0))
    data.action = args[0].text();
  else if (method == "setType" && n == 1 && text(args, 0))
    data.type = args[0].text();
  else if (method == "setData" && n == 1)
    data.data = uriText(args[0]);
  else if (method == "setDataAndType" && n == 2 && text(args, 1)) {
    data.data = uriText(args[0]);
    data.type = args[1].text();
  } else if (method == "putExtra" && n == 2 && text(args, 0))
    putExtra(args[0].text(), args[1]);
  else if (method == "addFlags" && n == 1 && number(args, 0))
    data.flags |= static_cast<int>(args[0].value().asNumber());
  else if (method == "setFlags" && n == 1 && number(args, 0))
    data.flags = static_cast<int>(args[0].value().asNumber());
  else if (method == "getAction" && n == 0)
    return data.action;
  else if (method == "getType" && n == 0)
    return data.type;
  else if (method == "getStringExtra" && n == 1 && text(args, 0)) {
    // Only a text is returned: an extra that holds a Uri gives an empty value here, although
    // extraText would give that Uri's text.
    const JavaValue* v = data.extra(args[0].text());
    return v && v->isString() ? *v : JavaValue();
  } else {
    return unknown(method, args);
  }
  return JavaObject(self.lock());  // setters return the intent, as in Java
}

// Intent contents.

const JavaValue* IntentData::extra(std::string_view name) const {
  for (const auto& [key, value] : extras) {
    // The pointer leads into extras, so adding another extra may invalidate it.
    if (key == name) return &value;
  }
  return nullptr;
}

std::string IntentData::extraText(std::string_view name) const {
  const JavaValue* v = extra(name);
  return v ? uriText(*v) : std::string();
}

const IntentData& IntentData::target() const {
  if (action != android::kActionChooser) return *this;
  const JavaValue* wrapped = extra(android::kExtraIntent);
  const IntentData* inner = wrapped ? JavaStandIns::intentOf(wrapped->object()) : nullptr;
  return inner ? *inner : *this;
}

// The bridge.

const IntentData* JavaStandIns::intentOf(const JavaObject& object) {
  // The cast gives null for an empty handle as well as for another kind of object. The result
  // points into the intent and is valid only while that intent lives.
  const auto* intent = dynamic_cast<const StandInIntent*>(object.peer());
  return intent ? &intent->data : nullptr;
}

JavaObject JavaStandIns::makeIntent(const JavaArgs& args) {
  auto intent = std::make_shared<StandInIntent>(*this, nextSerial());
  // Must be set before the intent is handed out, because setters build their return value from it.
  intent->self = intent;
  if (!args.empty()) intent->data.action = args[0].text();
  if (args.size() > 1) intent->data.data = uriText(args[1]);
  return JavaObject(intent);
}

JavaObject JavaStandIns::makeUri(std::string text) {
  return JavaObject(std::make_shared<StandInUri>(*this, std::move(text), nextSerial()));
}

JavaObject JavaStandIns::newObject(std::string_view className, const JavaArgs& args) {
  // Allows no arguments, an action, or an action and a Uri. makeIntent reads args[0] as text
  // without checking, so it relies on this test.
  const bool fits = args.size() <= 2 && (args.empty() || args[0].isString());
  if (className != android::kIntent || !fits) {
    report(fmt::format("Java bridge: cannot make {}({})", className, describeArgs(args)));
    return {};
  }
  JavaObject intent = makeIntent(args);
  // Recorded after the object is made, since the label contains the serial it was given.
  observe(fmt::format("new {}({}) = {}", className, describeArgs(args), intent.peer()->label()));
  return intent;
}

JavaValue JavaStandIns::getStatic(std::string_view className, std::string_view field) {
  struct Constant {
    const char* name;
    JavaValue value;
  };
  // Built once, on the first call, and shared by all bridges.
  static const Constant intentConstants[] = {
      {"ACTION_SEND", android::kActionSend},
      {"ACTION_VIEW", android::kActionView},
      {"ACTION_CHOOSER", android::kActionChooser},
      {"EXTRA_STREAM", android::kExtraStream},
      {"EXTRA_TEXT", android::kExtraText},
      {"EXTRA_SUBJECT", android::kExtraSubject},
      {"EXTRA_INTENT", android::kExtraIntent},
      {"EXTRA_TITLE", android::kExtraTitle},
      {"FLAG_GRANT_READ_URI_PERMISSION", 0x00000001},
      {"FLAG_ACTIVITY_NEW_TASK", 0x10000000},
  };
  if (className == android::kIntent) {
    for (const Constant& c : intentConstants) {
      if (field == c.name) return c.value;
    }
  }
  report(fmt::format("Java bridge: {} has no static field {}", className, field));
  return {};
}

JavaValue JavaStandIns::callStatic(std::string_view className, std::string_view method,
                                   const JavaArgs& args) {
  // Built before the checks because both the record of a successful call and the report of a
  // refused one use it.
  const std::string call = fmt::format("{}.{}({})", className, method, describeArgs(args));
  if (className == android::kUri && method == "parse" && args.size() == 1 && args[0].isString()) {
    JavaObject uri = makeUri(args[0].text());
    observe(call + " = " + uri.peer()->label());
    return uri;
  }
  if (className == android::kIntent && method == "createChooser" && args.size() == 2 &&
      intentOf(args[0].object()) != nullptr) {
    JavaObject chooser = makeIntent({android::kActionChooser});
    observe(call + " = " + chooser.peer()->label());
    // The cast needs no check, as makeIntent has just built this object. The extras are filled in
    // directly, not through call, so the record shows createChooser alone and no putExtra calls.
    auto& data = static_cast<StandInIntent*>(chooser.peer())->data;
    data.extras.emplace_back(android::kExtraIntent, args[0]);
    data.extras.emplace_back(android::kExtraTitle, args[1]);
    return chooser;
  }
  report("Java bridge: cannot call " + call);
  return {};
}

JavaObject JavaStandIns::currentActivity() {
  // Made on first use and then kept, so repeated requests give the same activity.
  if (!activity_) activity_ = JavaObject(std::make_shared<StandInActivity>(*this));
  return activity_;
}

}  // namespace anatome
