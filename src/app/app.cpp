#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "app/app_options.h"
#include "app/component_registry.h"
#include "app/run_stats.h"
#include "app/script_runner.h"
#include "app/state_dump.h"
#include "platform/desktop_os_services.h"
#include "platform/runtime.h"
#include "platform/settings.h"
#include "platform/speech.h"
#include "render/renderer.h"
#include "render/window.h"

#ifndef ANATOME_DEFAULT_SCENE
#define ANATOME_DEFAULT_SCENE "scenes/loading.json"
#endif

namespace anatome {

namespace fs = std::filesystem;

fs::path defaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "anatome";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/anatome";
  return fs::temp_directory_path() / "anatome";
}

namespace {

void fail(const std::string& message) { std::fprintf(stderr, "anatome: %s\n", message.c_str()); }

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

// The GL surface and the renderer of a run; both empty for a run without rendering.
struct Display {
  Runtime* runtime = nullptr;
  std::unique_ptr<Window> window;
  std::unique_ptr<FrameRenderer> renderer;

  bool windowed() const { return window && window->kind() == SurfaceKind::Window; }
  ~Display() {
    renderer.reset();
    if (window && runtime) runtime->removeStage(window.get());
  }
};

std::unique_ptr<Window> openSurface(const AppOptions& options) {
  std::string error;
  if (!options.headless) {
    auto window = Window::open({SurfaceKind::Window, kWindowWidth, kWindowHeight, "Anatome", true},
                               error);
    if (window) return window;
    fail(error + "; running headless");
  }
  auto offscreen = Window::open({SurfaceKind::Offscreen, options.width, options.height}, error);
  if (!offscreen) fail("cannot render offscreen (" + error + "); running without rendering");
  return offscreen;
}

// Opens the window (or the offscreen surface) and starts the renderer on it.
void openDisplay(Runtime& runtime, const AppOptions& options, Display& display) {
  display.runtime = &runtime;
  if (options.noRender) return;
  display.window = openSurface(options);
  if (!display.window) return;
  display.renderer = std::make_unique<FrameRenderer>(runtime);
  std::string error;
  if (!display.renderer->init(error)) {
    fail("the renderer cannot start (" + error + "); running without rendering");
    display.renderer.reset();
    display.window.reset();
    return;
  }
  display.renderer->attach();
  if (!display.windowed()) return;
  Window* window = display.window.get();
  display.renderer->setPresentSize([window] { return window->drawableSize(); });
  runtime.addStage(window);
  runtime.input().setMouseToTouch(true);
  runtime.setOs(std::make_unique<DesktopOsServices>(&runtime.log()));
  window->pumpEvents(runtime);
}

// Frames at the real frame time until quit, or `frames` of them when that is 0 or more.
void runInteractive(Runtime& runtime, int frames) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  double dt = 1.0 / 60.0;
  for (int n = 0; !runtime.quitRequested() && (frames < 0 || n < frames); ++n) {
    runtime.frame(dt);
    const Clock::time_point now = Clock::now();
    // A stall (a dragged window, a debugger) must not turn into one huge step.
    dt = std::clamp(std::chrono::duration<double>(now - last).count(), 1e-4, 0.1);
    last = now;
  }
}

// A stats run without a script or a frame count goes on until the interactive scene has
// run this many frames: a loading screen hands over only after its fixed wait, so the
// usual 60 frames would measure the loading screen alone.
constexpr int kStatsFrames = 120;
// How long, in scene time, such a run waits for the start scene to hand over.
constexpr double kHandOverWaitSeconds = 5.0;

void runForStats(Runtime& runtime, ScriptRunner& runner, const RunStats& stats, double dt) {
  const double waitUntil = runtime.time().time + kHandOverWaitSeconds;
  // A cap in frames as well, should no frame ever reach the present phase.
  const long cap = runtime.time().frameCount +
                   static_cast<long>(std::ceil(kHandOverWaitSeconds / dt)) + 2 * kStatsFrames;
  while (!runtime.quitRequested() && runtime.time().frameCount < cap) {
    const bool waiting = !stats.handedOver() && runtime.time().time < waitUntil;
    if (!waiting && stats.framesSinceInteractive() >= kStatsFrames) break;
    runner.advance(1);
  }
}

// Takes the stats stage off the runtime before the stats go away.
struct StatsStage {
  Runtime& runtime;
  std::unique_ptr<RunStats> stats;
  ~StatsStage() {
    if (stats) runtime.removeStage(stats.get());
  }
};

}  // namespace

bool parseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto number = [](std::string_view s, int& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= 1 && out <= 16384;
  };
  int w = 0, h = 0;
  if (!number(std::string_view(text).substr(0, x), w) ||
      !number(std::string_view(text).substr(x + 1), h))
    return false;
  width = w;
  height = h;
  return true;
}

int runApp(const AppOptions& options) {
  Runtime runtime;
  registerAllComponents(runtime.types());
  if (!options.quiet) {
    runtime.log().addSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  }

  std::optional<ScriptFile> script;
  if (!options.script.empty()) {
    std::string error;
    script = readScript(options.script, error);
    if (!script) {
      fail(error);
      return 2;
    }
  }
  fs::path scene = options.scene;
  if (scene.empty() && script) scene = script->scene;
  if (scene.empty()) scene = ANATOME_DEFAULT_SCENE;

  const fs::path dataFolder = options.dataFolder.empty() ? defaultDataFolder() : options.dataFolder;
  runtime.setDataFolder(dataFolder);
  SettingsStore settings(dataFolder / "settings.json", runtime.log());
  runtime.setSettings(&settings);
  runtime.setSceneFolder(scene.parent_path());

  Display display;
  openDisplay(runtime, options, display);
  // Added after the renderer's stage so that its present phase closes the frame.
  StatsStage statsStage{runtime, nullptr};
  if (!options.stats.empty())
    statsStage.stats = std::make_unique<RunStats>(options.startTime, !display.windowed());
  RunStats* stats = statsStage.stats.get();
  if (stats) runtime.addStage(stats);
  const bool windowed = display.windowed();
  // Real speech follows the wall clock; headless runs keep the silent speaker so that a
  // script replays to the bit.
  if (windowed) runtime.setSpeech(makeEspeakSpeech(&runtime.log()));
  if (!windowed) runtime.setScreenSize(Vec2(options.width, options.height));
  // Headless runs replay to the bit: scene loads happen at fixed frames.
  runtime.setDeterministicLoads(!windowed);
  if (!runtime.loadSceneFile(scene)) {
    fail("cannot load the scene " + scene.string());
    return 1;
  }
  if (stats) stats->setStartScene(scene);

  ScriptRunner runner(runtime, options.dt, options.outFolder);
  int code = 0;
  if (script) {
    const std::string error = runner.run(script->steps);
    if (!error.empty()) {
      fail(options.script.string() + ": " + error);
      code = 3;
    }
  }
  if (windowed && code == 0) {
    runInteractive(runtime, options.frames);
  } else if (options.frames > 0) {
    runner.advance(options.frames);
  } else if (!script && stats && options.frames < 0) {
    runForStats(runtime, runner, *stats, options.dt);
  } else if (!script) {
    runner.advance(60);
  }
  runtime.shutdown();

  if (!options.dump.empty()) {
    std::string error;
    if (!writeDump(runtime, options.dump, error)) {
      fail(error);
      return code ? code : 4;
    }
  }
  if (stats) {
    std::string error;
    if (!stats->write(options.stats, error)) {
      fail(error);
      return code ? code : 4;
    }
  }
  return code;
}

}  // namespace anatome
