#include "shell/loading.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "camera/smooth_orbit_cam.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene_error.h"
#include "platform/selectable.h"
#include "platform/text.h"
#include "scene/part_access.h"

namespace anatome {

namespace {

// The loader reports 0 to 0.9 while it reads; the bar is scaled so that 0.9 fills it.
constexpr float kLoaderReadEnd = 0.9f;
// The bar is set to the load's fraction times this; a bar ranging 0 to 10 fills exactly.
constexpr float kBarScale = 10.0f;
constexpr double kStartDelay = 2.0;

}  // namespace

std::string loadingPercentText(const Slider& slider) {
  // The fill, not the raw value: a bar ranging 0 to 10 reads 100% when full, not 1000%.
  // For the usual 0 to 1 range this is the value times 100.
  const float percent = slider.normalizedValue() * 100.0f;
  return fmt::format("{}%", static_cast<long>(std::nearbyint(percent)));
}

void LoadingBarScript::initialise() { startSequence("startUp", startUp()); }

void LoadingBarScript::describe(FieldVisitor& v) {
  v.field("LoadingSceneName", LoadingSceneName);
  v.field("loadingText", loadingText);
  v.field("sliderBar", sliderBar);
}

void LoadingBarScript::describeOps(Ops<LoadingBarScript>& ops) {
  ops.add("change", &LoadingBarScript::change);
}

Sequence LoadingBarScript::startUp() {
  log(fmt::format("Loading screen up after {:.3f} s", runtime().time().time));
  co_await seconds(kStartDelay);
  change();
}

void LoadingBarScript::change() {
  // One load at a time: a second request would replace the loaded scene once more.
  if (sequenceRunning("loadScene")) return;
  require(sliderBar, "sliderBar")->gameObject().setActive(true);
  require(loadingText, "loadingText")->text = "Loading...";
  startSequence("loadScene", loadScene(LoadingSceneName));
}

Sequence LoadingBarScript::loadScene(std::string name) {
  const std::shared_ptr<SceneLoad> load = runtime().loadSceneAsync(name);
  // The loaded scene replaces this one, which ends this sequence with it; until then the
  // progress is shown once a frame, from the frame of the request on.
  while (!load->done()) {
    if (load->failed()) {
      log(fmt::format("LoadingBarScript on \"{}\": the scene \"{}\" could not be loaded",
                      gameObject().name(), name));
      co_return;
    }
    showProgress(*load);
    co_await frames(1);
  }
}

void LoadingBarScript::showProgress(const SceneLoad& load) {
  const float p = std::clamp(load.progress() / kLoaderReadEnd, 0.0f, 1.0f);
  Slider& bar = *require(sliderBar, "sliderBar");
  bar.setValue(p * kBarScale);
  require(loadingText, "loadingText")->text = loadingPercentText(bar);
}

void LOAD2LEVEL::initialise() {
  first = true;
  present(OBJ, "OBJ").setActive(true);
}

void LOAD2LEVEL::tick() {
  // Only fingers count: a mouse press is not a touch.
  if (runtime().input().touchCount() < 1 || !first) return;
  present(objname, "objname").text = "Select An Object";
  present(Content, "Content").text = "Select An Object for More information";
  present(ANIM, "ANIM").setActive(false);
  present(OBJ, "OBJ").setActive(true);
  componentOnNamed<SmoothOrbitCam>(scene(), "CameraSystem").enableAutomaticOrbiting = false;
  first = false;
}

void LOAD2LEVEL::describe(FieldVisitor& v) {
  v.field("first", first);
  v.field("ANIM", ANIM);
  v.field("OBJ", OBJ);
  v.field("objname", objname);
  v.field("Content", Content);
}

}  // namespace anatome
