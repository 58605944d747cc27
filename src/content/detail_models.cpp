/*
 * Runs selection inside the detail models and the switch between skeleton and vertebra model. A
 * tooth resolves its press at once, while a windowed piece only records the press in touchman; for
 * cavity pieces touchman calls backclick when the finger lifts. The selected name lives in the
 * model's manager, so each piece compares its own name with objeselected, has the manager reset
 * all pieces, and then paints itself or clears the name. SCRIPTQUID holds the mode flag and swaps
 * models, panels, button sprite and camera preset together.
 */
#include "content/detail_models.h"

#include "camera/smooth_orbit_cam.h"
#include "camera/smooth_orbit_viewchanger.h"
#include "camera/touchman.h"
#include "content/layer_menu.h"
#include "media/speech_controllers.h"
#include "platform/graphic.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/speech.h"
#include "platform/text.h"
#include "scene/part_access.h"
#include "shell/info_panel.h"
#include "shell/side_menu.h"

namespace anatome {

namespace {

// The "back" parameter of the information (1) and parent (2) controls.
void fadeInfoControls(const Scene& scene, bool value) {
  SmoothOrbitCam& orbit = componentOnNamed<SmoothOrbitCam>(scene, "CameraSystem");
  orbit.fadeval(value, 1, 1);
  orbit.fadeval(value, 1, 2);
}

// Title and description of the information panel.
void showInPanel(const Scene& scene, const std::string& title, const std::string& description) {
  namedText(scene, "Objectname").text = title;
  namedText(scene, "Content").text = description;
}

void paintSelected(GameObject& piece, const Material* select_m) {
  showInstance(piece, &present(select_m, "select_m"));
}

GameObject& objectRef(GameObject* object, const char* what) { return present(object, what); }

}  // namespace

// Model managers.

void DetailModelManager::initialise() { presetOf(gameObject()).onclick(); }

// Resets all the pieces, so a caller need not know which one was painted. objeselected is not
// touched; callers update it themselves, or the next press would compare against an old name.
void DetailModelManager::refesh() {
  Material* base = &present(baseMaterial(), baseMaterialName());
  for (GameObject* piece : mainvarti) {
    Renderer& r = rendererOf(present(piece, "mainvarti entry"));
    r.enabled = true;
    r.setSharedMaterial(base);
  }
}

void DetailModelManager::describeShared(FieldVisitor& v) {
  v.field("objeselected", objeselected);
  v.field("mainvarti", mainvarti);
}

void script_teeth_cutmain::describe(FieldVisitor& v) {
  describeShared(v);
  v.field("teathcut", teathcut);
}

void script_teeth_cutmain::describeOps(Ops<script_teeth_cutmain>& ops) { addManagerOps(ops); }

void WindowedModelManager::describe(FieldVisitor& v) {
  // cavitiman and scriptVertibraMain add no fields of their own and inherit this description.
  describeShared(v);
  v.field("sobj", sobj);
  v.field("selectedobj", selectedobj);
}

void cavitiman::describeOps(Ops<cavitiman>& ops) { addManagerOps(ops); }

void scriptVertibraMain::describeOps(Ops<scriptVertibraMain>& ops) { addManagerOps(ops); }

// Teeth.

void teethclick::pointerPressed() {
  auto& teeth = componentOnNamed<script_teeth_cutmain>(scene(), "TEETH_CUT");
  const std::string& name = gameObject().name();
  const bool wasSelected = teeth.objeselected == name;
  // Runs before the branch because both outcomes need it: a deselected tooth loses its paint, and
  // a newly selected one must not leave the previous tooth painted.
  teeth.refesh();
  if (wasSelected) {
    // Deselected: every tooth is back to the base look and the camera glides to this one.
    teeth.objeselected = kNoPiece;
    presetOf(gameObject()).onclick();
    return;
  }
  auto& speech = componentOnNamed<TTSDemoSceneManager>(scene(), "Canvas");
  // The deselecting branch has returned by now, so a tooth's name is spoken only when it becomes
  // selected.
  if (speech.Audio_objectname) speech.play_obj(name);
  paintSelected(gameObject(), select_m);
  showInPanel(scene(), name, Info);
  teeth.objeselected = name;
}

void teethclick::describe(FieldVisitor& v) {
  v.field("Info", Info);
  v.field("select_m", select_m);
}

// Cavity and vertebra pieces.

void WindowedPiece::pointerPressed() {
  const Vec2 pointer = runtime().input().pointerPosition();
  // Both tests come before any state changes, so a rejected press opens no window and records
  // nothing.
  if (!rayHitsCollider(runtime(), pointer) || IsPointerOverUIObject()) return;
  touchman& gestures = componentOn<touchman>(dr_CameraSystem, "dr_CameraSystem");
  WindowedModelManager& model = manager();
  // While the window is open, a press on any other piece is dropped without a record, so it cannot
  // change the selection.
  if (gestures.dobletapzom) {
    // Second press within the double-tap window: glide to the piece if it is selected.
    if (model.objeselected == gameObject().name()) search_calltoSmoth();
    return;
  }
  gestures.startdoublezoom();
  gestures.objclickcalltoknow = true;
  gestures.objectname = gameObject().name();
  // Set on the press, before anything is painted, because touchman ignores the release of a cavity
  // piece while this is false. The selected name itself changes only in backclick.
  model.selectedobj = true;
}

void WindowedPiece::search_calltoSmoth() { presetOf(gameObject()).onclick(); }

// Works as a toggle. With "A" selected, a call on "B" resets all pieces, paints "B" and stores its
// name; a second call on "B" finds its own name, stores "xyz" and fades the controls out.
void WindowedPiece::backclick() {
  WindowedModelManager& model = manager();
  const std::string& name = gameObject().name();
  const bool wasSelected = model.objeselected == name;
  model.refesh();
  if (wasSelected) {
    model.objeselected = kNoPiece;
    // With this cleared, touchman's next background tap stops early instead of looking for a piece
    // to deselect.
    model.selectedobj = false;
    fadeInfoControls(scene(), false);
    return;
  }
  fadeInfoControls(scene(), true);
  paintSelected(gameObject(), select_m);
  showInPanel(scene(), name, Info);
  model.objeselected = name;
  // The hook runs after the name is stored, so an override sees this piece as the selected one.
  selected();
}

bool WindowedPiece::IsPointerOverUIObject() {
  return pointerOverInterface(runtime(), runtime().input().pointerPosition());
}

void WindowedPiece::describe(FieldVisitor& v) {
  v.field("Info", Info);
  v.field("select_m", select_m);
  v.field("Vertibrak", Vertibrak);
  v.field("dr_CameraSystem", dr_CameraSystem);
}

void cavityclick::backclick() {
  present(pa, "pa").text = pan;
  WindowedPiece::backclick();
}

void cavityclick::selected() {
  auto& speech = componentOn<TTSDemoSceneManager>(canvasG, "canvasG");
  // With the setting off, nothing is halted either, so speech already under way is left alone.
  if (!speech.Audio_objectname) return;
  Speech& voice = runtime().speech();
  // Halting comes first so that the new name is not queued behind an earlier one.
  voice.haltSpeech();
  voice.queueSpeech(gameObject().name());
}

WindowedModelManager& cavityclick::manager() const {
  // Despite its name, Vertibrak must point at the object carrying cavitiman when the piece belongs
  // to the cavity model.
  return componentOn<cavitiman>(Vertibrak, "Vertibrak");
}

void cavityclick::describe(FieldVisitor& v) {
  // Without the base call, the piece's description, material and manager references would be
  // missing from the field list.
  WindowedPiece::describe(v);
  v.field("pan", pan);
  v.field("pa", pa);
  v.field("canvasG", canvasG);
}

void cavityclick::describeOps(Ops<cavityclick>& ops) { addPieceOps(ops); }

WindowedModelManager& Script_qVertibraiclick::manager() const {
  return componentOn<scriptVertibraMain>(Vertibrak, "Vertibrak");
}

void Script_qVertibraiclick::describeOps(Ops<Script_qVertibraiclick>& ops) { addPieceOps(ops); }

// Vertebra mode.

void SCRIPTQUID::pointerPressed() {
  if (clic) {
    leave();
  } else {
    enter();
  }
}

void SCRIPTQUID::enter() {
  auto& layers = componentOnNamed<layermenu_script>(scene(), "layerSideMenuInOut");
  if (layers.conviewd) layers.hidek();
  conhide& info = componentOn<conhide>(infopan, "infopan");
  // The flag is set before panlbuths, so the panel is already marked as being in vertebra mode
  // when that call runs.
  info.isVertibra = true;
  info.panlbuths();
  componentOnNamed<viewpanhide>(scene(), "SideMenuInOut").hidek_forinfoclick();
  objectRef(question, "question").setActive(false);
  objectRef(toppanel, "toppanel").setActive(false);
  objectRef(vertibrag, "vertibrag").setActive(true);
  componentOnNamed<SmoothOrbitViewchanger>(scene(), "Vertibra").onclick();
  objectRef(skeleton, "skeleton").setActive(false);
  // Flipped only after the lookups and switches above; if one of them threw, the next press would
  // try to enter again.
  clic = true;
  maskeleton();
}

// Undoes the model, sprite and panel changes of enter, but does not reopen the layer menu or side
// panel that enter dealt with.
void SCRIPTQUID::leave() {
  objectRef(question, "question").setActive(true);
  ma_vertibra();
  objectRef(vertibrag, "vertibrag").setActive(false);
  objectRef(toppanel, "toppanel").setActive(true);
  objectRef(skeleton, "skeleton").setActive(true);
  conhide& info = componentOn<conhide>(infopan, "infopan");
  // Cleared before panlbuth and hidek, so both run with the panel already out of vertebra mode.
  info.isVertibra = false;
  info.panlbuth();
  if (info.conview) info.hidek();
  // The camera preset is started last, once the skeleton is active again.
  componentOnNamed<SmoothOrbitViewchanger12>(scene(), "G_isolet").onclick();
  clic = false;
}

void SCRIPTQUID::ma_vertibra() { setSprite(m1); }

void SCRIPTQUID::maskeleton() { setSprite(m2); }

void SCRIPTQUID::setSprite(const std::string& sprite) {
  Image& image = present(gameObject().getComponent<Image>(),
                         [&] { return "Image on \"" + gameObject().name() + "\""; });
  image.setSprite(sprite);
}

void SCRIPTQUID::describe(FieldVisitor& v) {
  v.field("vertibrag", vertibrag);
  v.field("skeleton", skeleton);
  v.field("question", question);
  v.field("toppanel", toppanel);
  v.field("infopan", infopan);
  v.field("m1", m1);
  v.field("m2", m2);
  v.field("clic", clic);
}

void SCRIPTQUID::describeOps(Ops<SCRIPTQUID>& ops) {
  ops.add("ma_vertibra", &SCRIPTQUID::ma_vertibra);
  ops.add("maskeleton", &SCRIPTQUID::maskeleton);
}

// Swaps only the two models. SCRIPTQUID::clic, the sprite, panels and camera stay as they are, so
// the mode button's next press still follows its own flag.
void Script_vertibra::click() {
  objectRef(vertibrag, "vertibrag").setActive(true);
  objectRef(skeleton, "skeleton").setActive(false);
}

void Script_vertibra::click_return() {
  objectRef(vertibrag, "vertibrag").setActive(false);
  objectRef(skeleton, "skeleton").setActive(true);
}

void Script_vertibra::describe(FieldVisitor& v) {
  v.field("vertibrag", vertibrag);
  v.field("skeleton", skeleton);
}

void Script_vertibra::describeOps(Ops<Script_vertibra>& ops) {
  ops.add("click", &Script_vertibra::click);
  ops.add("click_return", &Script_vertibra::click_return);
}

}  // namespace anatome
