/*
 * Switches between the male and female models, applies four viewing set-ups and handles a few
 * small display buttons. M and F swap the model objects, tint the two buttons, store the choice
 * and rename groups on two layer buttons, so that later layer checks and clicks work on the chosen
 * model's parts. The field mf carries the choice on to tick, which sets the dependent objects and
 * the sprite. The four lodescene operations select the male model by calling M on "MF". The
 * remaining components act on their own fields and share no state with that switch.
 */
#include "content/model_variants.h"

#include "content/layer_menu.h"
#include "platform/graphic.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/selectable.h"
#include "platform/settings.h"
#include "scene/knowobjects.h"
#include "scene/part_access.h"

namespace anatome {

namespace {

const Color kWhite{1.0f};
const Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const Color kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
// Built from byte-like values without dividing by 255, as the buttons expect.
const Color kChosenTint{0.0f, 150.0f, 255.0f, 255.0f};

// The layer groups of each model. They differ only in punctuation and are the exact
// names of distinct scene objects.
constexpr const char* kMaleReproductive = "Reproductive System";
// The punctuation matters: this name ends in a space and a full stop, the female one in a full
// stop alone. Tidying either would make the layer button look for a different object.
constexpr const char* kMaleUrinary = "Urinary System .";
constexpr const char* kFemaleReproductive = "Reproductive System.";
constexpr const char* kFemaleUrinary = "Urinary System.";

GameObject& objectIn(GameObject* field, const char* what) { return present(field, what); }

// The label goes to present along with the pointer, so a field left unset can be told apart by its
// name.
void setActive(GameObject* field, const char* what, bool active) {
  objectIn(field, what).setActive(active);
}

Image& imageIn(Image* field, const char* what) { return present(field, what); }

// The layer button that carries `image`.
layer_show_hide& layerButtonOf(Image* image, const char* what) {
  // Goes from the Image to its object and on to the layer_show_hide there, so that object must
  // carry both components.
  return componentOn<layer_show_hide>(&imageIn(image, what).gameObject(), what);
}

}  // namespace

// Malefemalescript

void Malefemalescript::initialise() {
  // Set before the first tint, because M and F use myColor as well for the chosen button.
  myColor = kChosenTint;
  setActive(Male, "Male", true);
  setActive(FeMale, "FeMale", false);
  imageIn(mi, "mi").color = myColor;
  imageIn(fi, "fi").color = kWhite;
  // Starts as male without reading or writing the stored choice, and leaves the group names of the
  // layer buttons as they are until M or F runs.
  mf = kMaleModel;
}

void Malefemalescript::tick() {
  const bool male = mf == kMaleModel;
  // With any other value in mf nothing is touched, so the objects and the sprite keep their last
  // state.
  if (!male && mf != kFemaleModel) return;
  setActive(Malemasal, "Malemasal", male);
  setActive(FeMalemasal, "FeMalemasal", !male);
  // Follows mf on each tick, so M and F need not set the sprite themselves: male gives s1, female
  // s2.
  imageIn(male_fe_oganicon_levelpan, "male_fe_oganicon_levelpan").setSprite(male ? s1 : s2);
}

void Malefemalescript::describe(FieldVisitor& v) {
  v.field("Male", Male);
  v.field("FeMale", FeMale);
  v.field("Malemasal", Malemasal);
  v.field("FeMalemasal", FeMalemasal);
  v.field("mf", mf);
  v.field("mi", mi);
  v.field("fi", fi);
  v.field("s1", s1);
  v.field("s2", s2);
  v.field("male_fe_oganicon_levelpan", male_fe_oganicon_levelpan);
  v.field("male_fe_oganicon_levelpankidny", male_fe_oganicon_levelpankidny);
  v.field("myColor", myColor);
}

void Malefemalescript::describeOps(Ops<Malefemalescript>& ops) {
  ops.add("M", &Malefemalescript::M);
  ops.add("F", &Malefemalescript::F);
}

void Malefemalescript::storeChoice(int model) {
  // Without a settings store the choice is not saved but still holds through mf.
  if (SettingsStore* settings = runtime().settings()) settings->setInt(kModelSettingKey, model);
}

// Does not recompute the layer statuses or recolour the layer buttons; the new names take effect
// at the next fstatus_ or onclick.
void Malefemalescript::M() {
  mf = kMaleModel;
  imageIn(mi, "mi").color = myColor;
  imageIn(fi, "fi").color = kWhite;
  setActive(Male, "Male", true);
  setActive(FeMale, "FeMale", false);
  storeChoice(kMaleModel);
  layer_show_hide& reproductive =
      layerButtonOf(male_fe_oganicon_levelpan, "male_fe_oganicon_levelpan");
  reproductive.objname1 = kMaleReproductive;
  layerButtonOf(male_fe_oganicon_levelpankidny, "male_fe_oganicon_levelpankidny").objname3 =
      kMaleUrinary;
  // Takes back what F sets: the female layer has a second group, the male one does not. The
  // cleared flag alone makes the layer skip group 2; clearing the name leaves no stale entry
  // behind.
  reproductive.onjname_2_ = false;
  reproductive.objname2.clear();
}

void Malefemalescript::F() {
  mf = kFemaleModel;
  setActive(Male, "Male", false);
  setActive(FeMale, "FeMale", true);
  imageIn(fi, "fi").color = myColor;
  imageIn(mi, "mi").color = kWhite;
  storeChoice(kFemaleModel);
  layerButtonOf(male_fe_oganicon_levelpankidny, "male_fe_oganicon_levelpankidny").objname3 =
      kFemaleUrinary;
  layer_show_hide& reproductive =
      layerButtonOf(male_fe_oganicon_levelpan, "male_fe_oganicon_levelpan");
  reproductive.objname1 = kFemaleReproductive;
  // Flag and name go together, as a set flag with an empty name would make the layer look up a
  // group without a name. In group 2 this name is not one of the variant-only cases, so the layer
  // visits it without first checking that the object is present.
  reproductive.onjname_2_ = true;
  reproductive.objname2 = kBreastGroup;
}

// Viewscene_Script

void Viewscene_Script::describe(FieldVisitor& v) {
  v.field("Brain_color", Brain_color);
  v.field("GameBrain_color", GameBrain_color);
  v.field("Brainmulty_color", Brainmulty_color);
  v.field("GameBrainmulty_color", GameBrainmulty_color);
  v.field("paneleview", paneleview);
  v.field("ii", ii);
}

void Viewscene_Script::describeOps(Ops<Viewscene_Script>& ops) {
  ops.add("lodescene1", &Viewscene_Script::lodescene1);
  ops.add("lodescene2", &Viewscene_Script::lodescene2);
  ops.add("lodescene3", &Viewscene_Script::lodescene3);
  ops.add("lodescene4", &Viewscene_Script::lodescene4);
}

// The two pairs are kept opposite: true activates Brain_color and GameBrain_color and deactivates
// both multy objects, false does the reverse.
void Viewscene_Script::showRendering(bool single) {
  setActive(Brain_color, "Brain_color", single);
  setActive(GameBrain_color, "GameBrain_color", single);
  setActive(Brainmulty_color, "Brainmulty_color", !single);
  setActive(GameBrainmulty_color, "GameBrainmulty_color", !single);
}

void Viewscene_Script::resetButton() { componentOn<Image>(ii, "ii").color = kWhite; }

void Viewscene_Script::hidePanel() { setActive(paneleview, "paneleview", false); }

void Viewscene_Script::hideNamed(const char* name) {
  requireObject(scene(), name).setActive(false);
}

// Runs the full M, so choosing a view also stores the male model as the saved choice and resets
// the group names of the layer buttons.
void Viewscene_Script::chooseMale() { componentOnNamed<Malefemalescript>(scene(), "MF").M(); }

void Viewscene_Script::lodescene1() {
  showRendering(true);
  hidePanel();
  resetButton();
  chooseMale();
}

void Viewscene_Script::lodescene2() {
  showRendering(false);
  resetButton();
  hidePanel();
  chooseMale();
}

// Uses the same rendering as lodescene1 but hides two named left-side objects.
void Viewscene_Script::lodescene3() {
  showRendering(true);
  resetButton();
  hideNamed("Leftbrain");
  hideNamed("Left cerebellum");
  chooseMale();
  hidePanel();
}

// Uses the rendering of lodescene2 and hides both "Leftbrain" and "Rightbrain".
void Viewscene_Script::lodescene4() {
  showRendering(false);
  hideNamed("Leftbrain");
  hideNamed("Rightbrain");
  resetButton();
  hidePanel();
  chooseMale();
}

// male_femaleLavel

void male_femaleLavel::initialise() { refresh(); }

void male_femaleLavel::describe(FieldVisitor& v) {
  v.field("m_f", m_f);
  v.field("click", click);
  v.field("i", i);
  v.field("myColor", myColor);
}

void male_femaleLavel::describeOps(Ops<male_femaleLavel>& ops) {
  ops.add("_click", &male_femaleLavel::_click);
  ops.add("refresh", &male_femaleLavel::refresh);
}

// Brings the button back to its starting state whatever was clicked before: m_f active, click at 1
// and the chosen tint. It also fetches the Image that _click needs, so it has to run before the
// first click; initialise sees to that.
void male_femaleLavel::refresh() {
  setActive(m_f, "m_f", true);
  click = 1;
  i = &componentOn<Image>(&gameObject(), gameObject().name());
  myColor = kChosenTint;
  i->color = myColor;
}

void male_femaleLavel::_click() {
  Image& image = imageIn(i, "i");
  // click is 1 while m_f is shown. After a refresh the first click hides m_f, sets 0 and turns the
  // button white; the second shows it again and sets 1.
  if (click == 1) {
    setActive(m_f, "m_f", false);
    click = 0;
    image.color = kWhite;
  } else {
    setActive(m_f, "m_f", true);
    click = 1;
    image.color = myColor;
  }
}

// Malefemale

void Malefemale::describe(FieldVisitor& v) {
  v.field("hideobject", hideobject);
  v.field("ActivateObject", ActivateObject);
}

void Malefemale::describeOps(Ops<Malefemale>& ops) { ops.add("getclick", &Malefemale::getclick); }

// One half of a pair of choices: the other object is deactivated and blackened, this one turns
// yellow. The field i is reused for both and ends up pointing at this object's own Image.
void Malefemale::getclick() {
  GameObject& hidden = objectIn(hideobject, "hideobject");
  hidden.setActive(false);
  i = &componentOn<Image>(&hidden, "hideobject");
  i->color = kBlack;
  setActive(ActivateObject, "ActivateObject", true);
  i = &componentOn<Image>(&gameObject(), gameObject().name());
  i->color = kYellow;
}

// malescriptforactive

void malescriptforactive::describe(FieldVisitor& v) { v.field("parentchild", parentchild); }

void malescriptforactive::describeOps(Ops<malescriptforactive>& ops) {
  ops.add("click", &malescriptforactive::click);
}

// Takes the same steps as layer_show_hide::showPart except for setActive, so a part's active state
// stays as it was. With the code back at kCodeNormal, the layer check no longer counts the part as
// hidden.
void malescriptforactive::click() {
  for (GameObject* entry : parentchild) {
    GameObject& part = present(entry, "part");
    knowobjects& record = recordOf(part);
    record.ACTIVE = true;
    rend = &rendererOf(part);
    showOwnLook(part);
    record.knmaterial = kCodeNormal;
    colliderOf(part).enabled = true;
  }
}

// newscript

void newscript::describe(FieldVisitor& v) {
  v.field("g", g);
  v.field("s", s);
}

void newscript::describeOps(Ops<newscript>& ops) {
  ops.add("Startch", &newscript::Startch);
  ops.add("Startchmin", &newscript::Startchmin);
}

void newscript::Startch() {
  GameObject& target = objectIn(g, "g");
  const Vec3 scale = target.localScale();
  // Below 1 the object is left as it is, so shrinking stops there.
  if (scale.x < 1.0f) return;
  const float step = present(s, "s (Slider)").value();
  target.setLocalScale(scale + Vec3(step));
}

// Has the same step and the same stop as Startch, so the sign of the slider value decides the
// direction.
void newscript::Startchmin() { Startch(); }

}  // namespace anatome
