// The interface drawn over the view, read back pixel by pixel: sprites and tints, canvas
// group alpha, scroll views clipping their content, canvases in sort order, slider fill.
#include <fmt/format.h>

#include "platform/frame_capture.h"
#include "platform/selectable.h"
#include "render/render_fixture.h"

namespace anatome::test {
namespace {

class Interface : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // At 100 by 100, the pixel coordinates in these tests also read as percentages of the screen.
    screen(100, 100);
  }
  // A black background camera and `widgets` under a canvas with id "canvas".
  void show(const std::string& widgets) {
    // The template already has a comma before the last placeholder, so `widgets` must hold at
    // least one object, and several are separated by commas of their own. It goes in as an
    // argument, so its braces are left as they are.
    load(fmt::format(R"({{"objects": [
      {{"id": "cam", "name": "Camera", "components": [
        {{"type": "Camera", "fields": {{"backgroundColor": [0, 0, 0, 1]}}}}]}},
      {{"id": "canvas", "name": "Canvas", "components": [{{"type": "Canvas"}}]}},
      {}]}})",
                     widgets));
  }
  // A rectangle widget: pixel rectangle from the bottom-left corner of its parent.
  static std::string rect(float x, float y, float w, float h) {
    // With both anchors and the pivot at zero, the position is the offset of the lower left corner
    // and sizeDelta is the plain size. The result is inserted into other format strings as an
    // argument, so it already carries single braces.
    return fmt::format(R"({{"type": "RectTransform", "fields": {{"anchorMin": [0, 0],
      "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [{}, {}],
      "sizeDelta": [{}, {}]}}}})",
                       x, y, w, h);
  }
};

TEST_F(Interface, SpriteWithTint) {
  // Left half red, right half blue.
  Image8 sprite{4, 2, {}};
  // Two rows of four pixels, three bytes each. The rows are equal, so the picture tests the left
  // to right order alone.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      sprite.rgb.insert(sprite.rgb.end(), {uint8_t(x < 2 ? 255 : 0), 0, uint8_t(x < 2 ? 0 : 255)});
  // The Image component names its sprite by path, so the file has to exist before the scene is
  // loaded.
  const auto file = tempFolder("sprite") / "halves.png";
  std::string error;
  ASSERT_TRUE(writePng(sprite, file, error)) << error;
  show(fmt::format(R"({{"id": "i", "name": "Image", "parent": "canvas", "components": [{},
    {{"type": "Image", "fields": {{"sprite": "{}", "color": [1, 1, 1, 1]}}}}]}},
    {{"id": "t", "name": "Tinted", "parent": "canvas", "components": [{},
    {{"type": "Image", "fields": {{"color": [0, 2, 0, 0.5]}}}}]}})",
                   rect(0, 50, 100, 50), file.string(), rect(0, 0, 100, 50)));
  const Image8 image = frame();
  // Both samples lie far from the colour change at x = 50, where stretching four pixels over 100
  // could blend red and blue.
  EXPECT_LT(colorDistance(pixelAt(image, 10, 75), Color(1, 0, 0, 1)), 0.02f);
  EXPECT_LT(colorDistance(pixelAt(image, 90, 75), Color(0, 0, 1, 1)), 0.02f);
  // Green clamps to 1, at half alpha over black.
  EXPECT_LT(colorDistance(pixelAt(image, 50, 25), Color(0, 0.5f, 0, 1)), 0.02f);
}

TEST_F(Interface, GroupAlphaAndScrollClipping) {
  // Content offsets count from the scroll view's corner: -20 from 50 with a size of 80 covers 30
  // to 110 on both axes, while the view itself covers 50 to 90. That leaves red content on all
  // sides to be cut off.
  show(fmt::format(R"(
    {{"id": "group", "name": "Group", "parent": "canvas", "components": [{},
      {{"type": "CanvasGroup", "fields": {{"alpha": 0.5}}}},
      {{"type": "Image", "fields": {{"color": [1, 1, 1, 1]}}}}]}},
    {{"id": "scroll", "name": "Scroll", "parent": "canvas", "components": [{},
      {{"type": "ScrollView", "fields": {{"content": "content"}}}}]}},
    {{"id": "content", "name": "Content", "parent": "scroll", "components": [{},
      {{"type": "Image", "fields": {{"color": [1, 0, 0, 1]}}}}]}})",
                   rect(0, 0, 40, 40), rect(50, 50, 40, 40), rect(-20, -20, 80, 80)));
  const Image8 image = frame();
  // White at a group alpha of 0.5 over the black background gives middle grey.
  EXPECT_LT(colorDistance(pixelAt(image, 20, 20), Color(0.5f, 0.5f, 0.5f, 1)), 0.02f);
  EXPECT_LT(colorDistance(pixelAt(image, 70, 70), Color(1, 0, 0, 1)), 0.02f);
  // The content reaches past the viewport; what lies outside is not drawn.
  EXPECT_LT(colorDistance(pixelAt(image, 45, 70), Color(0, 0, 0, 1)), 0.02f);
  // Like (45, 70) to the left, (70, 95) lies inside the content but above the view's edge at 90,
  // so both directions of clipping are covered.
  EXPECT_LT(colorDistance(pixelAt(image, 70, 95), Color(0, 0, 0, 1)), 0.02f);
}

TEST_F(Interface, RootCanvasesDrawInSortOrder) {
  // The canvas with the higher sortOrder comes first in the scene, so drawing in scene order would
  // leave red on top. Both images fill the screen, and one pixel is enough to tell.
  load(fmt::format(R"({{"objects": [
    {{"id": "top", "name": "Top", "components": [
      {{"type": "Canvas", "fields": {{"sortOrder": 2}}}}]}},
    {{"id": "a", "name": "A", "parent": "top", "components": [{},
      {{"type": "Image", "fields": {{"color": [0, 0, 1, 1]}}}}]}},
    {{"id": "bottom", "name": "Bottom", "components": [
      {{"type": "Canvas", "fields": {{"sortOrder": 1}}}}]}},
    {{"id": "b", "name": "B", "parent": "bottom", "components": [{},
      {{"type": "Image", "fields": {{"color": [1, 0, 0, 1]}}}}]}}]}})",
                   rect(0, 0, 100, 100), rect(0, 0, 100, 100)));
  EXPECT_LT(colorDistance(pixelAt(frame(), 50, 50), Color(0, 0, 1, 1)), 0.02f);
}

TEST_F(Interface, SliderFillFollowsItsValue) {
  show(fmt::format(R"({{"id": "s", "name": "Slider", "parent": "canvas", "components": [{},
    {{"type": "Slider"}}]}})",
                   rect(0, 40, 100, 20)));
  // The slider is drawn once at its initial value, so the test shows that a later setValue reaches
  // the picture.
  frame();
  auto* slider = object("Slider").getComponent<Slider>();
  slider->setValue(0.7f);
  const Image8 image = frame();
  // At 0.7, x = 40 falls well inside the fill and x = 95 well past it; y = 50 is the middle of a
  // bar that spans 40 to 60.
  const Color filled = pixelAt(image, 40, 50), empty = pixelAt(image, 95, 50);
  // The fill is told by strong blue with little red, and the light track by its strong red, which
  // leaves room for changes of shade.
  EXPECT_GT(filled.b, 0.7f);
  EXPECT_LT(filled.r, 0.4f);
  EXPECT_GT(empty.r, 0.6f) << "the track, light grey";
}

}  // namespace
}  // namespace anatome::test
