// The runtime: owns the current scene, the clock, the log, the component types and the
// settings, and runs one frame at a time in a fixed order:
//   time -> input -> pending scene loads -> initialise -> pointer hooks -> tick ->
//   frame/second sequences -> lateTick -> render (+ afterRender) -> drawOverlay ->
//   end-of-frame sequences -> present -> destruction of marked objects.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "platform/component_type.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace anatome {

class SettingsStore;
class Physics;
class FrameCapture;
class ImmediateDraw;
class EventSystem;
class OsServices;
class Speech;
struct SceneDocument;

// A stage of the frame that a layer above the runtime provides (input, picking,
// rendering). Every method has a do-nothing default.
class FrameStage {
 public:
  virtual ~FrameStage() = default;
  virtual void input(Runtime&) {}
  virtual void pointer(Runtime&) {}
  // Renders every camera; returns true when it called the afterRender hooks itself.
  virtual bool render(Runtime&) { return false; }
  virtual void present(Runtime&) {}
  // A new scene became current.
  virtual void sceneChanged(Runtime&) {}
};

// An asynchronous scene load: progress runs from 0 to 0.9 while the file and its assets
// load on a worker thread; `done` is set once the new scene is the current one.
class SceneLoad {
 public:
  float progress() const { return progress_.load(); }
  bool done() const { return done_.load(); }
  bool failed() const { return failed_.load(); }
  const std::string& sceneName() const { return name_; }

 private:
  friend class Runtime;
  std::string name_;
  std::atomic<float> progress_{0.0f};
  std::atomic<bool> ready_{false};
  std::atomic<bool> done_{false};
  std::atomic<bool> failed_{false};
  std::unique_ptr<SceneDocument> document_;
  std::filesystem::path file_;
  std::string error_;
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Log& log() { return log_; }
  const Time& time() const { return time_; }
  Time& time() { return time_; }
  ComponentTypes& types() { return types_; }
  Input& input() { return input_; }
  // Services of the runtime, made on first use.
  Physics& physics();
  EventSystem& eventSystem();
  // The operating system's services; a do-nothing set until the app installs its own.
  OsServices& os();
  void setOs(std::unique_ptr<OsServices> os);
  // Text to speech; a silent one until the app installs its own.
  Speech& speech();
  void setSpeech(std::unique_ptr<Speech> speech);
  // Immediate-mode drawing over the frame; a do-nothing one until the app sets the
  // renderer's (or a test a recording one). `draw` must outlive its use; null restores it.
  ImmediateDraw& immediateDraw();
  void setImmediateDraw(ImmediateDraw* draw) { immediateDraw_ = draw; }
  // Read-back of the rendered frame; null without a renderer.
  FrameCapture* frameCapture() const { return frameCapture_; }
  void setFrameCapture(FrameCapture* capture) { frameCapture_ = capture; }
  const ComponentTypes& types() const { return types_; }

  Scene* scene() const { return scene_.get(); }
  // Makes `scene` current at once (startup, tests).
  void setScene(std::unique_ptr<Scene> scene);
  // Loads a scene file at once; false (with the problems in the log) when it cannot.
  bool loadSceneFile(const std::filesystem::path& file);
  // Reloads the current scene from its file at the next frame's load phase.
  void reloadScene();
  // Loads the scene `name` (a file `name.json` in the scene folder) in the background;
  // it becomes current at the load phase of the frame after it is ready. A name with no
  // such file is failed() at once.
  std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);
  void setSceneFolder(std::filesystem::path folder) { sceneFolder_ = std::move(folder); }
  // With a fixed time step, asynchronous loads read at the next frame's load phase instead
  // of on a thread, so that every run sees the same progress in the same frames.
  void setDeterministicLoads(bool on) { deterministicLoads_ = on; }
  const std::filesystem::path& sceneFolder() const { return sceneFolder_; }

  // The screen (window or offscreen frame) in pixels; origin at the bottom left.
  Vec2 screenSize() const { return screenSize_; }
  void setScreenSize(Vec2 size) { screenSize_ = size; }

  SettingsStore* settings() const { return settings_; }
  void setSettings(SettingsStore* settings) { settings_ = settings; }
  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  void setDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }

  void addStage(FrameStage* stage) { stages_.push_back(stage); }
  void removeStage(FrameStage* stage);

  // Runs one frame of `dt` seconds.
  void frame(double dt);
  // Asks the application to end; the loop stops after this frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Calls every quitting hook once.
  void shutdown();

 private:
  void applyPendingLoads();
  bool activateDocument(SceneDocument& document);
  void sceneChanged();

  Log log_;
  Time time_;
  Input input_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<EventSystem> eventSystem_;
  std::unique_ptr<OsServices> os_;
  std::unique_ptr<Speech> speech_;
  std::unique_ptr<ImmediateDraw> nullDraw_;
  ImmediateDraw* immediateDraw_ = nullptr;
  FrameCapture* frameCapture_ = nullptr;
  ComponentTypes types_;
  std::unique_ptr<Scene> scene_;
  std::filesystem::path sceneFolder_;
  std::filesystem::path dataFolder_;
  SettingsStore* settings_ = nullptr;
  Vec2 screenSize_{720.0f, 1280.0f};
  std::vector<FrameStage*> stages_;
  std::vector<std::shared_ptr<SceneLoad>> loads_;
  std::vector<std::thread> workers_;
  bool reloadRequested_ = false;
  bool deterministicLoads_ = false;
  bool quitRequested_ = false;
  bool shutDown_ = false;
};

}  // namespace anatome
