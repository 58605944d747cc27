/*
 * Switches the interface language and opens or closes the language panel. A language button passes
 * its ID to SetLanguage on "Canvas", which rewrites the four captions from the built-in table and
 * sets the fonts, and then toggles the panel through click_ on "language_BG". A map keyed by
 * runtime address leads from a Runtime to its maltylanguage: initialise enters the instance and
 * the destructor takes it out. SetLanguage relies on initialise having run, because it reads the
 * captions from infoleble, which holds empty strings until then.
 */
#include "content/languages.h"

#include <map>

#include "platform/animator.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "scene/kmain.h"
#include "scene/part_access.h"
#include "shell/side_menu.h"

namespace anatome {

namespace {

constexpr int kHindi = 1;
constexpr int kHindiCaptionSize = 20;
constexpr int kCaptionSize = 15;

// The shared maltylanguage, one per runtime so that runtimes side by side (as in tests)
// never see each other's instance. Never destroyed, so a runtime that outlives main's
// statics can still take its instance out.
std::map<const Runtime*, maltylanguage*>& sharedInstances() {
  static auto* instances = new std::map<const Runtime*, maltylanguage*>();
  return *instances;
}

kmain& selection(const Scene& scene) { return componentOnNamed<kmain>(scene, "Game"); }

}  // namespace

const CaptionTable& captionTable() {
  static const CaptionTable table{{
      {"Xray", "Xray Others", "Hide ", "Hide Others"},
      {",Dljs", "vU; ,Dljs", "fNik,a", "vU; fNik,a"},
      {"X-Ray", "X-Ray Andere", "Verstecken", "Andere Verstecken"},
      {"X-射线", "X射線 其他", "隱藏", "隱藏其他"},
      {"Rayos X", "Rayos X Otros", "Ocultar", "Ocultar Otros"},
      {"Rayons X", "Rayons X Autres", "Cacher", "Cacher Autre"},
  }};
  return table;
}

maltylanguage::~maltylanguage() {
  // Only the instance that still holds the entry removes it. If A and then B initialise on one
  // runtime, the map holds B, and destroying A must leave B registered. The runtime's address
  // serves just as a key here.
  if (registeredIn_ != nullptr && get_mlanguage(*registeredIn_) == this) {
    sharedInstances().erase(registeredIn_);
  }
}

// Starts at id 0 without reading the stored setting or touching the texts; the captions are
// rewritten when SetLanguage runs.
void maltylanguage::initialise() {
  i = 0;
  set_mlanguage(runtime(), this);
  infoleble = captionTable();
  temp = infoleble;
}

void maltylanguage::describe(FieldVisitor& v) {
  v.field("font", font);
  v.field("hindikruti", hindikruti);
  v.field("lebles", lebles);
  v.field("objnametxt", objnametxt);
  v.field("objinfo", objinfo);
  v.field("i", i);
}

void maltylanguage::describeOps(Ops<maltylanguage>& ops) {
  ops.add("SetLanguage", &maltylanguage::SetLanguage);
  ops.add("getlanguage", &maltylanguage::getlanguage);
}

void maltylanguage::SetLanguage(int id) {
  // The table is indexed without a bounds check further down, so this test protects it: 0 to 5
  // pass, while -1 and 6 leave i and the texts as they were.
  if (id < 0 || id >= kLanguageCount) return;
  i = id;
  for (int j = 0; j < kCaptionCount; ++j) applyCaption(id, j);
}

void maltylanguage::applyCaption(int id, int j) {
  const auto entry = static_cast<size_t>(j);
  Text& caption = present(entry < lebles.size() ? lebles[entry] : nullptr,
                          [&] { return "lebles entry " + std::to_string(j); });
  const auto row = static_cast<size_t>(id);
  // Needed for Hindi too: its caption uses hindikruti, but the name and description take font[1],
  // so the list must have that entry.
  const std::string& ownFont = present(row < font.size() ? &font[row] : nullptr,
                                       [&] { return "font entry " + std::to_string(id); });
  caption.font = id == kHindi ? hindikruti : ownFont;
  caption.setText(infoleble[row][entry] + " ");
  // Part names are plain Latin text: the legacy Hindi font would draw its letters as
  // Devanagari glyphs, so the name takes the language's own font like the description.
  present(objnametxt, "objnametxt").font = ownFont;
  present(objinfo, "objinfo").font = ownFont;
  // For id 2 and j 2 the caption reads "Verstecken " in font[2] at size 15; with id 1 it would use
  // hindikruti at size 20.
  caption.setFontSize(id == kHindi ? kHindiCaptionSize : kCaptionSize);
}

// Reads the settings store, not i, so the result can differ from the language shown.
int maltylanguage::getlanguage() {
  const SettingsStore* store = runtime().settings();
  return store != nullptr ? store->getInt("language", 0) : 0;
}

maltylanguage* maltylanguage::get_mlanguage(const Runtime& runtime) {
  const auto found = sharedInstances().find(&runtime);
  return found != sharedInstances().end() ? found->second : nullptr;
}

void maltylanguage::set_mlanguage(const Runtime& runtime, maltylanguage* instance) {
  // Null clears the entry but leaves registeredIn_ set in the former instance; the comparison in
  // the destructor copes with that.
  if (instance == nullptr) {
    sharedInstances().erase(&runtime);
    return;
  }
  sharedInstances()[&runtime] = instance;
  instance->registeredIn_ = &runtime;
}

void languag_btnClick::describe(FieldVisitor& v) { v.field("ID", ID); }

void languag_btnClick::describeOps(Ops<languag_btnClick>& ops) {
  ops.add("on_click", &languag_btnClick::on_click);
}

void languag_btnClick::on_click() {
  componentOnNamed<maltylanguage>(scene(), "Canvas").SetLanguage(ID);
  // click_ is a toggle, so this closes the panel because clicked is false while it is open.
  componentOnNamed<language_seting>(scene(), "language_BG").click_();
}

void language_seting::initialise() {
  clicked = true;
  colorsel = Color(0.0f, 150.0f, 255.0f, 255.0f);
  m_animator = Language_g != nullptr ? Language_g->getComponent<Animator>() : nullptr;
}

void language_seting::describe(FieldVisitor& v) {
  v.field("clicked", clicked);
  v.field("Language_g", Language_g);
  v.field("ii", ii);
  v.field("c", c);
  v.field("colorsel", colorsel);
}

void language_seting::describeOps(Ops<language_seting>& ops) {
  ops.add("click_", &language_seting::click_);
}

void language_seting::click_() {
  dismissMenus(scene());
  // Tested before the guards below, so an open panel can be closed whatever panel_on_screen or
  // "whiteLabel" say.
  if (!clicked) {
    close();
    return;
  }
  if (scene().find("whiteLabel") != nullptr || selection(scene()).panel_on_screen) return;
  open();
}

void language_seting::close() {
  selection(scene()).panel_on_screenout();
  tint(c);
  clicked = true;
  slide(false);
}

void language_seting::open() {
  tint(colorsel);
  clicked = false;
  selection(scene()).panel_on_screenin();
  slide(true);
}

void language_seting::tint(Color colour) { componentOn<Image>(ii, "ii").color = colour; }

void language_seting::slide(bool out) {
  present(m_animator, "Animator on Language_g").setBool("SlideOut", out);
}

}  // namespace anatome
