// The model variants: the male/female switch on "MF" (Malefemalescript, which also
// rewires two layer buttons), the four brain modes (Viewscene_Script) and small button
// utilities: a show/hide toggle (male_femaleLavel), a pair of exclusive buttons
// (Malefemale), a restore of a fixed list of parts (malescriptforactive) and a scale
// slider (newscript).
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

class GameObject;
class Image;
class Renderer;
class Slider;

// The settings key under which the chosen model is stored (1 male, 2 female).
inline constexpr const char* kModelSettingKey = "MF";
inline constexpr int kMaleModel = 1;
inline constexpr int kFemaleModel = 2;

class Malefemalescript : public Component {
 public:
  static constexpr const char* kTypeName = "Malefemalescript";

  GameObject* Male = nullptr;
  GameObject* FeMale = nullptr;
  GameObject* Malemasal = nullptr;    // male counterpart, follows mf every frame
  GameObject* FeMalemasal = nullptr;  // female counterpart
  int mf = kMaleModel;                // 1 male, 2 female
  Image* mi = nullptr;                // the male button
  Image* fi = nullptr;                // the female button
  std::string s1;                     // reproductive layer icon, male
  std::string s2;                     // reproductive layer icon, female
  // The images of the reproductive and the urinary layer buttons, which carry their
  // layer_show_hide.
  Image* male_fe_oganicon_levelpan = nullptr;
  Image* male_fe_oganicon_levelpankidny = nullptr;
  // Tint of the chosen button; byte-like values set at initialise, clamped to cyan.
  Color myColor{0.0f, 150.0f, 255.0f, 255.0f};

  void initialise() override;
  void tick() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<Malefemalescript>& ops);

  // The male / the female model; each stores its choice under "MF" and points the
  // reproductive and urinary layer buttons at that model's groups.
  void M();
  void F();

 private:
  void choose(int model);
  void storeChoice(int model);
};

class Viewscene_Script : public Component {
 public:
  static constexpr const char* kTypeName = "Viewscene_Script";

  GameObject* Brain_color = nullptr;
  GameObject* GameBrain_color = nullptr;
  GameObject* Brainmulty_color = nullptr;
  GameObject* GameBrainmulty_color = nullptr;
  GameObject* paneleview = nullptr;  // the panel of mode buttons
  GameObject* ii = nullptr;          // the button whose image is reset to white

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<Viewscene_Script>& ops);

  // The four brain modes: one of the two renderings, whole or without some hemispheres;
  // each hides the mode panel and selects the male model.
  void lodescene1();
  void lodescene2();
  void lodescene3();
  void lodescene4();

 private:
  void showRendering(bool single);
  void resetButton();
  void hidePanel();
  void hideNamed(const char* name);
  void chooseMale();
};

// A show/hide toggle whose button is tinted while the object is shown.
class male_femaleLavel : public Component {
 public:
  static constexpr const char* kTypeName = "male_femaleLavel";

  GameObject* m_f = nullptr;  // the object toggled
  int click = 1;              // 1 shown, 0 hidden
  Image* i = nullptr;         // this object's image
  Color myColor{0.0f, 150.0f, 255.0f, 255.0f};

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<male_femaleLavel>& ops);

  void _click();
  // Shows the object again and tints the button, as at start.
  void refresh();
};

// One of a pair of exclusive buttons: hides the other choice and shows this one.
class Malefemale : public Component {
 public:
  static constexpr const char* kTypeName = "Malefemale";

  GameObject* hideobject = nullptr;
  GameObject* ActivateObject = nullptr;
  Image* i = nullptr;  // working reference

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<Malefemale>& ops);

  void getclick();
};

// Restores a fixed list of parts to normal: own material, collider on, not hidden.
class malescriptforactive : public Component {
 public:
  static constexpr const char* kTypeName = "malescriptforactive";

  std::vector<GameObject*> parentchild;
  Renderer* rend = nullptr;  // working reference

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<malescriptforactive>& ops);

  void click();
};

// Grows or shrinks an object by a slider's value while its x scale is at least 1.
class newscript : public Component {
 public:
  static constexpr const char* kTypeName = "newscript";

  GameObject* g = nullptr;
  Slider* s = nullptr;

  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<newscript>& ops);

  void Startch();
  void Startchmin();
};

}  // namespace anatome
