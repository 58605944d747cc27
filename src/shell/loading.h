// The loading screen and the first-touch hint. LoadingBarScript waits two seconds, then
// loads the anatomy scene by name in the background and shows the loader's progress on a
// slider and as a percentage. LOAD2LEVEL, in each anatomy scene, shows an introduction while
// the model orbits by itself and ends both at the first touch.
#pragma once

#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/component_type.h"

namespace anatome {

class SceneLoad;
class Slider;
class Text;

// The percentage a progress slider shows: its fill between minValue and maxValue, times
// 100, rounded to the nearest whole number with ties to the even one ("12%" for 12.5).
std::string loadingPercentText(const Slider& slider);

class LoadingBarScript : public Component {
 public:
  static constexpr const char* kTypeName = "LoadingBarScript";

  std::string LoadingSceneName;  // the scene loaded (a file NAME.json in the scene folder)
  Text* loadingText = nullptr;   // "Loading...", then the percentage
  Slider* sliderBar = nullptr;   // the progress bar, shown when loading starts

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<LoadingBarScript>& ops);

  // Shows the bar and "Loading..." and starts loading LoadingSceneName; nothing while a
  // load is under way.
  void change();

 private:
  Sequence startUp();
  Sequence loadScene(std::string name);
  // Shows the load's progress on the bar and in the text.
  void showProgress(const SceneLoad& load);
};

class LOAD2LEVEL : public Component {
 public:
  static constexpr const char* kTypeName = "LOAD2LEVEL";

  GameObject* ANIM = nullptr;  // the introduction, hidden at the first touch
  GameObject* OBJ = nullptr;   // the model root
  Text* objname = nullptr;     // the information panel's part-name text
  Text* Content = nullptr;     // the information panel's description text

  void initialise() override;
  void tick() override;
  void describe(FieldVisitor& v) override;

 private:
  bool first = true;  // the first touch has not happened yet
};

}  // namespace anatome
