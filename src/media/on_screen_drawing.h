// Drawing mode: freehand strokes over the still view. OnScreenDrawing (on the object of the
// camera that renders the view) collects pointer drags into strokes and draws them on top
// of every frame that camera renders; drawbtn toggles an object of the drawing panel.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "media/line.h"
#include "platform/component.h"
#include "platform/component_type.h"
#include "platform/math.h"

namespace anatome {

struct Material;

class OnScreenDrawing : public Component {
 public:
  static constexpr const char* kTypeName = "OnScreenDrawing";

  Color lineColor{1.0f};           // colour of new strokes
  int lineSize = 5;                // size of new strokes
  bool canwrite = false;           // drawing mode is on
  GameObject* watermark = nullptr;  // shown during drawing mode
  GameObject* mainpanel = nullptr;  // hidden during drawing mode
  GameObject* drowpanel = nullptr;  // the drawing panel, shown during drawing mode

  void initialise() override;
  void tick() override;
  void afterRender() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<OnScreenDrawing>& ops);

  // Enters drawing mode, unless "whiteLabel" or "animation_Panel" is shown or another
  // panel holds the screen.
  void hidek();
  // Leaves drawing mode; every stroke goes.
  void ExitDroing();
  // Removes every stroke.
  void clarescren();
  void colororange();
  void colorogreen();
  void colorpink();
  // Size buttons of the drawing panel: the same sizes the keys 1, 2 and 3 choose, for
  // screens without a keyboard. Only strokes begun afterwards use the new size.
  void setLineSize(int size);

  // The strokes, oldest first.
  const std::vector<Line>& strokes() const { return lines; }

 private:
  void pointerInput();
  void keyboardShortcuts();
  // lineColor from byte values: (r, g, b, 1) / 255.
  void setColorFromBytes(float r, float g, float b);

  std::vector<Line> lines;
  static constexpr size_t kNoLine = static_cast<size_t>(-1);
  size_t currLine = kNoLine;  // index into lines of the stroke being drawn
  Vec2 prevPos{0.0f};
  Vec2 currPos{0.0f};
  std::shared_ptr<Material> lineMaterial;
};

// A toggle on the drawing panel: shows writeG with a cyan icon, or hides it with a white one.
class drawbtn : public Component {
 public:
  static constexpr const char* kTypeName = "drawbtn";

  bool clicked = true;          // writeG is hidden
  GameObject* writeG = nullptr;  // the object shown and hidden
  GameObject* ii = nullptr;      // the button's icon (an Image)

  void initialise() override;
  void describe(FieldVisitor& v) override;
  static void describeOps(Ops<drawbtn>& ops);
  void click_();

 private:
  // Built from byte-like values without dividing by 255; the image clamps it to cyan.
  Color c{0.0f, 150.0f, 255.0f, 255.0f};
};

}  // namespace anatome
