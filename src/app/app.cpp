#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "app/app_options.h"
#include "app/component_registry.h"
#include "app/script_runner.h"
#include "app/state_dump.h"
#include "platform/runtime.h"
#include "platform/settings.h"

#ifndef ANATOME_DEFAULT_SCENE
#define ANATOME_DEFAULT_SCENE "scenes/anatomy.json"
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

}  // namespace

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

  const bool headless = options.headless || options.noRender;
  if (!headless) {
    fail("this build has no window yet; running headless (use --headless to silence this)");
  }
  runtime.setDeterministicLoads(true);
  if (!runtime.loadSceneFile(scene)) {
    fail("cannot load the scene " + scene.string());
    return 1;
  }

  ScriptRunner runner(runtime, options.dt, options.outFolder);
  int code = 0;
  if (script) {
    const std::string error = runner.run(script->steps);
    if (!error.empty()) {
      fail(options.script.string() + ": " + error);
      code = 3;
    }
  }
  if (options.frames > 0) runner.advance(options.frames);
  else if (!script) runner.advance(60);
  runtime.shutdown();

  if (!options.dump.empty()) {
    std::string error;
    if (!writeDump(runtime, options.dump, error)) {
      fail(error);
      return code ? code : 4;
    }
  }
  return code;
}

}  // namespace anatome
