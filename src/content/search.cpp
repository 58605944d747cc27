/*
 * Filters the part list by the start of the typed name and slides the search panel in and out.
 * bo::initialise copies the part names from the selection controller, writes them into the list
 * entries and binds the field's valueChanged event to ValueChangeCheck, which refills the entries
 * from the top on each change. search_ reads the same controller's panel state to keep out while
 * another panel is up. Its initialise must run before any slide, because it takes the animator.
 */
#include "content/search.h"

#include <cctype>
#include <string>

#include "camera/smooth_orbit_cam.h"
#include "platform/animator.h"
#include "platform/graphic.h"
#include "platform/input_field.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/text.h"
#include "scene/kmain.h"
#include "scene/part_access.h"
#include "scene/part_list_entry.h"
#include "shell/side_menu.h"

namespace anatome {

namespace {

// Built from byte-like values without dividing by 255; the image clamps it to cyan.
const Color kOpenTint(0.0f, 150.0f, 255.0f, 255.0f);

kmain& selectionController(const Scene& scene) { return componentOnNamed<kmain>(scene, "Game"); }

// Bytes of the UTF-8 character that starts with `lead` (1 for a stray byte).
size_t utf8Length(unsigned char lead) {
  // Tested from the highest range down, since each test also accepts the larger lead bytes: 0xE2
  // gives 3, 0xC3 gives 2, a plain letter gives 1.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

std::string upperAscii(std::string s) {
  // The cast to unsigned char is required: toupper is undefined for a negative char, which bytes
  // of 0x80 and above are where char is signed.
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace

// --- bo -----------------------------------------------------------------------------------

void bo::initialise() {
  brain = selectionController(scene()).Brain;
  InputField& field = present(mainInputField, "mainInputField");
  // The field's own value is not passed: the check reads the field's text.
  field.gameObject().bindings().push_back(
      Binding{"valueChanged", &gameObject(), kTypeName, "ValueChangeCheck", {}, false});
  log(std::to_string(gameObject().children().size()));
  planets.clear();
  for (size_t i = 0; i < brain.size(); ++i) {
    const GameObject& part = present(brain[i], [&] { return "Brain entry " + std::to_string(i); });
    planets.push_back(part.name());
    // items needs at least as many entries as brain; an index past its end becomes null for
    // present to report instead of an out-of-range read.
    GameObject* entry = i < items.size() ? items[i] : nullptr;
    present(entry, [&] { return "items entry " + std::to_string(i); });
    present(firstTextIn(*entry), [&] { return "Text on items entry " + std::to_string(i); }).text =
        part.name();
  }
}

void bo::describe(FieldVisitor& v) {
  v.field("planets", planets);
  v.field("mainInputField", mainInputField);
  v.field("brain", brain);
  v.field("items", items);
}

void bo::describeOps(Ops<bo>& ops) { ops.add("ValueChangeCheck", &bo::ValueChangeCheck); }

std::string bo::FirstLetterToUpper(const std::string& str) {
  if (str.empty()) return str;
  // The cap covers text cut off inside a character: a lead byte of 0xE2 with one byte after it
  // gives 2, not 3, so substr(first) cannot start past the end and throw.
  const size_t first = std::min(utf8Length(static_cast<unsigned char>(str[0])), str.size());
  // One character: upper-cased as a whole.
  if (first == str.size()) return upperAscii(str);
  // Only the front changes: "heart" becomes "Heart", and "left lung" becomes "Left lung", which
  // does not match a part called "Left Lung".
  return upperAscii(str.substr(0, first)) + str.substr(first);
}

// The pointers lead into planets, so use them before planets changes. An empty typedCharacters
// matches every name, because every string starts with the empty one.
std::vector<const std::string*> bo::matchesOf(const std::string& typedCharacters) const {
  std::vector<const std::string*> matches;
  for (const std::string& name : planets) {
    if (name.starts_with(typedCharacters)) matches.push_back(&name);
  }
  return matches;
}

std::vector<std::string> bo::GetPossibleMatches(const std::string& typedCharacters) const {
  std::vector<std::string> matches;
  for (const std::string* name : matchesOf(typedCharacters)) matches.push_back(*name);
  return matches;
}

void bo::ValueChangeCheck() {
  const InputField& field = present(mainInputField, "mainInputField");
  // The names themselves rather than copies: this runs on every keystroke.
  const std::vector<const std::string*> matches = matchesOf(FirstLetterToUpper(field.text()));
  // Counts filled entries rather than matches, so a skipped empty name leaves no gap in the list.
  size_t i = 0;
  for (const std::string* name : matches) {
    const std::string& match = *name;
    if (match.empty()) continue;
    // More matches than entries is a scene error rather than a write past the list.
    GameObject* entry = i < items.size() ? items[i] : nullptr;
    present(entry, [&] { return "items entry " + std::to_string(i); });
    entry->setActive(true);
    present(firstTextIn(*entry), [&] { return "Text on items entry " + std::to_string(i); }).text =
        match;
    log(match);
    ++i;
  }
  log("Value Changed");
}

// --- search_ ------------------------------------------------------------------------------

void search_::initialise() {
  clicked = false;
  colordesel = kOpenTint;
  m_animator = SearchG != nullptr ? SearchG->getComponent<Animator>() : nullptr;
}

void search_::describe(FieldVisitor& v) {
  v.field("clicked", clicked);
  v.field("SearchG", SearchG);
  v.field("m_animator", m_animator);
  v.field("ii", ii);
  v.field("c", c);
  v.field("colordesel", colordesel);
}

void search_::describeOps(Ops<search_>& ops) {
  ops.add("click_", &search_::click_);
  ops.add("Anim_moveput", &search_::Anim_moveput);
}

void search_::click_() {
  if (scene().find("Heart") == nullptr) return;  // no anatomy model shown
  kmain& game = selectionController(scene());
  game.selectedobj = true;
  dismissMenus(scene());
  // Closing is handled before the test for other panels, so a set panel_on_screen cannot keep an
  // open search panel from closing.
  if (clicked) {
    close();
    return;
  }
  if (scene().find("whiteLabel") != nullptr || game.panel_on_screen ||
      scene().find("animation_Panel") != nullptr) {
    return;
  }
  componentOnNamed<viewpanhide>(scene(), "SideMenuInOut").conviewd = false;
  slide(true);
  tint(colordesel);
  clicked = true;
  game.panel_on_screenin();
  game.refresh_for_search();
}

void search_::Anim_moveput() { close(); }

void search_::close() {
  selectionController(scene()).panel_on_screenout();
  tint(c);
  clicked = false;
  slide(false);
}

void search_::slide(bool out) {
  present(m_animator, [&] {
    return "Animator on SearchG of \"" + gameObject().name() + "\"";
  }).setBool("SlideOut", out);
}

void search_::tint(Color colour) { componentOn<Image>(ii, "ii").color = colour; }

}  // namespace anatome
