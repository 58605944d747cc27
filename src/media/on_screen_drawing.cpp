/*
 * Collects pointer strokes while drawing mode is on and paints them over the rendered frame. hidek
 * enters the mode and ExitDroing leaves it; canwrite, which they set, gates both tick and
 * afterRender. tick turns presses and drags into Line objects in lines, with currLine as the index
 * of the open stroke, and afterRender draws the whole list again each time. drawbtn is a separate
 * toggle that shows or hides writeG and tints its button.
 */
#include "media/on_screen_drawing.h"

#include "camera/smooth_orbit_cam.h"
#include "platform/graphic.h"
#include "platform/immediate_draw.h"
#include "platform/input.h"
#include "platform/mesh.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "scene/kmain.h"
#include "scene/part_access.h"
#include "shell/side_menu.h"

namespace anatome {

namespace {

// Two pointer positions closer than this (squared, in pixels) count as the same place.
constexpr float kSamePlace = 9.9999994e-11f;

GameObject& configured(GameObject* object, const char* field) { return present(object, field); }

kmain& selectionController(const Scene& scene) { return componentOnNamed<kmain>(scene, "Game"); }

SmoothOrbitCam& orbitCamera(const Scene& scene) {
  return componentOnNamed<SmoothOrbitCam>(scene, "CameraSystem");
}

}  // namespace

void OnScreenDrawing::initialise() {
  configured(drowpanel, "drowpanel").setActive(false);
  canwrite = false;
  lines.clear();
  currLine = kNoLine;
}

void OnScreenDrawing::describe(FieldVisitor& v) {
  v.field("lineColor", lineColor);
  v.field("lineSize", lineSize);
  v.field("canwrite", canwrite);
  v.field("watermark", watermark);
  v.field("mainpanel", mainpanel);
  v.field("drowpanel", drowpanel);
}

void OnScreenDrawing::describeOps(Ops<OnScreenDrawing>& ops) {
  ops.add("hidek", &OnScreenDrawing::hidek);
  ops.add("ExitDroing", &OnScreenDrawing::ExitDroing);
  ops.add("clarescren", &OnScreenDrawing::clarescren);
  ops.add("colororange", &OnScreenDrawing::colororange);
  ops.add("colorogreen", &OnScreenDrawing::colorogreen);
  ops.add("colorpink", &OnScreenDrawing::colorpink);
  ops.add("setLineSize", &OnScreenDrawing::setLineSize);
}

// The three tests come before any change, so a refused call leaves the scene as it was. Entering
// sets panel_on_screen, so a second call ends here too.
void OnScreenDrawing::hidek() {
  if (scene().find("whiteLabel") != nullptr) return;
  if (selectionController(scene()).panel_on_screen) return;
  if (scene().find("animation_Panel") != nullptr) return;
  configured(watermark, "watermark").setActive(true);
  configured(mainpanel, "mainpanel").setActive(false);
  configured(drowpanel, "drowpanel").setActive(true);
  canwrite = true;
  // With the orbit camera off, dragging draws without also turning the view; ExitDroing has to
  // enable it again.
  orbitCamera(scene()).setEnabled(false);
  selectionController(scene()).panel_on_screen = true;
}

void OnScreenDrawing::ExitDroing() {
  orbitCamera(scene()).setEnabled(true);
  canwrite = false;
  clarescren();
  configured(mainpanel, "mainpanel").setActive(true);
  configured(watermark, "watermark").setActive(false);
  configured(drowpanel, "drowpanel").setActive(false);
  clarescren();
  selectionController(scene()).panel_on_screen = false;
  componentOnNamed<viewpanhide>(scene(), "SideMenuInOut").conviewd = false;
}

void OnScreenDrawing::clarescren() {
  for (Line& line : lines) line.ClearPoints();
  lines.clear();
  // The old index would point into an emptied list. After this, a button still held down adds no
  // points until the next press.
  currLine = kNoLine;
}

void OnScreenDrawing::colororange() { setColorFromBytes(255.0f, 130.0f, 0.0f); }
void OnScreenDrawing::colorogreen() { setColorFromBytes(200.0f, 255.0f, 0.0f); }
void OnScreenDrawing::colorpink() { setColorFromBytes(255.0f, 0.0f, 250.0f); }

// Affects strokes begun later: each Line copies size and colour when the pointer goes down.
void OnScreenDrawing::setLineSize(int size) { lineSize = size; }

void OnScreenDrawing::setColorFromBytes(float r, float g, float b) {
  lineColor = Color(r, g, b, 1.0f) / 255.0f;
}

void OnScreenDrawing::tick() {
  if (!canwrite) return;
  const Input& input = runtime().input();
  // Pointer input wins over the keys: while Fire1 is down, and in the frame of its release, no
  // shortcut is read.
  if (input.getButtonDown("Fire1") || input.getButton("Fire1")) return pointerInput();
  if (input.getButtonUp("Fire1")) return;
  keyboardShortcuts();
}

void OnScreenDrawing::pointerInput() {
  const Input& input = runtime().input();
  const Vec2 pointer = input.pointerPosition();
  if (input.getButtonDown("Fire1")) {
    // A press on a button of the drawing panel is not a stroke: its dot would sit under
    // the panel and show in the next screenshot, which hides the panel.
    currLine = kNoLine;
    if (pointerOverInterface(runtime(), pointer)) return;
    prevPos = pointer;
    lines.emplace_back(lineColor, lineSize, pointer);
    // An index rather than a pointer, because lines may move its elements as it grows.
    currLine = lines.size() - 1;
    return;
  }
  currPos = pointer;
  const Vec2 moved = currPos - prevPos;
  // A move of one pixel gives 1, far above kSamePlace, so in effect only a pointer at rest is
  // dropped, and a held button does not pile up equal points.
  if (moved.x * moved.x + moved.y * moved.y < kSamePlace) return;
  // True after a press that began on the interface or a clear during the stroke; the drag is then
  // ignored.
  if (currLine >= lines.size()) return;
  lines[currLine].AddPoint(currPos);
  prevPos = currPos;
}

void OnScreenDrawing::keyboardShortcuts() {
  const Input& input = runtime().input();
  if (input.getKeyDown("Space")) {
    clarescren();
    return;
  }
  // The sizes are half-widths: key 2 gives 5, a band 10 pixels wide.
  static constexpr std::pair<const char*, int> kSizes[] = {{"1", 1}, {"2", 5}, {"3", 15}};
  for (const auto& [key, size] : kSizes) {
    if (input.getKeyDown(key)) {
      lineSize = size;
      return;
    }
  }
  // W is taken and does nothing; it still ends the tests for this frame.
  struct Swatch {
    const char* key;
    bool sets;
    float r, g, b;
  };
  static constexpr Swatch kSwatches[] = {{"Q", true, 9, 112, 84},    {"W", false, 0, 0, 0},
                                         {"E", true, 101, 153, 255}, {"A", true, 255, 153, 0},
                                         {"S", true, 255, 0, 250},   {"D", true, 0, 0, 0}};
  for (const Swatch& s : kSwatches) {
    if (input.getKeyDown(s.key)) {
      if (s.sets) setColorFromBytes(s.r, s.g, s.b);
      return;
    }
  }
}

void OnScreenDrawing::afterRender() {
  if (!canwrite) return;
  Line::AssignLineMaterial(lineMaterial);
  ImmediateDraw& draw = runtime().immediateDraw();
  // The stroke material's one pass: unlit, two-sided, vertex colours, opaque.
  draw.setPass(ImmediatePass::UnlitVertexColor);
  // The pixel projection is loaded between push and pop, so that it does not carry over to what is
  // drawn afterwards.
  draw.pushMatrix();
  const Vec2 screen = runtime().screenSize();
  // The viewport goes first so that the pixel projection spans the whole screen.
  draw.viewport(ScreenRect{Vec2(0.0f), screen});
  draw.loadPixelMatrix();
  for (const Line& line : lines) line.Draw(draw);
  draw.popMatrix();
}

// drawbtn

void drawbtn::initialise() {
  clicked = true;
  c = Color(0.0f, 150.0f, 255.0f, 255.0f);
}

void drawbtn::describe(FieldVisitor& v) {
  v.field("clicked", clicked);
  v.field("writeG", writeG);
  v.field("ii", ii);
}

void drawbtn::describeOps(Ops<drawbtn>& ops) { ops.add("click_", &drawbtn::click_); }

void drawbtn::click_() {
  // A true clicked means that the next click shows writeG, which is why it starts true: the first
  // click shows and tints, the second hides and turns the image white.
  if (clicked) {
    c = Color(0.0f, 150.0f, 255.0f, 255.0f);
    componentOn<Image>(ii, "ii").color = c;
    configured(writeG, "writeG").setActive(true);
    clicked = false;
  } else {
    configured(writeG, "writeG").setActive(false);
    componentOn<Image>(ii, "ii").color = Color(1.0f);
    clicked = true;
  }
}

}  // namespace anatome
