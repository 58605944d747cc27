// The teeth, cavity and vertebra detail models: their own selection, repainting and speech,
// the cavity model's taps routed through the gesture manager (also during a glide and
// through a double tap), the vertebra mode button and switch, and each manager's first
// glide to its model.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/script_runner.h"
#include "camera/smooth_orbit_viewchanger.h"
#include "camera/touchman.h"
#include "content/detail_models.h"
#include "content/layer_menu.h"
#include "media/speech_controllers.h"
#include "platform/animator.h"
#include "platform/graphic.h"
#include "platform/speech.h"
#include "scene/parts_fixture.h"
#include "shell/info_panel.h"
#include "shell/side_menu.h"

namespace anatome::test {
namespace {

using Lines = std::vector<std::string>;
using nlohmann::json;

// tests/fixtures/detail.scene.json: three teeth on "TEETH_CUT", two cavity pieces on
// "CAVITY" (the gesture manager's cut), the inactive vertebra model "Vertibra" with two
// vertebrae beside "Skeleton", the vertebra mode button, the information panel, the side and
// layer menus and the speech controller on "Canvas"; speech is recorded.
class DetailTest : public PartsFixture {
 protected:
  // The recorder is handed to the runtime before the scene loads, so speech calls made from the
  // first frame on reach it. The raw pointer must be taken before the move, because the unique_ptr
  // is null afterwards.
  void SetUp() override {
    auto recording = std::make_unique<RecordingSpeech>();
    speech = recording.get();
    runtime.setSpeech(std::move(recording));
    ASSERT_TRUE(runtime.loadSceneFile(std::filesystem::path(ANATOME_SOURCE_DIR) /
                                      "tests/fixtures/detail.scene.json"));
    // The streamed message is evaluated only when the assertion fails, so front() is not reached
    // on an empty log.
    ASSERT_TRUE(runtime.log().lines().empty()) << runtime.log().lines().front();
    frames(1);
    // Cleared by hand so that no full panel counts as holding the screen when the tests start
    // pressing things.
    game().panel_on_screen = false;
    settle();
  }

  // Lets the models' first glides end and the double-tap window close; forgets the log and
  // the speech calls so far.
  void settle() {
    // The wait comes first, so that whatever the ending glides log or say is dropped by the two
    // clears and each test checks only its own calls.
    wait(1.3);
    speech->clear();
    runtime.log().clear();
  }

  // Material shown by a piece: its name, "*" for a per-object copy.
  std::string shown(const std::string& name) {
    // The piece must carry a renderer, since the pointer is dereferenced unchecked. A selected
    // tooth reads "Tooth selected*", an untouched one "Tooth".
    const Renderer& r = *object(name).renderer();
    return r.material()->name + (r.hasInstance() ? "*" : "");
  }
  std::vector<std::string> shownAll(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& n : names) out.push_back(shown(n));
    return out;
  }
  std::string panel() { return text("Objectname").text + " | " + text("Content").text; }
  // Reads one Animator switch. Most panels here slide on "back"; the information panel is also
  // checked on "SlideOut".
  bool back(const std::string& name, const char* p = "back") {
    return object(name).getComponent<Animator>()->getBool(p);
  }
  // Works only for objects with a SmoothOrbitViewchanger. "G_isolet" carries a
  // SmoothOrbitViewchanger12 instead and is read directly where it is needed.
  bool gliding(const std::string& name) {
    return object(name).getComponent<SmoothOrbitViewchanger>()->moving;
  }
  // A press alone (pointer hooks run on the press), lifted a frame later.
  void press(const std::string& name) { tapPart(name); }

  script_teeth_cutmain& teeth() { return *object("TEETH_CUT").getComponent<script_teeth_cutmain>(); }
  cavitiman& cavity() { return *object("CAVITY").getComponent<cavitiman>(); }
  // The model starts inactive and find() returns null for inactive objects, so this has to look it
  // up with findAny().
  scriptVertibraMain& vertebrae() {
    return *scene().findAny("Vertibra")->getComponent<scriptVertibraMain>();
  }
  touchman& gestures() { return *object("CameraSystem").getComponent<touchman>(); }
  TTSDemoSceneManager& voice() { return *object("Canvas").getComponent<TTSDemoSceneManager>(); }
  SCRIPTQUID& modeButton() { return *object("VertebraButton").getComponent<SCRIPTQUID>(); }
  conhide& info() { return *object("infopananimation").getComponent<conhide>(); }

  RecordingSpeech* speech = nullptr;
  const std::vector<std::string> kTeeth{"Incisor", "Canine", "Molar"};
  const std::vector<std::string> kCavity{"Pleura", "Diaphragm"};
};

// Teeth.

TEST_F(DetailTest, AToothPressedTwiceIsSelectedThenDeselectedWithAGlideToIt) {
  // Names are queued only while this switch is on; the next test runs with both settings.
  voice().Audio_objectname = true;
  press("Canine");
  EXPECT_EQ(shownAll(kTeeth), (Lines{"Tooth", "Tooth selected*", "Tooth"}));
  EXPECT_EQ(panel(), "Canine | Tears food.");
  EXPECT_EQ(teeth().objeselected, "Canine");
  // calls() keeps every call in order, which shows that running speech is halted before the new
  // name is queued. spoken() lists only the queued texts.
  EXPECT_EQ(speech->calls(), (Lines{"haltSpeech()", "queueSpeech(Canine)"}));
  EXPECT_FALSE(gliding("Canine")) << "a tooth press opens no window and starts no glide";

  // Pressing the selected tooth again clears the selection and only then starts the glide. No wait
  // is needed between the presses, because teeth do not go through the double-tap window.
  press("Canine");
  EXPECT_EQ(shownAll(kTeeth), (Lines{"Tooth", "Tooth", "Tooth"}));
  EXPECT_EQ(teeth().objeselected, kNoPiece);
  EXPECT_TRUE(gliding("Canine"));
  EXPECT_EQ(panel(), "Canine | Tears food.") << "the panel keeps the tooth";
  // Nothing was cleared since the first press, so a second entry here would mean that deselecting
  // had spoken.
  EXPECT_EQ(speech->spoken(), (Lines{"Canine"})) << "deselecting is silent";
}

TEST_F(DetailTest, PressingASecondToothRepaintsTheFirst) {
  // Both passes expect the same painting and panel text, so the repaint is shown not to depend on
  // the speech setting.
  for (bool speaking : {false, true}) {
    SCOPED_TRACE(speaking ? "name speech on" : "name speech off");
    voice().Audio_objectname = speaking;
    speech->clear();
    press("Incisor");
    press("Molar");
    EXPECT_EQ(shownAll(kTeeth), (Lines{"Tooth", "Tooth", "Tooth selected*"}));
    EXPECT_EQ(teeth().objeselected, "Molar");
    EXPECT_EQ(panel(), "Molar | Grinds food.");
    EXPECT_EQ(speech->spoken(), (speaking ? Lines{"Incisor", "Molar"} : Lines{}));
    // Deselects the molar, so that the second pass also starts with no tooth selected.
    press("Molar");
  }
}

TEST_F(DetailTest, AToothPressWithoutItsManagerIsASceneError) {
  // The press looks its manager up by name, so renaming the object is enough to make the lookup
  // fail. The error is logged and the handler stops before it paints the tooth or writes the
  // panel.
  object("TEETH_CUT").setName("Teeth");
  press("Incisor");
  EXPECT_TRUE(logHas("Scene error in teethclick.pointerPressed on \"Incisor\": missing object "
                     "\"TEETH_CUT\""));
  EXPECT_EQ(shown("Incisor"), "Tooth");
  EXPECT_EQ(panel(), "Select an object | Select an object for more information");
}

// Cavity.

TEST_F(DetailTest, ACavityTapIsRecordedOnThePressAndSelectsOnTheRelease) {
  // The touch is sent in its two phases here, because press() would run both and hide what happens
  // between them. The press only records the piece in the gesture manager and raises the model's
  // selectedobj; painting, panel text and speech wait for the release.
  voice().Audio_objectname = true;
  touch(TouchPhase::Began, screenOf("Pleura"));
  frames(1);
  EXPECT_TRUE(gestures().dobletapzom);
  EXPECT_TRUE(gestures().objclickcalltoknow);
  EXPECT_EQ(gestures().objectname, "Pleura");
  // This flag goes up on the press already, while objeselected is filled on the release. The two
  // therefore differ for as long as the finger is down.
  EXPECT_TRUE(cavity().selectedobj);
  EXPECT_EQ(shown("Pleura"), "Cavity wall") << "nothing selected before the release";

  touch(TouchPhase::Ended, screenOf("Pleura"));
  frames(1);
  EXPECT_EQ(shownAll(kCavity), (Lines{"Cavity selected*", "Cavity wall"}));
  EXPECT_EQ(cavity().objeselected, "Pleura");
  EXPECT_EQ(panel(), "Pleura | Lines the chest cavity.");
  EXPECT_EQ(text("Parentname").text, "Thoracic cavity");
  EXPECT_TRUE(back("INFOHI"));
  EXPECT_TRUE(back("parent"));
  // The text is matched as it is logged, leading space and spelling included.
  EXPECT_TRUE(logHas(" seelect obj backclick"));
  EXPECT_EQ(speech->calls(), (Lines{"haltSpeech()", "queueSpeech(Pleura)"}));
  // This is the selection controller's own flag, separate from the cavity model's field of the
  // same name checked above.
  EXPECT_FALSE(game().selectedobj) << "the selection controller is not involved";
}

TEST_F(DetailTest, ACavityPieceIsTakenDuringAGlide) {
  // Sets the glide flag by hand instead of starting a glide. The script test further down covers a
  // glide that is really running.
  game().smothzoom = true;
  press("Diaphragm");
  EXPECT_EQ(shown("Diaphragm"), "Cavity selected*");
  EXPECT_EQ(cavity().objeselected, "Diaphragm");
}

// Two presses with no wait between them count as a double tap. The same two presses 0.6 s apart
// deselect the piece, as the next test shows, so the timing alone decides which of the two
// happens.
TEST_F(DetailTest, ACavityDoubleTapGlidesToThePieceAndKeepsItSelected) {
  press("Pleura");
  press("Pleura");  // within the window, on the selected piece
  EXPECT_TRUE(gliding("Pleura"));
  EXPECT_EQ(cavity().objeselected, "Pleura") << "the second release keeps the selection";
  EXPECT_EQ(shown("Pleura"), "Cavity selected*");
  EXPECT_TRUE(back("INFOHI"));
}

TEST_F(DetailTest, ACavityPieceTappedAgainOrABackgroundTapDeselectsIt) {
  for (bool again : {true, false}) {
    SCOPED_TRACE(again ? "the piece again" : "empty space");
    press("Pleura");
    // Outlasts the double-tap window, so the next tap counts as a new single tap and not as the
    // second half of a double tap.
    wait(0.6);
    if (again) {
      press("Pleura");
    } else {
      tap(kEmpty);
    }
    EXPECT_EQ(shownAll(kCavity), (Lines{"Cavity wall", "Cavity wall"}));
    EXPECT_EQ(cavity().objeselected, kNoPiece);
    EXPECT_FALSE(cavity().selectedobj);
    EXPECT_FALSE(back("INFOHI"));
    EXPECT_FALSE(back("parent"));
    // Deselecting only slides the panels back; the parent caption keeps its last text.
    EXPECT_EQ(text("Parentname").text, "Thoracic cavity");
    // Closes the window again, or the first press of the next pass could pair up with the tap that
    // ended this one.
    wait(0.6);
  }
}

// With nothing selected the background tap must not toggle anything on, neither a piece nor the
// panel's "back" switch.
TEST_F(DetailTest, ABackgroundTapWithoutACavitySelectionChangesNothing) {
  tap(kEmpty);
  EXPECT_EQ(shownAll(kCavity), (Lines{"Cavity wall", "Cavity wall"}));
  EXPECT_FALSE(back("INFOHI"));
  EXPECT_EQ(cavity().objeselected, kNoPiece);
}

// The created "vartibrapan" shows which path the tap took: it stays active when the cavity model
// takes the tap and is hidden when the ordinary path runs.
TEST_F(DetailTest, BackgroundTapsGoToTheCavityModelOnlyWhileItIsShown) {
  // The ordinary path drops the selection controller's part and hides "vartibrapan".
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "cavity shown" : "cavity hidden");
    // The shown case has to run first, since nothing switches the model on again after this.
    if (!shown) object("CAVITY").setActive(false);
    GameObject& panel = scene().createObject("vartibrapan");
    // Gives the ordinary path a selection to drop.
    game().selectedobj = true;
    tap(kEmpty);
    EXPECT_EQ(panel.activeSelf(), shown);
    // Removed and followed by a frame, so that the next pass starts with only its own object of
    // that name.
    scene().destroy(panel);
    frames(1);
  }
}

// Vertebrae.

TEST_F(DetailTest, AVertebraPressRecordsItAndItsBackclickSelectsSilently) {
  // The vertebra model is inactive after loading, so it has to be switched in before a vertebra
  // can be pressed. settle() then lets its first glide end.
  call(*object("VertebraSwitch").getComponent<Script_vertibra>(), "click");
  settle();
  // Switched on so that the empty call list below proves vertebrae silent by themselves, and not
  // merely because name speech was off.
  voice().Audio_objectname = true;
  press("Atlas");
  EXPECT_TRUE(vertebrae().selectedobj);
  EXPECT_EQ(gestures().objectname, "Atlas");
  EXPECT_EQ(shown("Atlas"), "Vertebra") << "only scene events select a vertebra";

  // Selection comes from the backclick event, sent here by name. The press before it left the
  // paint unchanged and only recorded "Atlas".
  call(*object("Atlas").getComponent<Script_qVertibraiclick>(), "backclick");
  EXPECT_EQ(shownAll({"Atlas", "Axis"}), (Lines{"Vertebra selected*", "Vertebra"}));
  EXPECT_EQ(panel(), "Atlas | The first cervical vertebra.");
  EXPECT_TRUE(back("INFOHI"));
  EXPECT_TRUE(speech->calls().empty());
  EXPECT_EQ(text("Parentname").text, "") << "vertebrae write no parent text";

  // The same event on the selected vertebra works as a toggle: it repaints both pieces plain and
  // clears selectedobj.
  call(*object("Atlas").getComponent<Script_qVertibraiclick>(), "backclick");
  EXPECT_EQ(shownAll({"Atlas", "Axis"}), (Lines{"Vertebra", "Vertebra"}));
  EXPECT_FALSE(vertebrae().selectedobj);
  EXPECT_FALSE(back("parent"));
}

TEST_F(DetailTest, TheVertebraButtonEntersAndLeavesVertebraMode) {
  // The first pass leaves with the information panel closed, the second with it open. Leaving must
  // end with it closed both times, so it must not simply flip the panel's state.
  for (bool infoOpen : {false, true}) {
    SCOPED_TRACE(infoOpen ? "information panel open" : "information panel closed");
    auto& layers = *object("layerSideMenuInOut").getComponent<layermenu_script>();
    // hidek switches the menu over, and the assertion below makes sure the layer menu really is
    // open. Otherwise the later check that entering closes it would prove nothing.
    layers.hidek();
    object("SideMenuInOut").getComponent<viewpanhide>()->hidek();
    ASSERT_TRUE(layers.conviewd);

    press("VertebraButton");
    EXPECT_FALSE(layers.conviewd) << "the layer menu closes first";
    EXPECT_FALSE(object("SideMenuInOut").getComponent<viewpanhide>()->conviewd);
    EXPECT_TRUE(info().isVertibra);
    EXPECT_TRUE(back("InfoButton"));
    // find() skips inactive objects, so null means hidden and not destroyed; the same objects are
    // found again after leaving.
    EXPECT_EQ(scene().find("Question"), nullptr);
    EXPECT_EQ(scene().find("TopPanel"), nullptr);
    EXPECT_EQ(scene().find("Skeleton"), nullptr);
    ASSERT_NE(scene().find("Vertibra"), nullptr);
    EXPECT_TRUE(gliding("Vertibra"));
    EXPECT_TRUE(modeButton().clic);
    // The button shows the picture of the model the next press leads to: the skeleton while the
    // vertebrae are shown, and the vertebra otherwise.
    EXPECT_EQ(object("VertebraButton").getComponent<Image>()->sprite, "detail/skeleton.png");
    settle();

    // Opens the panel in the second pass only; the assertion after it confirms the starting state
    // for either pass.
    if (infoOpen) info().hidek();
    ASSERT_EQ(info().conview, infoOpen);
    press("VertebraButton");
    EXPECT_FALSE(modeButton().clic);
    EXPECT_EQ(scene().find("Vertibra"), nullptr);
    for (const char* shownAgain : {"Question", "TopPanel", "Skeleton"}) {
      EXPECT_NE(scene().find(shownAgain), nullptr) << shownAgain;
    }
    EXPECT_FALSE(info().isVertibra);
    EXPECT_FALSE(back("InfoButton"));
    EXPECT_FALSE(info().conview) << "an open panel closes, a closed one stays closed";
    EXPECT_FALSE(back("infopananimation", "SlideOut"));
    // Leaving glides through another object and another component type, which gliding() cannot
    // read.
    EXPECT_TRUE(object("G_isolet").getComponent<SmoothOrbitViewchanger12>()->moving);
    EXPECT_EQ(object("VertebraButton").getComponent<Image>()->sprite, "detail/vertebra.png");
    settle();
  }
}

// Unlike the mode button, the switch has one event for each direction: "click" brings the
// vertebrae in and "click_return" brings the skeleton back.
TEST_F(DetailTest, TheVertebraSwitchShowsOneModelOrTheOther) {
  auto& sw = *object("VertebraSwitch").getComponent<Script_vertibra>();
  call(sw, "click");
  EXPECT_NE(scene().find("Vertibra"), nullptr);
  EXPECT_EQ(scene().find("Skeleton"), nullptr);
  call(sw, "click_return");
  EXPECT_EQ(scene().find("Vertibra"), nullptr);
  EXPECT_NE(scene().find("Skeleton"), nullptr);
}

// Managers.

TEST_F(DetailTest, EachManagerGlidesToItsModelOnlyWhenItFirstBecomesActive) {
  // The vertebra model suits this check because it is inactive at load, so its first activation
  // happens inside the test and not in SetUp.
  auto& sw = *object("VertebraSwitch").getComponent<Script_vertibra>();
  call(sw, "click");
  frames(1);
  EXPECT_TRUE(gliding("Vertibra")) << "first activation";
  settle();
  // Hides and shows the model once more after the first glide has ended, so a moving preset could
  // only come from a new glide.
  call(sw, "click_return");
  call(sw, "click");
  frames(1);
  EXPECT_FALSE(gliding("Vertibra")) << "a later activation does not glide again";
}

// SetUp has already waited for the starting glides to end, so the scene is loaded anew and looked
// at after a single frame.
TEST_F(DetailTest, TheModelsGlideAtTheStartWhenActive) {
  ASSERT_TRUE(runtime.loadSceneFile(std::filesystem::path(ANATOME_SOURCE_DIR) /
                                    "tests/fixtures/detail.scene.json"));
  frames(1);
  EXPECT_TRUE(gliding("TEETH_CUT"));
  EXPECT_TRUE(gliding("CAVITY"));
  EXPECT_FALSE(scene().findAny("Vertibra")->getComponent<SmoothOrbitViewchanger>()->moving);
}

TEST_F(DetailTest, RefeshRepaintsEveryPieceAndStopsAtAMissingOne) {
  press("Incisor");
  // The renderer is switched off on purpose: refesh must turn it on again as well as restore the
  // plain material.
  object("Incisor").renderer()->enabled = false;
  call(teeth(), "refesh");
  EXPECT_EQ(shownAll(kTeeth), (Lines{"Tooth", "Tooth", "Tooth"}));
  EXPECT_TRUE(object("Incisor").renderer()->enabled);

  // A null as second entry breaks the list in the middle. The press on "Molar" walks the same
  // list, so the error is logged under the press handler's name.
  teeth().mainvarti.insert(teeth().mainvarti.begin() + 1, nullptr);
  press("Molar");
  EXPECT_TRUE(logHas("Scene error in teethclick.pointerPressed on \"Molar\": missing mainvarti "
                     "entry"));
}

// The example scripts replayed through the runner, checked in the dumps they write: a tooth
// pressed twice, cavity taps during a glide and as a double tap, vertebra mode in and out.
class DetailScriptsTest : public RuntimeFixture {
 protected:
  // Plays one example script from start to end and keeps its dump folder in out_, so it must run
  // before dump(). The recorder is installed before the scene loads, as in DetailTest, and the log
  // is searched afterwards for any scene error.
  void replay(const std::string& example) {
    auto recording = std::make_unique<RecordingSpeech>();
    speech = recording.get();
    runtime.setSpeech(std::move(recording));
    std::string error;
    const auto script = readScript(std::filesystem::path(ANATOME_SOURCE_DIR) / "examples" /
                                       example / (example + ".script.json"),
                                   error);
    ASSERT_TRUE(script) << error;
    ASSERT_TRUE(runtime.loadSceneFile(script->scene));
    out_ = tempFolder(example);
    ScriptRunner runner(runtime, 1.0 / 60.0, out_);
    ASSERT_EQ(runner.run(script->steps), "");
    for (const std::string& line : runtime.log().lines()) {
      EXPECT_EQ(line.find("Scene error"), std::string::npos) << line;
    }
  }

  // The objects of a dump by name.
  std::map<std::string, json> dump(const std::string& name) {
    // The name is the dump's file name without its extension. A file that is not there fails in
    // the parser, which throws on empty input.
    std::ifstream in(out_ / (name + ".json"));
    const json d = json::parse(in);
    std::map<std::string, json> objects;
    // Objects are keyed by name, so of two with the same name the later one in the dump is kept.
    for (const json& o : d["objects"]) objects[o["name"]] = o;
    return objects;
  }
  // Gives the fields of the first component of that type, or a null value when the object has
  // none.
  static json fields(const json& object, const std::string& type) {
    for (const json& c : object["components"]) {
      if (c["type"] == type) return c["fields"];
    }
    return json();
  }
  // "material" of each piece, "*" for a per-object copy, "~" while its preset glides.
  static Lines looks(std::map<std::string, json>& objects, const Lines& pieces) {
    // A selected piece with a running glide reads "Cavity selected*~", a plain one at rest "Cavity
    // wall".
    Lines out;
    for (const auto& p : pieces) {
      const json& r = objects[p]["renderer"];
      out.push_back(r["material"].get<std::string>() + (r["instance"] ? "*" : "") +
                    (fields(objects[p], "SmoothOrbitViewchanger")["moving"] ? "~" : ""));
    }
    return out;
  }
  static std::string selected(std::map<std::string, json>& objects, const std::string& model,
                              const std::string& type) {
    return fields(objects[model], type)["objeselected"];
  }
  static std::string panel(std::map<std::string, json>& objects) {
    return fields(objects["Objectname"], "Text")["text"].get<std::string>() + " | " +
           fields(objects["Content"], "Text")["text"].get<std::string>();
  }
  static bool back(std::map<std::string, json>& objects, const std::string& name) {
    // The dump lists only the parameters that are on, so "back" being absent from the list means
    // false.
    const json on = fields(objects[name], "Animator")["trueParameters"];
    return std::find(on.begin(), on.end(), "back") != on.end();
  }

  RecordingSpeech* speech = nullptr;
  std::filesystem::path out_;
};

TEST_F(DetailScriptsTest, TeethPressedTwiceSelectThenDeselect) {
  replay("teeth");
  const Lines teeth{"Incisor", "Canine", "Molar"};
  auto selectedStage = dump("teeth-01-selected");
  EXPECT_EQ(looks(selectedStage, teeth), (Lines{"Tooth", "Tooth selected*", "Tooth"}));
  EXPECT_EQ(selected(selectedStage, "TEETH_CUT", "script_teeth_cutmain"), "Canine");
  EXPECT_EQ(panel(selectedStage), "Canine | Tears food.");

  auto deselected = dump("teeth-02-deselected");
  // The second press cleared the selection and started the glide, hence the plain material
  // together with the "~" on the canine.
  EXPECT_EQ(looks(deselected, teeth), (Lines{"Tooth", "Tooth~", "Tooth"}));
  EXPECT_EQ(selected(deselected, "TEETH_CUT", "script_teeth_cutmain"), kNoPiece);
  EXPECT_EQ(panel(deselected), "Canine | Tears food.");

  auto second = dump("teeth-03-second-tooth");
  EXPECT_EQ(looks(second, teeth), (Lines{"Tooth", "Tooth", "Tooth selected*"}));
  // Covers the whole script: the canine was pressed twice but spoken once, and the incisor was
  // spoken before the molar replaced it.
  EXPECT_EQ(speech->spoken(), (Lines{"Canine", "Incisor", "Molar"}));
}

TEST_F(DetailScriptsTest, CavityPiecesSelectDuringAGlideAndKeepTheirSelectionThroughADoubleTap) {
  replay("cavity");
  const Lines pieces{"Pleura", "Diaphragm"};
  auto duringGlide = dump("cavity-01-during-glide");
  // Checks the premise first: without a running glide the selection below would show nothing
  // special.
  EXPECT_TRUE(fields(duringGlide["Game"], "kmain")["smothzoom"]) << "a glide was running";
  EXPECT_EQ(looks(duringGlide, pieces), (Lines{"Cavity selected*", "Cavity wall"}));
  EXPECT_EQ(panel(duringGlide), "Pleura | Lines the chest cavity.");
  EXPECT_TRUE(back(duringGlide, "INFOHI"));
  EXPECT_TRUE(back(duringGlide, "parent"));

  auto deselected = dump("cavity-02-deselected");
  EXPECT_EQ(looks(deselected, pieces), (Lines{"Cavity wall", "Cavity wall"}));
  EXPECT_EQ(selected(deselected, "CAVITY", "cavitiman"), kNoPiece);
  EXPECT_FALSE(back(deselected, "INFOHI"));

  auto doubleTap = dump("cavity-03-double-tap");
  // Selected and gliding at once is the mark of a double tap; a slower second tap would have
  // deselected the piece.
  EXPECT_EQ(looks(doubleTap, pieces), (Lines{"Cavity wall", "Cavity selected*~"}));
  EXPECT_EQ(selected(doubleTap, "CAVITY", "cavitiman"), "Diaphragm");

  auto emptyTap = dump("cavity-04-empty-tap");
  EXPECT_EQ(looks(emptyTap, pieces), (Lines{"Cavity wall", "Cavity wall"}));
  EXPECT_FALSE(fields(emptyTap["CAVITY"], "cavitiman")["selectedobj"]);
  EXPECT_FALSE(back(emptyTap, "parent"));
  // One entry for each piece: neither the deselecting taps nor the second half of the double tap
  // spoke a name again.
  EXPECT_EQ(speech->spoken(), (Lines{"Pleura", "Diaphragm"}));
}

TEST_F(DetailScriptsTest, VertebraModeComesInAndGoesOut) {
  replay("vertebra");
  // Lists which of the four objects are active in the hierarchy, in this fixed order, so that one
  // comparison covers both the shown and the hidden ones.
  auto shown = [](std::map<std::string, json>& objects) {
    Lines out;
    for (const char* n : {"Question", "TopPanel", "Skeleton", "Vertibra"}) {
      if (objects[n]["activeInHierarchy"]) out.push_back(n);
    }
    return out;
  };
  auto entered = dump("vertebra-01-entered");
  EXPECT_EQ(shown(entered), (Lines{"Vertibra"}));
  EXPECT_FALSE(fields(entered["layerSideMenuInOut"], "layermenu_script")["conviewd"]);
  EXPECT_TRUE(fields(entered["VertebraButton"], "SCRIPTQUID")["clic"]);
  EXPECT_EQ(fields(entered["VertebraButton"], "Image")["sprite"], "detail/skeleton.png");
  EXPECT_TRUE(fields(entered["infopananimation"], "conhide")["isVertibra"]);
  EXPECT_TRUE(back(entered, "InfoButton"));

  auto atlas = dump("vertebra-02-atlas");
  EXPECT_EQ(looks(atlas, {"Atlas", "Axis"}), (Lines{"Vertebra selected*", "Vertebra"}));
  EXPECT_EQ(panel(atlas), "Atlas | The first cervical vertebra.");
  // The gesture manager keeps the last vertebra pressed, while the paint and the panel follow the
  // backclick event. The two may therefore name different vertebrae, here "Axis" and "Atlas".
  EXPECT_EQ(fields(atlas["CameraSystem"], "touchman")["objectname"], "Axis");

  auto left = dump("vertebra-03-left");
  EXPECT_EQ(shown(left), (Lines{"Question", "TopPanel", "Skeleton"}));
  EXPECT_FALSE(fields(left["VertebraButton"], "SCRIPTQUID")["clic"]);
  EXPECT_EQ(fields(left["VertebraButton"], "Image")["sprite"], "detail/vertebra.png");
  EXPECT_FALSE(fields(left["infopananimation"], "conhide")["conview"]);
  EXPECT_FALSE(back(left, "InfoButton"));
  EXPECT_TRUE(fields(left["G_isolet"], "SmoothOrbitViewchanger12")["moving"]);
  // Checked at the end, so it covers the entry, the selection and the exit together.
  EXPECT_TRUE(speech->spoken().empty()) << "vertebrae are never spoken";
}

}  // namespace
}  // namespace anatome::test
