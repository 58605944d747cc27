/*
 * Keeps one part of Brain selected and brings materials, panel text and command labels in line
 * with it. setobjdetails is the centre: it restores the look of the part at Objid, stores the new
 * name, searches for its index and then highlights it, so Objid must point at the old part until
 * the search runs. The code in each part's knowobjects record (normal, X-ray or hidden) decides
 * which look a part returns to when it loses the highlight. The refresh functions bring the whole
 * list back to normal and differ in the flags, labels and camera move they include.
 */
#include "scene/kmain.h"

#include "camera/smooth_orbit_viewchanger.h"
#include "content/languages.h"
#include "media/speech_controllers.h"
#include "platform/camera.h"
#include "platform/graphic.h"
#include "platform/runtime.h"
#include "platform/scroll_view.h"
#include "platform/speech.h"
#include "platform/text.h"
#include "scene/knowobjects.h"
#include "scene/part_access.h"

namespace anatome {

namespace {

// Where inforeset puts the description text, in world y.
constexpr float kInfoRestY = -0.1023223f;

}  // namespace

// Resets the run state only; Objid, the part lists and the object references stay as they are.
// colorsele is assigned too, so a value it had before this call is lost.
void kmain::initialise() {
  smothzoom = false;
  viweclickon = false;
  fadeother_click = false;
  isparentselectfirst = false;
  iso_click = false;
  selectedobj = false;
  objectname.clear();
  hideotheroptionchk = true;
  panel_on_screen = true;
  colorsele = Color(0.0f, 150.0f, 255.0f, 255.0f);
}

void kmain::describe(FieldVisitor& v) {
  v.field("smothzoom", smothzoom);
  v.field("viweclickon", viweclickon);
  v.field("fadeother_click", fadeother_click);
  v.field("isparentselectfirst", isparentselectfirst);
  v.field("parntname", parntname);
  v.field("parentchild", parentchild);
  v.field("dr_Content", dr_Content);
  v.field("hideotheroptionchk", hideotheroptionchk);
  v.field("selectedobj", selectedobj);
  v.field("Select_material", Select_material);
  v.field("hide_material", hide_material);
  v.field("camera", camera);
  v.field("objectname", objectname);
  v.field("Brain", Brain);
  v.field("Objid", Objid);
  v.field("imfotextpanel", imfotextpanel);
  v.field("Objtital", Objtital);
  v.field("fadeimg", fadeimg);
  v.field("canvasG", canvasG);
  v.field("hideimg", hideimg);
  v.field("fadeotheropimg", fadeotheropimg);
  v.field("hideotheropimg", hideotheropimg);
  v.field("isotext", isotext);
  v.field("SelectedGroupobj", SelectedGroupobj);
  v.field("colorsele", colorsele);
  v.field("colordesele", colordesele);
  v.field("fontsele", fontsele);
  v.field("fontdesele", fontdesele);
  v.field("panel_on_screen", panel_on_screen);
  v.field("iso_click", iso_click);
  v.field("Group1", Group1);
  v.field("Group2", Group2);
  v.field("myScrollRect", myScrollRect);
}

void kmain::describeOps(Ops<kmain>& ops) {
  ops.add("setobjdetails", &kmain::setobjdetails);
  ops.add("refresh", &kmain::refresh);
  ops.add("reset", &kmain::reset);
  ops.add("inforeset", &kmain::inforeset);
  ops.add("home", &kmain::home);
  ops.add("setinfomultylanguage", &kmain::setinfomultylanguage);
  ops.add("panel_on_screenin", &kmain::panel_on_screenin);
  ops.add("panel_on_screenout", &kmain::panel_on_screenout);
  ops.add("Get_panel_on_screen", &kmain::Get_panel_on_screen);
  ops.add("moveroparent", &kmain::moveroparent);
  ops.add("refresh_for_search", &kmain::refresh_for_search);
  ops.add("refreshsearch", &kmain::refreshsearch);
  ops.add("hide", &kmain::hide);
  ops.add("hideother", &kmain::hideother);
  ops.add("fadeobj", &kmain::fadeobj);
  ops.add("fadeeother", &kmain::fadeeother);
  ops.add("kisole", &kmain::kisole);
  ops.add("isparectselectfun", &kmain::isparectselectfun);
  ops.add("viewclickDeactive", &kmain::viewclickDeactive);
  ops.add("kisoleback", &kmain::kisoleback);
}

GameObject& kmain::partAt(int index) const {
  // An index outside the list is a scene error, not a read past its end.
  GameObject* part =
      index >= 0 && static_cast<size_t>(index) < Brain.size() ? Brain[index] : nullptr;
  // A null entry and a bad index take the same path. With five parts, index 5 leaves `part` null
  // and is reported as "Brain entry 5".
  return present(part, [&] { return "Brain entry " + std::to_string(index); });
}

// Objid is not cleared on deselection, so this gives the last selected part even while selectedobj
// is false, and part 0 before any selection.
GameObject& kmain::selectedPart() const { return partAt(Objid); }

const std::vector<GameObject*>& kmain::groupOfSelection() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::vector<GameObject*> none;
  if (SelectedGroupobj == 1) return Group1;
  if (SelectedGroupobj == 2) return Group2;
  return none;
}

// The Hindi captions are stored in the byte layout of the legacy Hindi font and read only
// in it, so a caption that shows that font keeps it; the others take `font`.
std::string kmain::captionFont(const Text& label, const std::string& font) const {
  // Without a language table, or with no hindikruti font named in it, no label is exempt and
  // `font` is returned.
  const maltylanguage* languages = maltylanguage::get_mlanguage(runtime());
  if (languages != nullptr && !languages->hindikruti.empty() &&
      label.font == languages->hindikruti)
    return label.font;
  return font;
}

// The colour changes in every case; the font goes through captionFont, which looks at the font the
// label has now.
void kmain::styleApplied(GameObject* holder, const char* what) {
  Text& label = textOn(holder, what);
  label.color = colorsele;
  label.font = captionFont(label, fontsele);
}

void kmain::stylePlain(GameObject* holder, const char* what) {
  Text& label = textOn(holder, what);
  label.color = colordesele;
  label.font = captionFont(label, fontdesele);
}

// The Isolate label is not among these; reset() restores it together with its flag.
void kmain::plainCommandLabels() {
  stylePlain(fadeimg, "fadeimg");
  stylePlain(hideimg, "hideimg");
  stylePlain(fadeotheropimg, "fadeotheropimg");
  stylePlain(hideotheropimg, "hideotheropimg");
}

// Selection.

void kmain::setobjdetails(const std::string& name) {
  const std::string wanted = name;  // `name` may be objectname itself
  ScrollView& scroll = present(myScrollRect, "myScrollRect");
  // Only the vertical position is set; the horizontal one is passed back unchanged.
  scroll.setNormalizedPosition(scroll.normalizedPosition.x, 1.0f);
  isparentselectfirst = false;
  // Fetched before findSelection moves Objid. The first selection of a run treats the part at the
  // initial index as the previous one.
  GameObject& previous = partAt(Objid);
  presetOf(previous).moving = false;  // stops a glide towards the previous part
  fadeother_click = false;
  knowobjects& p = recordOf(previous);
  // Stands only until findSelection writes the new description. If no part has the wanted name,
  // this text stays, and so do the title and Objid.
  present(imfotextpanel, "imfotextpanel").text = descriptionOf(p);
  stylePlain(fadeotheropimg, "fadeotheropimg");
  p.ACTIVE = true;
  selectedobj = true;
  // Must come before applySelectionLook: when the same part is chosen again, the restore would
  // otherwise wipe the new highlight.
  restorePrevious(previous);
  objectname = wanted;
  // recordGroup only writes on a match, so the group of the old selection has to be cleared first.
  SelectedGroupobj = 0;
  speakSelection(wanted);
  stylePlain(hideimg, "hideimg");
  // The next step works on Objid, and recordGroup on objectname, so both must be set by now.
  findSelection();
  applySelectionLook();
  recordGroup();
}

// Takes the highlight off according to the part's code: X-ray goes back to material 1, normal to
// material 0. A hidden part matches neither branch and keeps the material it has.
void kmain::restorePrevious(GameObject& previous) {
  knowobjects& p = recordOf(previous);
  if (p.knmaterial == kCodeXray) {
    showShared(previous, materialOf(p, 1));
  } else if (p.knmaterial == kCodeNormal) {
    showInstance(previous, materialOf(p, 0));
  }
}

void kmain::speakSelection(const std::string& name) {
  GameObject& canvas = present(canvasG, "canvasG");
  // A canvas without the speech controls (a layout without speech) speaks nothing.
  auto* speech = canvas.getComponent<TTSDemoSceneManager>();
  if (speech == nullptr) return;
  Speech& voice = runtime().speech();
  if (speech->Audio_objectname) {
    // Halting first keeps the new name from waiting behind speech queued for an earlier selection.
    voice.haltSpeech();
    voice.queueSpeech(name);
  }
  if (speech->Audio_speak) {
    // A new part: the running description reading is of the old one.
    speech->Audio_speak = false;
    componentOnNamed<Image>(scene(), "Audioicon").color = Color(1.0f);
    voice.haltSpeech();
  }
}

void kmain::findSelection() {
  // Every match counts: with two parts of one name the last one wins.
  for (size_t i = 0; i < Brain.size(); ++i) {
    // Title, Objid and description are written together at each match, so they describe the same
    // part. With matches at 3 and 8, Objid ends as 8.
    GameObject& part = partAt(static_cast<int>(i));
    if (part.name() != objectname) continue;
    present(Objtital, "Objtital").text = part.name();
    Objid = static_cast<int>(i);
    present(imfotextpanel, "imfotextpanel").text = descriptionOf(recordOf(part));
  }
}

void kmain::applySelectionLook() {
  GameObject& s = selectedPart();
  knowobjects& record = recordOf(s);
  if (record.knmaterial == kCodeHidden) {
    // A hidden part chosen from a list shows through; its object stays inactive.
    showShared(s, materialOf(record, 1));
    // Changed before the label is styled: a part that was hidden now counts as X-ray, so the X-ray
    // label below shows as applied.
    record.knmaterial = kCodeXray;
  }
  // The highlight replaces the look but leaves the record's code alone; restorePrevious later
  // reads that code to find the look to return to.
  showInstance(s, &present(Select_material, "Select_material"));
  if (record.knmaterial == kCodeXray) {
    styleApplied(fadeimg, "fadeimg");
  } else {
    stylePlain(fadeimg, "fadeimg");
  }
}

// Group2 is searched second, so a name found in both lists ends with SelectedGroupobj 2. Without a
// match the 0 from setobjdetails remains.
void kmain::recordGroup() {
  for (GameObject* member : Group1) {
    if (present(member, "Group1 entry").name() == objectname) SelectedGroupobj = 1;
  }
  for (GameObject* member : Group2) {
    if (present(member, "Group2 entry").name() == objectname) SelectedGroupobj = 2;
  }
}

// Resets and panel flags.

void kmain::refresh() {
  // Clears the Isolate label and flag, which plainCommandLabels does not touch.
  reset();
  objectname.clear();
  hideotheroptionchk = true;
  selectedobj = false;
  normaliseAllParts();
  plainCommandLabels();
  // The camera moves to the preset on "G_isolet", so the scene needs an object of that name
  // carrying this component.
  componentOnNamed<SmoothOrbitViewchanger12>(scene(), "G_isolet").onclick();
}

// Look and code are reset together. Objid still points at the last selected part, and the next
// setobjdetails then finds it normal and gives it its own material again.
void kmain::normaliseAllParts() {
  for (size_t i = 0; i < Brain.size(); ++i) {
    GameObject& part = partAt(static_cast<int>(i));
    part.setActive(true);
    colliderOf(part).enabled = true;
    knowobjects& record = recordOf(part);
    showInstance(part, materialOf(record, 0));
    record.ACTIVE = true;
    record.knmaterial = kCodeNormal;
  }
}

void kmain::refresh_for_search() {
  objectname.clear();
  hideotheroptionchk = true;
  normaliseAllParts();
  // Colour only: the fonts keep whatever style the commands left.
  textOn(fadeimg, "fadeimg").color = colordesele;
  textOn(hideimg, "hideimg").color = colordesele;
  textOn(fadeotheropimg, "fadeotheropimg").color = colordesele;
  textOn(hideotheropimg, "hideotheropimg").color = colordesele;
}

// Repeats the steps of refresh() up to the labels, so a change to the reset there usually belongs
// here as well.
void kmain::refreshsearch() {
  reset();
  objectname.clear();
  hideotheroptionchk = true;
  selectedobj = false;
  normaliseAllParts();
  plainCommandLabels();
}

// Label and flag change together so that they agree. Parts switched off by isolating do not come
// back here; normaliseAllParts does that.
void kmain::reset() {
  stylePlain(isotext, "isotext");
  iso_click = false;
}

// Moves the text in y only; x and z are read back and kept.
void kmain::inforeset() {
  GameObject& content = present(dr_Content, "dr_Content");
  const Vec3 p = content.position();
  content.setPosition({p.x, kInfoRestY, p.z});
}

void kmain::home() { runtime().reloadScene(); }

// The description always shows objectinfo entry 0, whatever the interface language.
void kmain::setinfomultylanguage() {}

// These two only set the flag that Get_panel_on_screen reports; no panel is moved here.
void kmain::panel_on_screenin() { panel_on_screen = true; }

void kmain::panel_on_screenout() { panel_on_screen = false; }

bool kmain::Get_panel_on_screen() { return panel_on_screen; }

// Works on the fixed object "LeftArm", whatever part is selected.
void kmain::moveroparent() {
  componentOnNamed<knowobjects>(scene(), "LeftArm").search_calltoSmoth();
}

}  // namespace anatome
