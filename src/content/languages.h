// The interface languages: maltylanguage on "Canvas" with the built-in caption table of the
// four visibility commands, the language buttons (languag_btnClick) and the switch that
// slides the language panel in and out (language_seting on "language_BG").
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class Animator;
class Runtime;
class Text;

inline constexpr int kLanguageCount = 6;
inline constexpr int kCaptionCount = 4;
using CaptionTable = std::array<std::array<std::string, kCaptionCount>, kLanguageCount>;

// The captions by language id (English, Hindi, German, Chinese, Spanish, French) and by
// command (X-ray, X-ray Others, Hide, Hide Others). The Hindi row is in the byte layout of
// the legacy display font `hindikruti` and is shown with that font as it is.
const CaptionTable& captionTable();

class maltylanguage : public Component {
 public:
  static constexpr const char* kTypeName = "maltylanguage";

  std::vector<std::string> font;  // font per language id (0 to 5)
  std::string hindikruti;         // the legacy Hindi display font
  std::vector<Text*> lebles;      // the four command captions, in table column order
  Text* objnametxt = nullptr;     // the part-name text
  Text* objinfo = nullptr;        // the part-description text
  CaptionTable infoleble;         // the caption table, built at initialise
  CaptionTable temp;              // the same table
  int i = 0;                      // the current language id

  ~maltylanguage() override;
  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<maltylanguage>& ops);

  // Rewrites the captions and switches the fonts for language `id`; other ids are ignored.
  void SetLanguage(int id);
  // The stored "language" setting; 0 when absent or when there is no settings store.
  int getlanguage();

  // The instance that initialised last in `runtime`'s scene; null when there is none.
  static maltylanguage* get_mlanguage(const Runtime& runtime);
  static void set_mlanguage(const Runtime& runtime, maltylanguage* instance);

 private:
  void applyCaption(int id, int j);

  const Runtime* registeredIn_ = nullptr;  // where this instance is the shared one
};

// A language button: applies its language and closes the language panel.
class languag_btnClick : public Component {
 public:
  static constexpr const char* kTypeName = "languag_btnClick";

  int ID = 0;  // the button's language id

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<languag_btnClick>& ops);

  void on_click();
};

// The language menu button's switch: opens and closes the language panel.
class language_seting : public Component {
 public:
  static constexpr const char* kTypeName = "language_seting";

  bool clicked = true;               // the language panel is closed
  GameObject* Language_g = nullptr;  // the object whose animator slides the panel
  Animator* m_animator = nullptr;    // the animator of Language_g, taken at initialise
  GameObject* ii = nullptr;          // the language menu button (an Image, tinted)
  Color c{1.0f};                     // tint of ii while the panel is closed
  Color colorsel{1.0f};              // tint of ii while the panel is open

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<language_seting>& ops);

  // Closes an open panel; opens a closed one unless another panel holds the screen or
  // "whiteLabel" is shown. The menus are dismissed first either way.
  void click_();

 private:
  void close();
  void open();
  void tint(Color colour);
  void slide(bool out);
};

}  // namespace anatome
