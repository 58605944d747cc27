// Golden images of the renderer's looks, rendered offscreen on Mesa and compared with
// tolerances (render_fixture.h says how to regenerate them).
#include <fmt/format.h>

#include "platform/camera.h"
#include "platform/font.h"
#include "platform/immediate_draw.h"
#include "platform/object.h"
#include "render/render_fixture.h"

namespace anatome::test {
namespace {

// Draws a coloured zigzag stroke and a square in pixels after its camera rendered.
class StrokeProbe : public Component {
 public:
  // sceneWith writes this string as a component type in its JSON, so the two must stay equal.
  static constexpr const char* kTypeName = "StrokeProbe";
  void afterRender() override {
    ImmediateDraw& d = runtime().immediateDraw();
    d.setPass(ImmediatePass::UnlitVertexColor);
    // The pixel matrix replaces the current transform, so the push here and the pop at the end
    // keep it from staying behind after the probe.
    d.pushMatrix();
    d.loadPixelMatrix();
    d.begin(ImmediatePrimitive::TriangleStrip);
    // Nine steps of two vertices make one strip of 16 triangles. x runs from 16 to 144, inside the
    // 160 pixel screen, while y alternates between 40 on even steps and 80 on odd ones.
    for (int i = 0; i <= 8; ++i) {
      const float x = 16.0f + 16.0f * static_cast<float>(i);
      const float y = i % 2 == 0 ? 40.0f : 80.0f;
      // Green climbs with the step, from red at i = 0 through (1, 0.5, 0) at i = 4 to yellow at i
      // = 8. The lower edge takes this colour and the upper edge white, so the picture also shows
      // blending across the strip.
      d.color(Color(1.0f, static_cast<float>(i) / 8.0f, 0.0f, 1.0f));
      d.vertex(x, y - 3.0f, 0.0f);
      // Byte-like values clamp to 1: this is white.
      d.color(Color(255.0f, 255.0f, 255.0f, 255.0f));
      d.vertex(x, y + 3.0f, 0.0f);
    }
    d.end();
    d.begin(ImmediatePrimitive::Quads);
    // One colour call serves all four corners, since a vertex takes the colour set last.
    d.color(Color(0.2f, 0.4f, 1.0f, 1.0f));
    // The corners go round the square in order, because a quad is split into triangles 0, 1, 2 and
    // 0, 2, 3. At y 90 to 110 it stays clear of the zigzag, whose top edge is at 83.
    d.vertex(120.0f, 90.0f, 0.0f);
    d.vertex(140.0f, 90.0f, 0.0f);
    d.vertex(140.0f, 110.0f, 0.0f);
    d.vertex(120.0f, 110.0f, 0.0f);
    d.end();
    d.popMatrix();
  }
};

// A bare list of entries: sceneWith supplies the enclosing brackets. The highlight is written with
// components far above 1, like the background in ClearColourChange.
const char* kMaterials = R"(
  {"id": "bone", "color": [0.93, 0.89, 0.8, 1]},
  {"id": "muscle", "color": [0.75, 0.2, 0.18, 1]},
  {"id": "xray", "color": [0.6, 0.8, 1, 1], "opacity": 0.3, "shader": "xray"},
  {"id": "highlight", "color": [0, 150, 255, 255]})";

// Doubled braces come out single, but inserted arguments are not parsed again, so callers write
// `objects` as ordinary JSON. The comma before it is added when there is something to follow, as
// an empty list would otherwise end in a stray comma. `stroke` prints as true or false, which is
// valid JSON as it stands.
std::string sceneWith(const std::string& objects, bool stroke = false) {
  return fmt::format(R"({{"materials": [{}], "objects": [
    {{"id": "cam", "name": "Camera", "position": [0, 0, -3],
     "components": [{{"type": "Camera", "fields": {{"fieldOfView": 40,
                                                   "backgroundColor": [0.1, 0.12, 0.16, 1]}}}},
                    {{"type": "StrokeProbe", "enabled": {}}}]}}{}]}})",
                     kMaterials, stroke, objects.empty() ? "" : "," + objects);
}

class Golden : public RenderFixture {
 protected:
  // StrokeProbe has to be registered before a test loads a scene that names it. A skip in the base
  // SetUp returns from that function alone, so screen() still runs then; it uses the runtime and
  // not the renderer, which is null in that case.
  void SetUp() override {
    runtime.types().add<StrokeProbe>();
    RenderFixture::SetUp();
    // expectGolden insists on equal width and height, so a new size here means new golden images.
    screen(160, 120);
  }
};

TEST_F(Golden, LitPart) {
  load(sceneWith(R"(
    {"id": "a", "name": "Skull", "position": [-0.45, 0, 0],
     "mesh": {"primitive": "sphere", "radius": 0.4},
     "renderer": {"material": "bone"}},
    {"id": "b", "name": "Block", "position": [0.5, 0, 0], "euler": [25, 35, 0],
     "mesh": {"primitive": "box", "size": [0.5, 0.5, 0.5]}, "renderer": {"material": "muscle"}})"));
  expectGolden(frame(), "lit_part");
}

TEST_F(Golden, XRayInFrontOfOpaque) {
  load(sceneWith(R"(
    {"id": "b", "name": "Block", "position": [0.15, 0, 0.5], "euler": [20, 30, 0],
     "mesh": {"primitive": "box", "size": [0.8, 0.8, 0.8]}, "renderer": {"material": "muscle"}},
    {"id": "g", "name": "Glass", "position": [-0.2, 0, -0.4],
     "mesh": {"primitive": "sphere", "radius": 0.5},
     "renderer": {"material": "xray"}})"));
  expectGolden(frame(), "xray_in_front");
}

TEST_F(Golden, HighlightIsAMaterial) {
  load(sceneWith(R"(
    {"id": "a", "name": "Left", "position": [-0.45, 0, 0],
     "mesh": {"primitive": "sphere", "radius": 0.4},
     "renderer": {"material": "bone"}},
    {"id": "b", "name": "Right", "position": [0.45, 0, 0],
     "mesh": {"primitive": "sphere", "radius": 0.4},
     "renderer": {"material": "bone"}})"));
  // Both spheres load with the same bone material, and one is changed afterwards. A renderer that
  // altered the shared material instead would tint the left sphere too.
  object("Right").renderer()->setMaterial(scene().material("highlight"));
  expectGolden(frame(), "highlight");
}

TEST_F(Golden, StrokeByImmediateDrawing) {
  load(sceneWith("", true));
  expectGolden(frame(), "immediate_stroke");
}

TEST_F(Golden, ClearColourChange) {
  load(sceneWith(""));
  // A frame with the old background comes first, so the new colour has to reach a camera that has
  // already rendered.
  frame();
  // Byte-like components clamp to 1 when drawn: opaque cyan.
  object("Camera").getComponent<Camera>()->backgroundColor = Color(0.0f, 150.0f, 255.0f, 255.0f);
  const Image8 image = frame();
  // (80, 60) is the middle of an empty view. The bound of 0.01 allows a channel to be off by 2
  // steps of 255, much tighter than the golden comparison's default of 24.
  EXPECT_LT(colorDistance(pixelAt(image, 80, 60), Color(0, 1, 1, 1)), 0.01f);
  expectGolden(image, "clear_colour");
}

TEST_F(Golden, CaptionsInSixLanguages) {
  const char* devanagari = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";
  if (!std::filesystem::exists(devanagari) || !std::filesystem::exists(FontCache::kFallbackFont))
    GTEST_SKIP() << "the Noto fonts are not installed (fonts-noto-core, fonts-noto-cjk)";
  screen(320, 240);
  const std::pair<const char*, const char*> captions[] = {
      {"X-ray", ""},   {"एक्सरे", devanagari}, {"X射线", ""},
      {"Rayos X", ""}, {"Radiographie", ""}, {"Röntgen", ""}};
  // There is no leading comma here because sceneWith puts one before the whole list; the captions
  // added below bring their own.
  std::string objects = R"({"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]})";
  for (int i = 0; i < 6; ++i) {
    // The rows are 38 high and 39 apart, which leaves a gap of 1. Caption 0 starts 4 below the top
    // and caption 5 at 199, ending at 237 of the 240 available. The stretched anchors with a width
    // of -20 and an offset of 10 leave a margin of 10 on both sides.
    objects += fmt::format(R"(,
      {{"id": "t{0}", "name": "Caption{0}", "parent": "canvas", "components": [
        {{"type": "RectTransform", "fields": {{"anchorMin": [0, 1], "anchorMax": [1, 1],
          "pivot": [0, 1], "sizeDelta": [-20, 38], "anchoredPosition": [10, {1}]}}}},
        {{"type": "Text", "fields": {{"text": "{2}", "font": "{3}", "fontSize": 26,
          "color": [1, 1, 1, 1], "alignment": "MiddleLeft"}}}}]}})",
                           i, -4 - 39 * i, captions[i].first, captions[i].second);
  }
  load(sceneWith(objects));
  // Glyph edges differ a little between FreeType builds: a looser bound than for meshes.
  expectGolden(frame(), "captions", {64, 1.0});
}

}  // namespace
}  // namespace anatome::test
