/*
 * Each step is a JSON object recognised by the key it carries. It becomes input events, a direct
 * call on the runtime or a file written out. Helpers below report a bad step by throwing, and
 * `run` turns the first exception into its returned message and stops there. Simulated time passes
 * only through `advance`: touch, mouse and key down/up steps send their event without running a
 * frame, while tap, click, type and key press steps run the frames they need. `readScript` stands
 * apart and only loads and checks the outer shape; the contents of a step are checked when it
 * runs.
 */
#include "app/script_runner.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "app/state_dump.h"
#include "platform/camera.h"
#include "platform/event_system.h"
#include "platform/field_json.h"
#include "platform/frame_capture.h"
#include "platform/input_field.h"
#include "platform/physics.h"
#include "platform/rect_transform.h"
#include "platform/runtime.h"

namespace anatome {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A step that cannot run; the runner stops with its message.
struct StepError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The reference points into `step` and is valid only as long as that object lives. The thrown
// message names just the key, because `run` adds the step's index and text.
const json& need(const json& step, const char* key) {
  auto it = step.find(key);
  if (it == step.end()) throw StepError(fmt::format("needs \"{}\"", key));
  return *it;
}

double number(const json& step, const char* key) {
  const json& v = need(step, key);
  // Infinities and NaN are refused here because callers cast the result to int or float and
  // compare it with ranges, which a NaN would slip through.
  if (!v.is_number() || !std::isfinite(v.get<double>()))
    throw StepError(fmt::format("\"{}\" must be a number", key));
  return v.get<double>();
}

std::string text(const json& step, const char* key) {
  const json& v = need(step, key);
  if (!v.is_string()) throw StepError(fmt::format("\"{}\" must be a text", key));
  return v.get<std::string>();
}

// Integers and fractions both become a double, so an argument written as 3 arrives as 3.0. Arrays
// and objects are refused.
Value toValue(const json& a) {
  if (a.is_boolean()) return Value(a.get<bool>());
  if (a.is_number()) return Value(a.get<double>());
  if (a.is_string()) return Value(a.get<std::string>());
  if (a.is_null()) return Value();
  throw StepError("arguments must be texts, numbers, true/false or null");
}

}  // namespace

// `error` is written only on failure, so success is told by the returned optional and not by an
// empty `error`.
std::optional<ScriptFile> readScript(const fs::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot open the script";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  json j;
  try {
    j = json::parse(text.str());
  } catch (const json::exception& e) {
    error = file.string() + ": not valid JSON: " + e.what();
    return std::nullopt;
  }
  ScriptFile script;
  script.file = file;
  // The bare array form has no place for a scene, so `script.scene` stays empty.
  if (j.is_array()) {
    script.steps = std::move(j);
    return script;
  }
  // `contains` has to come before the index: on a non-const object `j["steps"]` would insert a
  // null entry for a missing key.
  if (!j.is_object() || !j.contains("steps") || !j["steps"].is_array()) {
    error = file.string() + ": a script is an array of steps or an object with \"steps\"";
    return std::nullopt;
  }
  if (j.contains("scene")) {
    if (!j["scene"].is_string()) {
      error = file.string() + ": \"scene\" must be a text";
      return std::nullopt;
    }
    // A relative scene path counts from the script's own folder, not the working directory:
    // "a/run.json" naming "s/x.json" gives "a/s/x.json". An absolute path replaces the folder
    // altogether.
    script.scene = file.parent_path() / j["scene"].get<std::string>();
  }
  script.steps = std::move(j["steps"]);
  return script;
}

// The runtime is held by reference and must outlive the runner. `dt` is also the divisor that
// turns waits into frames, so it must be above zero.
ScriptRunner::ScriptRunner(Runtime& runtime, double dt, fs::path outFolder)
    : runtime_(runtime), dt_(dt), outFolder_(std::move(outFolder)) {}

// May run fewer frames than asked, since a quit request ends the loop; zero or a negative count
// runs none.
void ScriptRunner::advance(int frames) {
  for (int i = 0; i < frames && !runtime_.quitRequested(); ++i) runtime_.frame(dt_);
}

// Catches every `std::exception`, so errors thrown by the JSON library or the platform also end
// the script with a message that names the zero-based step. A quit request ends it early with an
// empty string, which callers read as success.
std::string ScriptRunner::run(const json& steps) {
  if (!steps.is_array()) return "the steps must be an array";
  for (size_t i = 0; i < steps.size(); ++i) {
    try {
      if (!steps[i].is_object()) throw StepError("a step must be a JSON object");
      runStep(steps[i]);
    } catch (const std::exception& e) {
      return fmt::format("step {} ({}): {}", i, steps[i].dump(), e.what());
    }
    if (runtime_.quitRequested()) break;
  }
  return {};
}

// Only builds the path. The folder may not exist yet; the steps that write a file create it.
fs::path ScriptRunner::outPath(const json& value) const {
  if (!value.is_string() || value.get<std::string>().empty()) throw StepError("the path must be a text");
  const fs::path p(value.get<std::string>());
  return p.is_absolute() ? p : outFolder_ / p;
}

void ScriptRunner::runStep(const json& step) {
  // The first key matched in this chain decides the kind of step, and the rest of the chain is not
  // looked at: {"frames": 2, "tap": "x"} runs two frames and taps nothing.
  if (step.contains("frames")) {
    const double n = number(step, "frames");
    // The upper bound keeps the cast to int in range, and the comparison with `floor` refuses
    // fractions such as 2.5.
    if (n < 0 || n != std::floor(n) || n > 1e7) throw StepError("\"frames\" must be a whole number >= 0");
    advance(static_cast<int>(n));
  } else if (step.contains("wait")) {
    const double s = number(step, "wait");
    if (s < 0 || s > 1e6) throw StepError("\"wait\" must be a number of seconds >= 0");
    // Rounds up so that at least the requested time passes: 0.05 s at a step of 0.02 s is 2.5, so
    // 3 frames. The small subtraction absorbs rounding noise, so a quotient of 3.0000000000000004
    // gives 3 frames and not 4. A wait of 0 runs none.
    advance(static_cast<int>(std::ceil(s / dt_ - 1e-9)));
  } else if (step.contains("touch")) {
    touchStep(step);
  } else if (step.contains("mouse")) {
    mouseStep(step);
  } else if (step.contains("key")) {
    keyStep(step);
  } else if (step.contains("tap")) {
    // Tap and click both end as a finger tap. They differ in the flag: a click insists on an
    // interface element, while a tap also accepts an object in the scene.
    tapAt(screenPointOf(text(step, "tap"), false));
  } else if (step.contains("click")) {
    tapAt(screenPointOf(text(step, "click"), true));
  } else if (step.contains("type")) {
    typeStep(step);
  } else if (step.contains("call")) {
    callStep(step);
  } else if (step.contains("log")) {
    runtime_.log().write(text(step, "log"));
  } else if (step.contains("dump")) {
    std::string error;
    if (!writeDump(runtime_, outPath(step["dump"]), error)) throw StepError(error);
  } else if (step.contains("screenshot")) {
    screenshotStep(step);
  } else {
    throw StepError("unknown step");
  }
}

void ScriptRunner::screenshotStep(const json& step) {
  const fs::path file = outPath(step["screenshot"]);
  FrameCapture* capture = runtime_.frameCapture();
  if (capture == nullptr)
    throw StepError("this run does not render (--no-render, or no GL context), so it has no screenshot");
  const std::optional<Image8> frame = capture->readFrame();
  if (!frame) throw StepError("no frame has been rendered yet: run a frame first");
  std::error_code ec;
  // The folder's error code is not read; if the folder cannot be made, writing the file is what
  // reports the failure.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  std::string error;
  if (!writePng(*frame, file, error)) throw StepError(error);
}

// Sends one event and runs no frame, so two touch steps with different fingers can be placed in
// the same frame, as a pinch needs. Both coordinates are required for every phase, including ended
// and canceled.
void ScriptRunner::touchStep(const json& step) {
  static const std::map<std::string, TouchPhase> phases = {{"began", TouchPhase::Began},
                                                           {"moved", TouchPhase::Moved},
                                                           {"stationary", TouchPhase::Stationary},
                                                           {"ended", TouchPhase::Ended},
                                                           {"canceled", TouchPhase::Canceled}};
  auto phase = phases.find(text(step, "touch"));
  if (phase == phases.end()) throw StepError("\"touch\" must be began, moved, stationary, ended or canceled");
  const int finger = step.contains("finger") ? static_cast<int>(number(step, "finger")) : 0;
  runtime_.input().touchEvent(phase->second, finger,
                              Vec2(static_cast<float>(number(step, "x")), static_cast<float>(number(step, "y"))));
}

void ScriptRunner::mouseStep(const json& step) {
  const std::string what = text(step, "mouse");
  Input& input = runtime_.input();
  // Giving one coordinate makes the other required, since `number` throws on a missing key. The
  // move is sent before the button event so that a press lands at the new position.
  if (step.contains("x") || step.contains("y")) {
    input.mouseMoved(Vec2(static_cast<float>(number(step, "x")), static_cast<float>(number(step, "y"))));
  }
  const int button = step.contains("button") ? static_cast<int>(number(step, "button")) : 0;
  if (button < 0 || button > 2) throw StepError("\"button\" must be 0, 1 or 2");
  if (what == "move") return;
  // No frame runs here: the button stays down over later steps until an up step, which is how a
  // script drags.
  if (what == "down" || what == "up") return input.mouseButton(button, what == "down");
  if (what == "wheel") return input.mouseWheel(static_cast<float>(number(step, "amount")));
  throw StepError("\"mouse\" must be move, down, up or wheel");
}

void ScriptRunner::keyStep(const json& step) {
  const std::string key = text(step, "key");
  const std::string state = step.contains("state") ? text(step, "state") : "press";
  if (state == "down" || state == "up") return runtime_.input().keyEvent(key, state == "down");
  if (state != "press") throw StepError("\"state\" must be down, up or press");
  runtime_.input().keyEvent(key, true);
  // The frame between the two events lets code that polls the keyboard once per frame see the key
  // held. The release is sent after it and is met by the next frame that runs.
  advance(1);
  runtime_.input().keyEvent(key, false);
}

// The second lookup, `findAny`, serves only to choose the message: it tells an inactive object
// from a name that does not exist.
GameObject& ScriptRunner::namedObject(const std::string& name) const {
  Scene* scene = runtime_.scene();
  if (scene == nullptr) throw StepError("no scene is loaded");
  GameObject* object = scene->find(name);
  if (object == nullptr) {
    throw StepError(scene->findAny(name) ? "\"" + name + "\" is not active" : "no object named \"" + name + "\"");
  }
  return *object;
}

// An interface element is placed by its layout rectangle and needs no camera. Anything else is
// projected through the main camera and then moved, if need be, to a spot where it is not covered.
Vec2 ScriptRunner::screenPointOf(const std::string& name, bool widget) const {
  GameObject& object = namedObject(name);
  const Vec2 screen = runtime_.screenSize();
  // A finger cannot touch what lies off the screen (a row scrolled out of view, a panel
  // slid away); the tap would land on whatever is at the edge instead.
  auto onScreen = [&](Vec2 point) {
    // The edges count as on the screen, so a point with x equal to the screen width passes.
    if (point.x < 0.0f || point.y < 0.0f || point.x > screen.x || point.y > screen.y)
      throw StepError(fmt::format("\"{}\" lies off the screen (at {:.0f}, {:.0f} on {:.0f}x{:.0f})",
                                  name, point.x, point.y, screen.x, screen.y));
    return point;
  };
  if (object.getComponent<RectTransform>() != nullptr)
    return onScreen(layoutRectOf(object).center());
  if (widget) throw StepError("\"" + name + "\" is not an interface element");
  const Camera* camera = Camera::main(*runtime_.scene());
  if (camera == nullptr) throw StepError("no main camera to tap \"" + name + "\" through");
  const Bounds bounds = object.worldBounds();
  const Vec3 p = camera->worldToScreenPoint(bounds.center());
  // This test precedes any use of x and y, because a point behind a camera projects to coordinates
  // that do not show where it is.
  if (p.z <= 0.0f) throw StepError("\"" + name + "\" is behind the main camera");
  return onScreen(visiblePointOf(object, *camera, bounds, Vec2(p.x, p.y)));
}

// Where the object shows: its bounds' centre when the ray through it hits the object first,
// else the point nearest the centre, on a grid over the bounds seen from the camera, where
// it does. A finger taps what it sees, not what lies behind something in front. An object
// seen nowhere (or without a collider) is tapped at the centre all the same.
Vec2 ScriptRunner::visiblePointOf(GameObject& object, const Camera& camera, const Bounds& bounds,
                                  Vec2 centre) const {
  if (object.collider() == nullptr) return centre;
  Physics& physics = runtime_.physics();
  // Only a nearest hit on this very object counts, compared by address, so a child object hit in
  // front of it is treated as cover.
  auto hitsObject = [&](Vec2 point) {
    RaycastHit hit;
    return physics.raycast(camera.screenPointToRay(point), hit) && hit.object == &object;
  };
  if (hitsObject(centre)) return centre;
  // The box starts inside out so that the first usable corner sets both ends. If all eight corners
  // are skipped it stays that way, which the comparison after the loop detects.
  Vec2 low(kInfinity), high(-kInfinity);
  // Each bit of `corner` picks minimum or maximum on one axis: 5 is binary 101, so maximum x,
  // minimum y and maximum z.
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 world((corner & 1) ? bounds.max.x : bounds.min.x,
                     (corner & 2) ? bounds.max.y : bounds.min.y,
                     (corner & 4) ? bounds.max.z : bounds.min.z);
    const Vec3 s = camera.worldToScreenPoint(world);
    // A corner at or behind the camera has no usable screen position and would stretch the box
    // wrongly.
    if (s.z <= 0.0f) continue;
    low = glm::min(low, Vec2(s.x, s.y));
    high = glm::max(high, Vec2(s.x, s.y));
  }
  if (low.x > high.x) return centre;
  const Vec2 screen = runtime_.screenSize();
  // Keeps the samples on the screen, so a point found here also passes the caller's off-screen
  // check.
  low = glm::clamp(low, Vec2(0.0f), screen);
  high = glm::clamp(high, Vec2(0.0f), screen);
  // 24 steps make 25 points a side, so at most 625 rays. A box 240 pixels wide is sampled every 10
  // pixels, and a narrower gap can be missed.
  constexpr int kSteps = 24;
  std::optional<Vec2> best;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      const Vec2 point = low + (high - low) * Vec2(i, j) / static_cast<float>(kSteps);
      // The distance is compared before the ray is cast, which saves a physics query for each
      // point that could not improve the result. On a tie the earlier point stays.
      if (best && glm::distance(point, centre) >= glm::distance(*best, centre)) continue;
      if (hitsObject(point)) best = point;
    }
  }
  return best.value_or(centre);
}

void ScriptRunner::tapAt(Vec2 point) {
  // Press and release through the input layer, a frame each, as a finger would.
  runtime_.input().touchEvent(TouchPhase::Began, 0, point);
  advance(1);
  // The release gets a frame of its own, so the tap has been handled in full before the next step
  // starts.
  runtime_.input().touchEvent(TouchPhase::Ended, 0, point);
  advance(1);
}

// The text goes through the event system and not straight into the field. No tap is needed first,
// but the field's object must be active because `namedObject` demands it.
void ScriptRunner::typeStep(const json& step) {
  const std::string into = text(step, "into");
  auto* field = namedObject(into).getComponent<InputField>();
  if (field == nullptr) throw StepError("\"" + into + "\" has no InputField");
  runtime_.eventSystem().typeInto(*field, text(step, "type"));
  advance(1);
}

void ScriptRunner::callStep(const json& step) {
  Scene* scene = runtime_.scene();
  if (scene == nullptr) throw StepError("no scene is loaded");
  const std::string name = text(step, "call");
  // Unlike taps, calls may reach inactive objects. The active lookup comes first, so when an
  // active and an inactive object share a name the active one is called.
  GameObject* object = scene->find(name);
  if (object == nullptr) object = scene->findAny(name);
  if (object == nullptr) throw StepError("no object named \"" + name + "\"");
  const std::string type = text(step, "component");
  Component* component = object->getComponent(type);
  if (component == nullptr) throw StepError("\"" + name + "\" has no " + type);
  const std::string op = text(step, "op");
  // Only operations that a component has registered can be found, such as those
  // `SmoothOrbitCam::describeOps` adds.
  const Operation* operation = component->type().findOp(op);
  if (operation == nullptr) throw StepError(type + " has no operation \"" + op + "\"");
  std::vector<Value> args;
  if (step.contains("args")) {
    if (!step["args"].is_array()) throw StepError("\"args\" must be an array");
    for (const json& a : step["args"]) args.push_back(toValue(a));
  }
  // The count must match exactly, as there are no default arguments: `fadeval` takes three, so
  // "args": [true, 0, 1] fits and [true] is refused.
  if (args.size() != operation->arity)
    throw StepError(fmt::format("{}.{} takes {} argument(s), got {}", type, op, operation->arity, args.size()));
  // The call behaves as a button's: a scene error goes to the log and the run goes on.
  scene->guarded(*component, op, [&] { invokeOperation(*component, op, args); });
}

}  // namespace anatome
