/*
 * Puts two independent toggles in front of the runtime's speech service. The shared base holds the
 * flags, tints and speech calls, and asks its subclasses through three virtual accessors for the
 * two icons and the text to read. Two subclasses look those up by object name, the third follows
 * references set in the scene. Speech has to be readied by initialise before a toggle can speak,
 * and is released on quitting. The separate icon button at the end uses no speech.
 */
#include "media/speech_controllers.h"

#include "platform/graphic.h"
#include "platform/runtime.h"
#include "platform/speech.h"
#include "platform/text.h"
#include "scene/part_access.h"
#include "shell/side_menu.h"

namespace anatome {

namespace {

// Built from byte-like values without dividing by 255; the image clamps it to cyan.
const Color kToggleOnTint(0.0f, 150.0f, 255.0f, 255.0f);
const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color kRed(1.0f, 0.0f, 0.0f, 1.0f);

}  // namespace

// --- SpeechController ---------------------------------------------------------------------

void SpeechController::initialise() {
  colorsel = kToggleOnTint;
  runtime().speech().initSpeech(kSpeechLocale);
  Audio_speak = false;
  Audio_objectname = false;
}

void SpeechController::quitting() { runtime().speech().releaseSpeech(); }

// The tint for a toggle that is off is a described field, but colorsel is not: initialise sets it.
void SpeechController::describe(FieldVisitor& v) {
  v.field("Audio_speak", Audio_speak);
  v.field("Audio_objectname", Audio_objectname);
  v.field("c", c);
}

// The flag decides what a press does, not the state of the speech service. Nothing here clears it
// when a reading ends by itself, so the next press then takes the halt branch and the one after it
// reads again.
void SpeechController::play() {
  Speech& speech = runtime().speech();
  if (Audio_speak) {
    Audio_speak = false;
    descriptionIcon().color = c;
    speech.haltSpeech();
    return;
  }
  Audio_speak = true;
  // The text shown now: the reading follows the part selected last. No halt first, so a
  // name being spoken finishes before the reading starts.
  stringToEdit = descriptionText().text;
  descriptionIcon().color = colorsel;
  speech.queueSpeech(stringToEdit);
}

void SpeechController::play_obj(const std::string& obj_inputText) {
  Speech& speech = runtime().speech();
  // Without the halt the new text would wait in the queue behind whatever is being spoken.
  speech.haltSpeech();
  speech.queueSpeech(obj_inputText);
}

void SpeechController::play_objectname() { toggleName(); }

void SpeechController::toggleName() {
  if (Audio_objectname) {
    Audio_objectname = false;
    nameIcon().color = c;
    runtime().speech().haltSpeech();
    return;
  }
  // Silent: the next selection speaks.
  Audio_objectname = true;
  nameIcon().color = colorsel;
}

// --- TTSDemoSceneManager ------------------------------------------------------------------

void TTSDemoSceneManager::describeOps(Ops<TTSDemoSceneManager>& ops) { addSpeechOps(ops); }

void TTSDemoSceneManager::play_objectname() {
  // The menus go before the flag and the icon change; the rest is the shared toggle.
  dismissMenus(scene());
  toggleName();
}

Image& TTSDemoSceneManager::descriptionIcon() {
  return componentOnNamed<Image>(scene(), "Audioicon");
}

Image& TTSDemoSceneManager::nameIcon() { return componentOnNamed<Image>(scene(), "audio_obj"); }

Text& TTSDemoSceneManager::descriptionText() { return namedText(scene(), "Content"); }

// --- TTSDemoSceneManagerinfo --------------------------------------------------------------

void TTSDemoSceneManagerinfo::describeOps(Ops<TTSDemoSceneManagerinfo>& ops) { addSpeechOps(ops); }

Image& TTSDemoSceneManagerinfo::descriptionIcon() {
  return componentOnNamed<Image>(scene(), "Audioicon");
}

Image& TTSDemoSceneManagerinfo::nameIcon() { return componentOnNamed<Image>(scene(), "audio_obj"); }

Text& TTSDemoSceneManagerinfo::descriptionText() { return namedText(scene(), "Content"); }

// --- tts_forscroll ------------------------------------------------------------------------

void tts_forscroll::initialise() {
  // Does the base version's work itself instead of calling it, and also takes the text now, so
  // lastReading() has a value before the first press.
  runtime().speech().initSpeech(kSpeechLocale);
  Audio_speak = false;
  Audio_objectname = false;
  stringToEdit = descriptionText().text;
  colorsel = kToggleOnTint;
  // The slide viewer speaks page names from the start; the icon keeps its scene colour.
  Audio_objectname = true;
}

void tts_forscroll::describe(FieldVisitor& v) {
  SpeechController::describe(v);
  v.field("Audioicon1", Audioicon1);
  v.field("Audioiobj", Audioiobj);
  v.field("contant", contant);
}

void tts_forscroll::describeOps(Ops<tts_forscroll>& ops) { addSpeechOps(ops); }

Image& tts_forscroll::descriptionIcon() { return componentOn<Image>(Audioicon1, "Audioicon1"); }

Image& tts_forscroll::nameIcon() { return componentOn<Image>(Audioiobj, "Audioiobj"); }

Text& tts_forscroll::descriptionText() { return componentOn<Text>(contant, "contant"); }

// --- audio --------------------------------------------------------------------------------

void audio::initialise() { i = gameObject().getComponent<Image>(); }

void audio::describe(FieldVisitor& v) { v.field("audi", audi); }

void audio::describeOps(Ops<audio>& ops) { ops.add("active", &audio::active); }

void audio::active() {
  // The flip comes before the tint: from the starting value true, the first press gives false and
  // white, the second true and red.
  audi = !audi;
  present(i, [&] { return "Image on \"" + gameObject().name() + "\""; }).color =
      audi ? kRed : kWhite;
}

}  // namespace anatome
