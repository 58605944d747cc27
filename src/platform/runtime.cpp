/*
 * Runs the application frame by frame around one current scene. frame() calls the stages and the
 * scene's phases in a fixed order, and takes up requested reloads and background loads before the
 * scene's own phases start. A scene read from a file passes through activateDocument() and
 * setScene(), which tells the stages and the services already made about the change. Services such
 * as physics are made on first request and then kept.
 */
#include "platform/runtime.h"

#include <algorithm>

#include "platform/event_system.h"
#include "platform/immediate_draw.h"
#include "platform/os_services.h"
#include "platform/physics.h"
#include "platform/scene_file.h"
#include "platform/speech.h"

namespace anatome {

Runtime::Runtime() {
  // A wheel turned over a scroll view scrolls it instead of zooming the view behind.
  input_.setWheelTaker([this](Vec2 at) { return scene_ && eventSystem().takesWheel(at); });
}

Runtime::~Runtime() {
  // A std::thread destroyed while still joinable ends the program, so a load in progress is waited
  // for. The scene goes next, while the log, types and services still exist.
  for (std::thread& t : workers_) t.join();
  scene_.reset();
}

Physics& Runtime::physics() {
  if (!physics_) physics_ = std::make_unique<Physics>(*this);
  return *physics_;
}

EventSystem& Runtime::eventSystem() {
  if (!eventSystem_) eventSystem_ = std::make_unique<EventSystem>(*this);
  return *eventSystem_;
}

OsServices& Runtime::os() {
  if (!os_) os_ = std::make_unique<OsServices>(&log_);
  return *os_;
}

Speech& Runtime::speech() {
  if (!speech_) speech_ = std::make_unique<Speech>();
  return *speech_;
}

void Runtime::setSpeech(std::unique_ptr<Speech> speech) { speech_ = std::move(speech); }

ImmediateDraw& Runtime::immediateDraw() {
  // An installed drawer wins; otherwise one do-nothing object is made and reused, so callers need
  // no null check.
  if (immediateDraw_ != nullptr) return *immediateDraw_;
  if (!nullDraw_) nullDraw_ = std::make_unique<NullImmediateDraw>();
  return *nullDraw_;
}

void Runtime::setOs(std::unique_ptr<OsServices> os) {
  os_ = std::move(os);
  // A set that brings its own log keeps it. After a null `os`, the next os() call makes the
  // default again.
  if (os_ && os_->log() == nullptr) os_->setLog(&log_);
}

void Runtime::setScene(std::unique_ptr<Scene> scene) {
  scene_ = std::move(scene);
  sceneChanged();
}

void Runtime::sceneChanged() {
  // Physics drops what it built for the old scene (a new one may reuse its addresses).
  if (physics_) physics_->sceneChanged();
  if (eventSystem_) eventSystem_->sceneChanged();
  for (FrameStage* s : stages_) s->sceneChanged(*this);
}

void Runtime::removeStage(FrameStage* stage) { std::erase(stages_, stage); }

bool Runtime::activateDocument(SceneDocument& document) {
  std::vector<std::string> problems;
  std::unique_ptr<Scene> scene = buildScene(document, *this, problems);
  for (const std::string& p : problems) log_.write(p);
  // Only an unreadable document gives no scene, and the current one then stays. With other
  // problems the scene is still used.
  if (!scene) return false;
  // The old scene's objects go before the new one's initialise.
  scene_.reset();
  setScene(std::move(scene));
  return true;
}

bool Runtime::loadSceneFile(const std::filesystem::path& file) {
  std::unique_ptr<SceneDocument> document = readSceneDocument(file);
  return activateDocument(*document);
}

void Runtime::reloadScene() { reloadRequested_ = true; }

std::shared_ptr<SceneLoad> Runtime::loadSceneAsync(const std::string& name) {
  auto load = std::make_shared<SceneLoad>();
  load->name_ = name;
  const std::filesystem::path file = sceneFolder_ / (name + ".json");
  load->file_ = file;
  // A name without a scene file fails at once, before any progress is reported.
  if (!std::filesystem::is_regular_file(file)) {
    load->failed_ = true;
    log_.write(file.string() + ": cannot open the scene file");
    log_.write("cannot load the scene \"" + name + "\"");
    return load;
  }
  loads_.push_back(load);
  if (deterministicLoads_) return load;
  // The thread holds its own reference to the load, so the caller may drop the result. ready_ is
  // set last because the frame thread takes document_ once it sees that flag. Progress leaves room
  // for activation: a reading that is 0.6 done shows as 0.54.
  workers_.emplace_back([load, file] {
    load->document_ = readSceneDocument(file, [&load](float p) { load->progress_ = 0.9f * p; });
    load->progress_ = 0.9f;
    load->ready_ = true;
  });
  return load;
}

void Runtime::applyPendingLoads() {
  if (reloadRequested_) {
    reloadRequested_ = false;
    if (scene_ && !scene_->file().empty()) {
      // Copied, because activating the new document destroys the scene that holds this path.
      const std::filesystem::path file = scene_->file();
      if (!loadSceneFile(file)) log_.write("cannot reload the scene " + file.string());
    }
  }
  for (auto it = loads_.begin(); it != loads_.end();) {
    SceneLoad& load = **it;
    // A deterministic load takes two frames: this one reads the file and shows 0.9, the next one
    // activates it.
    if (deterministicLoads_ && !load.ready_ && !load.document_) {
      load.document_ = readSceneDocument(load.file_);
      load.progress_ = 0.9f;
      load.ready_ = true;
      ++it;
      continue;
    }
    if (!load.ready_) {
      ++it;
      continue;
    }
    if (activateDocument(*load.document_)) {
      load.progress_ = 1.0f;
      load.done_ = true;
    } else {
      load.failed_ = true;
      log_.write("cannot load the scene \"" + load.name_ + "\"");
    }
    // Callers may keep the SceneLoad, so the parsed document is freed here rather than with it.
    load.document_.reset();
    it = loads_.erase(it);
  }
}

void Runtime::frame(double dt) {
  time_.advance(dt);
  input_.beginFrame(time_.unscaledTime);
  for (FrameStage* s : stages_) s->input(*this);
  applyPendingLoads();
  if (!scene_) return;
  // Taken after the load phase, which may have replaced the scene.
  Scene& scene = *scene_;
  scene.initialisePending();
  eventSystem().update();
  physics().dispatchPointerHooks();
  for (FrameStage* s : stages_) s->pointer(*this);
  scene.tickAll();
  scene.sequences().resumeTimed(time_.frameCount, time_.time);
  scene.lateTickAll();
  bool afterRenderDone = false;
  // render() stands left of || so that a stage still renders after an earlier one returned true.
  for (FrameStage* s : stages_) afterRenderDone = s->render(*this) || afterRenderDone;
  if (!afterRenderDone) scene.afterRenderAll();
  scene.drawOverlayAll();
  scene.sequences().resumeEndOfFrame(time_.frameCount, time_.time);
  for (FrameStage* s : stages_) s->present(*this);
  scene.flushDestroyed();
}

void Runtime::shutdown() {
  if (shutDown_) return;
  // Set before the hooks run, so a hook that calls shutdown() again does not restart them.
  shutDown_ = true;
  if (scene_) scene_->quittingAll();
}

}  // namespace anatome
