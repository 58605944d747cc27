// Reading aloud from the information panels. Three speech controllers, one per panel
// layout, share the two toggles and their logic: the description button reads the text the
// panel shows at the moment of the press, and the name toggle makes every later selection
// speak the part's name (the selecting code tests `Audio_objectname` and speaks). They differ
// only in how they reach their icons and text. `audio` tints a single icon red and white.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class Image;
class Text;

// The locale every controller readies the speech service with.
inline constexpr const char* kSpeechLocale = "en-US";

// The toggles and speech calls shared by the three controllers.
class SpeechController : public Component {
 public:
  bool Audio_speak = false;       // the description reading was started and not stopped
  bool Audio_objectname = false;  // part names are spoken on selection
  Color c{1.0f};                  // icon tint while a toggle is off

  void initialise() override;
  void quitting() override;
  void describe(FieldVisitor& v) override;

  // The description button: reads the current description, or halts a reading.
  void play();
  // Speaks `obj_inputText` at once, cutting off whatever is being spoken. Flags and icons
  // stay as they are.
  void play_obj(const std::string& obj_inputText);
  // The name toggle: turning it on is silent (the next selection speaks); turning it off
  // halts any speech.
  virtual void play_objectname();

  // Icon tint while a toggle is on: built from byte-like values, shown clamped as cyan.
  Color colorselTint() const { return colorsel; }
  // The description text last handed to the speech service.
  const std::string& lastReading() const { return stringToEdit; }

 protected:
  virtual Image& descriptionIcon() = 0;
  virtual Image& nameIcon() = 0;
  virtual Text& descriptionText() = 0;

  // The operations bound to buttons and runner calls, for each concrete controller.
  template <class T>
  static void addSpeechOps(Ops<T>& ops) {
    ops.add("play", static_cast<void (T::*)()>(&SpeechController::play));
    ops.add("play_obj", static_cast<void (T::*)(const std::string&)>(&SpeechController::play_obj));
    ops.add("play_objectname", static_cast<void (T::*)()>(&T::play_objectname));
  }
  void toggleName();

  Color colorsel{1.0f};
  std::string stringToEdit;
};

// On "Canvas" wherever parts can be selected. Its icons and text are the objects
// "Audioicon", "audio_obj" and "Content"; the name toggle dismisses the menus first.
class TTSDemoSceneManager : public SpeechController {
 public:
  static constexpr const char* kTypeName = "TTSDemoSceneManager";

  static void describeOps(Ops<TTSDemoSceneManager>& ops);
  void play_objectname() override;

 protected:
  Image& descriptionIcon() override;
  Image& nameIcon() override;
  Text& descriptionText() override;
};

// The slide-panel layout's controller (the exit script's `audio1`): the same named icons
// and text, and no menu dismissal on the name toggle.
class TTSDemoSceneManagerinfo : public SpeechController {
 public:
  static constexpr const char* kTypeName = "TTSDemoSceneManagerinfo";

  static void describeOps(Ops<TTSDemoSceneManagerinfo>& ops);

 protected:
  Image& descriptionIcon() override;
  Image& nameIcon() override;
  Text& descriptionText() override;
};

// The paged slide viewer's controller (on "audio121", and on "Canvas" where the slide panel
// is used). Its icons and text are scene references; it starts with its name flag on.
class tts_forscroll : public SpeechController {
 public:
  static constexpr const char* kTypeName = "tts_forscroll";

  GameObject* Audioicon1 = nullptr;  // icon of the description button (an Image)
  GameObject* Audioiobj = nullptr;   // icon of the name toggle (an Image)
  GameObject* contant = nullptr;     // the description text (a Text)

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<tts_forscroll>& ops);

 protected:
  Image& descriptionIcon() override;
  Image& nameIcon() override;
  Text& descriptionText() override;
};

// An icon button that alternates its own image white and red, starting with white.
class audio : public Component {
 public:
  static constexpr const char* kTypeName = "audio";

  bool audi = true;  // the next press tints white

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<audio>& ops);

  void active();

 private:
  Image* i = nullptr;  // the image of this object, taken at initialise
};

}  // namespace anatome
