/*
 * Handles quitting, the outbound links and the slide panel with its speech toggles. Escape and the
 * exit button share one path, exit_app, which shows the exit panel and then leaves the animation
 * view through animationpanel::return3d. The link buttons end in openLink, which logs an empty
 * link instead of opening it. Opening or closing the slide panel also resets speech flags and an
 * icon tint, so the buttons match the halted speech.
 */
#include "shell/exit.h"

#include <algorithm>

#include "content/search.h"
#include "media/speech_controllers.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/os_services.h"
#include "platform/runtime.h"
#include "platform/speech.h"
#include "scene/part_access.h"
#include "shell/animation_panel.h"

namespace anatome {

namespace {

// Opens `link` through the OS services; a link the scene left empty opens nothing.
void openLink(Runtime& runtime, const std::string& link) {
  if (link.empty()) {
    runtime.log().write("no link is set for this button");
    return;
  }
  runtime.os().openUrl(link);
}

const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);

void tintNamed(const Scene& scene, const char* name, Color colour) {
  componentOnNamed<Image>(scene, name).color = colour;
}

}  // namespace

void Exit::describeOps(Ops<Exit>& ops) { ops.add("exitap", &Exit::exitap); }

void Exit::exitap() { runtime().quit(); }

void Exitscript::tick() {
  // Escape brings up the exit panel and does not quit; quitting takes a separate call to exit.
  if (runtime().input().getKeyDown("Escape")) exit_app();
}

void Exitscript::describe(FieldVisitor& v) {
  v.field("g", g);
  v.field("animation_Panel_exit", animation_Panel_exit);
  v.field("Gslide", Gslide);
  v.field("audio1", audio1);
  v.field("moreAppsLink", moreAppsLink);
  v.field("rateLink", rateLink);
  v.field("socialAppLink", socialAppLink);
  v.field("socialWebLink", socialWebLink);
  v.field("websiteLink", websiteLink);
}

void Exitscript::describeOps(Ops<Exitscript>& ops) {
  ops.add("exit_app", &Exitscript::exit_app);
  ops.add("cancle", &Exitscript::cancle);
  ops.add("exit", &Exitscript::exit);
  ops.add("moreapp", &Exitscript::moreapp);
  ops.add("RATEapp", &Exitscript::RATEapp);
  ops.add("Facebook", &Exitscript::Facebook);
  ops.add("visitus", &Exitscript::visitus);
  ops.add("start_slidpan", &Exitscript::start_slidpan);
  ops.add("exit_slidepan", &Exitscript::exit_slidepan);
}

void Exitscript::exit_app() {
  present(g, "g").setActive(true);
  // This runs even when the exit panel is already shown. return3d switches the skeleton view on
  // each time, but glides the camera only if it finds "animation_Panel".
  componentOn<animationpanel>(animation_Panel_exit, "animation_Panel_exit").return3d();
}

void Exitscript::cancle() { present(g, "g").setActive(false); }

void Exitscript::exit() { runtime().quit(); }

void Exitscript::moreapp() { open(moreAppsLink); }

void Exitscript::RATEapp() { open(rateLink); }

void Exitscript::Facebook() {
  // The installed packages are queried at each press, so installing or removing the application
  // changes the choice without a restart.
  open(checkPackageAppIsPresent(kSocialAppPackage) ? socialAppLink : socialWebLink);
}

void Exitscript::visitus() { open(websiteLink); }

bool Exitscript::checkPackageAppIsPresent(const std::string& package) {
  const std::vector<std::string> installed = runtime().os().installedPackages();
  // Whole names are compared, case included, so a longer name that merely begins with `package`
  // does not match; an empty list gives false.
  return std::find(installed.begin(), installed.end(), package) != installed.end();
}

// A link that does not open is not reported to the user; the OS services log why.
void Exitscript::open(const std::string& link) { openLink(runtime(), link); }

void Exitscript::start_slidpan() {
  auto& info = componentOn<TTSDemoSceneManagerinfo>(audio1, "audio1");
  // The play methods are called only for toggles that are on, and before haltSpeech, so that any
  // speech they start is stopped as well.
  if (info.Audio_objectname) info.play_objectname();
  if (info.Audio_speak) info.play();
  // The tint is taken from a search_ component on this same object, so the two components have to
  // stay together.
  tintNamed(scene(), "audio_obj", componentOn<search_>(&gameObject(), gameObject().name()).c);
  runtime().speech().haltSpeech();
  // Cleared after the play calls, so both toggles end up off whatever those calls did to them.
  info.Audio_speak = false;
  info.Audio_objectname = false;
  present(Gslide, "Gslide").setActive(true);
}

void Exitscript::exit_slidepan() {
  tintNamed(scene(), "Audioicon", kWhite);
  runtime().speech().haltSpeech();
  // This toggle belongs to the tts_forscroll on "Canvas", not to the component behind audio1 that
  // start_slidpan resets.
  componentOnNamed<tts_forscroll>(scene(), "Canvas").Audio_speak = false;
  present(Gslide, "Gslide").setActive(false);
}

void fb::describe(FieldVisitor& v) { v.field("profileLink", profileLink); }

void fb::describeOps(Ops<fb>& ops) { ops.add("hidek", &fb::hidek); }

void fb::hidek() { openLink(runtime(), profileLink); }

}  // namespace anatome
