// anatome: the interactive anatomy atlas. Opens a scene (the default anatomy scene when
// none is given) and runs it, or replays an automation script headless.
#include <CLI/CLI.hpp>

#include "app/app_options.h"

// Flags and numbers are written straight into the options while parsing; paths and the size arrive
// as strings and are copied over afterwards. An empty path therefore means the option was not
// given.
int main(int argc, char** argv) {
  anatome::AppOptions o;  // notes the start time first thing
  CLI::App cli{"Anatome, an interactive 3D anatomy atlas"};
  std::string scene, script, dump, out, data, stats;
  cli.add_option("scene", scene, "Scene file to open (default: the default scene)");
  cli.add_flag("--headless", o.headless, "Run without a window (offscreen rendering)");
  cli.add_flag("--no-render", o.noRender, "Run without rendering at all (pure logic)");
  cli.add_option("--script", script, "Automation script to replay at a fixed time step");
  cli.add_option("--dump", dump, "Write the state dump here at the end");
  cli.add_option("--stats", stats, "Write the run's start-up time, peak memory and frame times here (JSON)");
  // The check covers typed values only, so the default of -1, meaning no frame count, still gets
  // through.
  cli.add_option("--frames", o.frames, "Frames to run (after the script, if any)")->check(CLI::NonNegativeNumber);
  cli.add_option("--dt", o.dt, "Fixed time step in seconds for headless runs")->check(CLI::Range(1e-4, 1.0));
  cli.add_option("--out,--screenshot-dir", out, "Folder for the dumps and screenshots of script steps");
  cli.add_option("--data-dir", data, "Folder for settings and screenshots (default: the user's data folder)");
  cli.add_flag("--quiet", o.quiet, "Do not echo the runtime log to stderr");
  std::string size;
  cli.add_option("--size", size, "Headless screen size in pixels, WxH (default 720x1280)")
      ->check([](const std::string& text) {
        // The check wants an empty string for a good value and a message for a bad one; w and h
        // are thrown away.
        int w = 0, h = 0;
        return anatome::parseSize(text, w, h) ? std::string() : "expected WxH, such as 1280x720";
      });
  // Returns from main on --help or a bad argument, so the lines below see only accepted values.
  CLI11_PARSE(cli, argc, argv);
  if (!size.empty()) anatome::parseSize(size, o.width, o.height);
  o.scene = scene;
  o.script = script;
  o.dump = dump;
  o.stats = stats;
  // Copied only when given, since an empty string would wipe out the default folder ".".
  if (!out.empty()) o.outFolder = out;
  o.dataFolder = data;
  return anatome::runApp(o);
}
