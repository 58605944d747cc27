/*
 * Tests text layout, anchored rectangles, raycasts and the widgets' reaction to input. The layout
 * and UTF-8 tests call the functions directly, while the rest build a small scene as JSON text,
 * load it through the Ui fixture and run a frame so that the widgets initialise. Input is then
 * queued on the runtime's Input and takes effect when the next frame runs, after which the tests
 * look at widget state or at what the bindings delivered to the Receiver. Expected positions are
 * in screen pixels with the origin at the bottom left.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>

#include "platform/canvas.h"
#include "platform/event_system.h"
#include "platform/font.h"
#include "platform/graphic.h"
#include "platform/input_field.h"
#include "platform/rect_transform.h"
#include "platform/scroll_view.h"
#include "platform/selectable.h"
#include "platform/text.h"
#include "platform/text_layout.h"
#include "platform/ui_components.h"
#include "support/fixture.h"

namespace anatome::test {
namespace {

// Records what the widgets' bindings deliver.
class Receiver : public Component {
 public:
  // Scenes refer to the class by this name, both as a component's "type" and as the "component" of
  // a binding.
  static constexpr const char* kTypeName = "Receiver";
  int clicks = 0;
  // Kept in order of arrival, so a test sees superfluous events as well as wrong values.
  std::vector<float> values;
  std::vector<std::string> texts;
  std::vector<std::string> ended;

  static void describeOps(Ops<Receiver>& ops) {
    // The first argument is the name a binding gives as its "op"; it need not match the method, as
    // "ended" shows.
    ops.add("clicked", &Receiver::clicked);
    ops.add("value", &Receiver::value);
    ops.add("text", &Receiver::text);
    ops.add("ended", &Receiver::end);
  }
  void clicked() { ++clicks; }
  void value(float v) { values.push_back(v); }
  void text(std::string t) { texts.push_back(std::move(t)); }
  void end(std::string t) { ended.push_back(std::move(t)); }
};

// A component that takes drags beside the widget on its object.
class DragRecorder : public Component, public DragHandler {
 public:
  static constexpr const char* kTypeName = "DragRecorder";
  std::vector<std::string> events;
  void beginDrag(const PointerEventData&) override { events.push_back("begin"); }
  void drag(const PointerEventData&) override { events.push_back("drag"); }
  void endDrag(const PointerEventData&) override { events.push_back("end"); }
};

// A rectangle anchored at the bottom left of its parent: `x`, `y` and the size in canvas
// units, which are pixels at scale 1.
std::string rectAt(float x, float y, float w, float h) {
  // Anchors and pivot all at zero make the rectangle run from (x, y) to (x + w, y + h) inside its
  // parent: rectAt(100, 200, 400, 300) on the canvas covers (100, 200) to (500, 500). Doubled
  // braces are fmt's way of writing a single one.
  return fmt::format(R"({{"type": "RectTransform", "fields": {{"anchorMin": [0, 0],
    "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [{}, {}], "sizeDelta": [{}, {}]}}}})",
                     x, y, w, h);
}

// The id serves as the name too. `components` is a comma-separated list of JSON objects without
// the brackets, and `extra` must begin with its own comma. An empty parent leaves the key out,
// which makes the object a root.
std::string element(const std::string& id, const std::string& parent, const std::string& components,
                    const std::string& extra = "") {
  const std::string parentKey = parent.empty() ? "" : fmt::format(R"(, "parent": "{}")", parent);
  return fmt::format(R"({{"id": "{0}", "name": "{0}"{1}, "components": [{2}]{3}}})", id, parentKey,
                     components, extra);
}

std::string sceneOf(std::initializer_list<std::string> objects) {
  std::string out = R"({"objects": [)";
  const char* sep = "";
  for (const std::string& o : objects) {
    out += sep + o;
    sep = ",\n";
  }
  return out + "]}";
}

std::string canvas(const std::string& id = "canvas", const std::string& fields = "{}") {
  return element(id, "", fmt::format(R"({{"type": "Canvas", "fields": {}}})", fields));
}

// Meant for the `extra` argument of element(), hence the leading comma. The target is fixed, so
// the scene must also contain kReceiver.
std::string binding(const std::string& event, const std::string& op, bool passValue = false) {
  return fmt::format(R"(, "bindings": [{{"event": "{}", "target": "receiver",
    "component": "Receiver", "op": "{}", "passValue": {}}}])",
                     event, op, passValue);
}

const std::string kReceiver = element("receiver", "", R"({"type": "Receiver"})");

class Ui : public RuntimeFixture {
 protected:
  Ui() {
    // The types have to be known before a scene that names them is loaded.
    registerUiComponents(runtime.types());
    runtime.types().add<Receiver>();
    runtime.types().add<DragRecorder>();
  }

  EventSystem& events() { return runtime.eventSystem(); }
  // Looked up anew on each call, because start() replaces the scene. The scene must contain
  // kReceiver, as the result is not checked.
  Receiver& receiver() { return *object("receiver").getComponent<Receiver>(); }
  template <class T>
  T& widget(const std::string& id) {
    // A wrong id or type in a test ends in an exception that names it, which gtest reports as a
    // failure of that test alone.
    T* c = object(id).getComponent<T>();
    if (c == nullptr) throw std::runtime_error(id + " has no " + T::kTypeName);
    return *c;
  }
  // Loads the scene and runs its first frame, which initialises the widgets.
  void start(const std::string& json) {
    load(json);
    frames(1);
  }
  // One event and one frame, so successive calls are seen as successive frames and not merged into
  // one.
  void touch(TouchPhase phase, Vec2 at, int finger = 0) {
    runtime.input().touchEvent(phase, finger, at);
    frames(1);
  }
  // A press at `from`, moves in `steps` equal steps to `to`, a release there.
  void swipe(Vec2 from, Vec2 to, int steps = 1) {
    touch(TouchPhase::Began, from);
    // Ten steps from y 350 to 550 move 20 pixels each. With `steps` 0 the loop does not run and
    // the swipe is a plain tap.
    for (int i = 1; i <= steps; ++i) touch(TouchPhase::Moved, glm::mix(from, to, float(i) / steps));
    touch(TouchPhase::Ended, to);
  }
  size_t logCount(const std::string& fragment) const {
    // The cast is there only to reach log(); nothing is changed through it.
    const auto& lines = const_cast<Runtime&>(runtime).log().lines();
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(fragment) != std::string::npos;
    });
  }
};

// Text layout.

std::vector<std::string> lineTexts(const std::string& text, const TextLayout& layout) {
  std::vector<std::string> out;
  // A line is a range of byte offsets into the text with `end` exclusive. Hanging spaces and
  // newline characters lie outside it.
  for (const TextLine& l : layout.lines) out.push_back(text.substr(l.begin, l.end - l.begin));
  return out;
}

class Layout : public ::testing::Test {
 protected:
  // A limit of zero turns wrapping off, so this is the width of the text on one line.
  float widthOf(const std::string& s) { return layoutText(s, font, 0.0f).width(); }
  FontCache fonts;
  // Must come after `fonts`, since members are initialised in order of declaration. The empty path
  // asks for the default face.
  Font& font = fonts.get({}, 20.0f);
};

TEST_F(Layout, BreaksLinesGreedilyAtSpacesNewlinesAndOverlongWords) {
  struct Case {
    const char* name;
    std::string text;
    std::string widest;  // the line width allowed is this text's width; empty: no wrapping
    std::vector<std::string> lines;
  };
  // Limits are given as sample texts, not numbers, so the cases hold whatever the glyph widths
  // are. "mm", for instance, has room for "aa" or "bb" but not for "aa bb".
  const Case cases[] = {
      {"empty text has no lines", "", "", {}},
      {"no wrapping keeps one line", "alpha beta gamma", "", {"alpha beta gamma"}},
      {"wraps after the last word that fits",
       "alpha beta gamma",
       "alpha beta",
       {"alpha beta", "gamma"}},
      {"spaces hang past the edge", "alpha    beta", "alpha", {"alpha", "beta"}},
      {"every newline form ends a line",
       "one\ntwo\r\nthree\rfour",
       "",
       {"one", "two", "three", "four"}},
      {"a final newline makes an empty line", "one\n", "", {"one", ""}},
      {"newlines and wrapping together", "aa bb\ncc dd", "mm", {"aa", "bb", "cc", "dd"}},
      {"an overlong word breaks between characters", "aaaaaaaaaa", "aaaa", {"aaaa", "aaaa", "aa"}},
      {"a word carried over may still break", "hi aaaaaaaa", "aaaa", {"hi", "aaaa", "aaaa"}},
      {"CJK breaks between characters", "中文字符测试", "中文字", {"中文字", "符测试"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The small allowance keeps a line exactly as wide as the sample from being wrapped by a
    // rounding error.
    const float limit = c.widest.empty() ? 0.0f : widthOf(c.widest) + 0.01f;
    const TextLayout layout = layoutText(c.text, font, limit);
    EXPECT_EQ(lineTexts(c.text, layout), c.lines);
    // Hanging spaces are not part of a line's width, so the bound holds even where they run past
    // the edge.
    if (limit > 0.0f) {
      for (const TextLine& l : layout.lines) EXPECT_LE(l.width, limit);
    }
  }
}

TEST_F(Layout, LineWidthsLeaveOutHangingSpacesAndHeightCountsLines) {
  const TextLayout layout = layoutText("alpha   \nbeta", font, 0.0f);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_FLOAT_EQ(layout.lines[0].width, widthOf("alpha"));
  EXPECT_FLOAT_EQ(layout.lineHeight, font.lineHeight());
  EXPECT_FLOAT_EQ(layout.height(), 2.0f * font.lineHeight());
  // The last argument multiplies the line height: two lines at 1.5 make three.
  EXPECT_FLOAT_EQ(layoutText("a\nb", font, 0.0f, 1.5f).height(), 3.0f * font.lineHeight());
}

TEST_F(Layout, ScalesExactlyWithTheFontSize) {
  Font& twice = fonts.get({}, 40.0f);
  const std::string text = "The left ventricle pumps oxygenated blood.";
  EXPECT_NEAR(layoutText(text, twice, 0.0f).width(), 2.0f * widthOf(text), 1e-3f);
  EXPECT_FLOAT_EQ(twice.lineHeight(), 2.0f * font.lineHeight());
  EXPECT_GT(font.lineHeight(), 20.0f);  // the face's line gap is above one em
}

TEST_F(Layout, AppliesTheFaceKerning) {
  const std::filesystem::path kerned = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(kerned)) GTEST_SKIP() << "no font with a kerning table";
  Font& f = fonts.get(kerned, 20.0f);
  // Without kerning the width would equal the sum of the two advances; the half pixel rules out a
  // mere rounding difference.
  EXPECT_LT(layoutText("AV", f, 0.0f).width(), f.advance('A') + f.advance('V') - 0.5f);
}

TEST(Utf8, DecodesAndReplacesBadSequences) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
  };
  // A broken sequence becomes one U+FFFD as a whole, not one for each byte: the two bytes left of
  // a cut-off character give a single mark. The stray byte and the "a" after it are separate
  // literals because a hex escape would otherwise take the "a" as another digit.
  const Case cases[] = {
      {"ascii", "ab", U"ab"},
      {"two bytes", "\xC3\xA9", U"\u00E9"},
      {"three bytes", "\xE4\xB8\xAD", U"\u4E2D"},
      {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"stray continuation",
       "\x80"
       "a",
       U"\uFFFD"
       "a"},
      {"cut off at the end", "a\xE4\xB8", U"a\uFFFD"},
      {"overlong", "\xC0\xAF", U"\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
      {"beyond Unicode", "\xF4\x90\x80\x80", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char32_t> out;
    decodeUtf8(c.bytes, out);
    EXPECT_EQ(std::u32string(out.begin(), out.end()), c.expected);
    // Counting must agree with decoding for broken input too, replacement marks included.
    EXPECT_EQ(countCodePoints(c.bytes), c.expected.size());
  }
  std::string encoded;
  // One character for each encoded length, from one byte to four.
  for (char32_t cp : std::u32string(U"aé中😀")) appendUtf8(encoded, cp);
  EXPECT_EQ(encoded, "aé中😀");
}

// The Text widget.

TEST_F(Ui, PreferredHeightGrowsAndShrinksWithTheText) {
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(fmt::format("canvas scale {}", scale));
    start(sceneOf({canvas("canvas", fmt::format(R"({{"scaleFactor": {}}})", scale)),
                   element("label", "canvas", rectAt(0, 0, 240, 50) + R"(, {"type": "Text"})")}));
    Text& text = widget<Text>("label");
    // The font is asked for at the same size for both scales, so the checks also show that
    // preferred heights are in canvas units, not pixels.
    Font& font = events().fonts().get({}, 14.0f);
    text.text = "Heart";
    const float one = text.preferredHeight();
    EXPECT_FLOAT_EQ(one, font.lineHeight());
    text.text =
        "Heart: a muscular organ that pumps blood through the blood vessels of the "
        "circulatory system.";
    const float many = text.preferredHeight();
    EXPECT_GE(many, 3.0f * one);
    EXPECT_NEAR(many / one, std::round(many / one), 1e-4f);  // whole lines
    // The blank line in the middle counts, which makes three lines.
    text.text = "Heart\n\nValves";
    EXPECT_FLOAT_EQ(text.preferredHeight(), 3.0f * one);
    text.text = "Heart";
    EXPECT_FLOAT_EQ(text.preferredHeight(), one);
    text.text = "";
    EXPECT_FLOAT_EQ(text.preferredHeight(), 0.0f);
    // The rectangle is 240 wide. With wrapping off the height stays at one line and the preferred
    // width may exceed the rectangle.
    text.wrap = false;
    text.text = "A long line that does not wrap when wrapping is off, however wide it is";
    EXPECT_FLOAT_EQ(text.preferredHeight(), one);
    EXPECT_GT(text.preferredWidth(), 240.0f);
  }
}

TEST_F(Ui, AMissingFontIsLoggedOnceAndTheDefaultStandsIn) {
  const std::string missing = "/nonexistent/Missing.ttf";
  const std::string text = R"("text": "Pulmonary artery and the pulmonary veins")";
  // An empty `font` leaves the field out, so that label uses the default face and serves as the
  // yardstick for the other two.
  auto label = [&](const std::string& id, const std::string& font) {
    return element(
        id, "canvas",
        rectAt(0, 0, 120, 50) + fmt::format(R"(, {{"type": "Text", "fields": {{{}{}}}}})", text,
                                            font.empty() ? "" : R"(, "font": ")" + font + "\""));
  };
  start(sceneOf({canvas(), label("a", missing), label("b", missing), label("plain", "")}));
  const float a = widget<Text>("a").preferredHeight();
  const float b = widget<Text>("b").preferredHeight();
  // Two labels ask for the same file, yet there is one line for both.
  EXPECT_EQ(logCount(missing), 1u);
  EXPECT_TRUE(logHas("no such file"));
  // Text and width are the same in all three labels, so equal heights fit the default face having
  // been used.
  EXPECT_FLOAT_EQ(a, widget<Text>("plain").preferredHeight());
  EXPECT_FLOAT_EQ(b, a);
}

TEST_F(Ui, BadTextAndImageSettingsAreLoggedWithTheObject) {
  start(sceneOf(
      {canvas(),
       element("label", "canvas",
               R"({"type": "Text", "fields": {"alignment": "Centre", "font": "../up.ttf"}})"),
       element("picture", "canvas", R"({"type": "Image", "fields": {"sprite": "none.png"}})"),
       element("list", "canvas", R"({"type": "ScrollView"})")}));
  // Messages name the object by its path from the root, which is how an entry in the log is traced
  // back to the scene.
  EXPECT_TRUE(logHas("Text on \"canvas/label\": unknown alignment \"Centre\""));
  EXPECT_TRUE(logHas("font \"../up.ttf\" lies outside the scene's folder"));
  EXPECT_TRUE(logHas("Image on \"canvas/picture\": sprite"));
  EXPECT_TRUE(logHas("ScrollView on \"canvas/list\": no content set"));
  EXPECT_EQ(widget<Text>("label").align().x, 0.0f);  // upper left stands in
  EXPECT_THROW(widget<Text>("label").setAlignment("Sideways"), SceneError);
}

// A PNG as far as its header: signature and IHDR chunk.
void writePngHeader(const std::filesystem::path& file, uint32_t w, uint32_t h) {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  auto be32 = [&](uint32_t v) {
    // The most significant byte goes first, as PNG requires: 64 becomes 00 00 00 40.
    for (int s = 24; s >= 0; s -= 8) bytes += static_cast<char>((v >> s) & 0xFF);
  };
  // The length of the IHDR data: four bytes each for width and height and the five that follow
  // them.
  be32(13);
  bytes += "IHDR";
  be32(w);
  be32(h);
  // The explicit length is needed because the literal contains zero bytes, at which a plain
  // conversion would stop.
  bytes += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  be32(0);                                          // CRC, not checked for the size
  std::ofstream(file, std::ios::binary) << bytes;
}

TEST_F(Ui, ImageReadsTheSpriteSizeAndDrawColoursClamp) {
  load(sceneOf({canvas(), element("picture", "canvas",
                                  rectAt(0, 0, 10, 10) + R"(, {"type": "Image", "fields": {
                                   "sprite": "icon.png", "color": [0, 150, 255, 0.8]}})")}));
  // Written between loading and the first frame: the scene's folder is known only after load(),
  // and the picture must be there when the widgets initialise. This is why the test does not use
  // start().
  writePngHeader(scene().file().parent_path() / "icon.png", 64, 32);
  frames(1);
  Image& image = widget<Image>("picture");
  EXPECT_EQ(image.spriteSize(), Vec2(64, 32));
  image.setNativeSize();
  EXPECT_EQ(widget<RectTransform>("picture").sizeDelta, Vec2(64, 32));
  // Each component is clamped to 1 on its own, so 150 and 255 both become 1 while the alpha of 0.8
  // is kept.
  EXPECT_EQ(image.drawColor(), Color(0, 1, 1, 0.8f));
  CanvasGroup& group = object("canvas").addComponent<CanvasGroup>();
  group.alpha = 0.5f;
  // The group sits on the parent and its alpha multiplies the picture's own: 0.8 times 0.5.
  EXPECT_FLOAT_EQ(image.drawColor().a, 0.4f);
}

// Anchored rectangles, on the default 720 x 1280 screen.

void expectRect(const ScreenRect& got, const ScreenRect& expected) {
  EXPECT_NEAR(got.min.x, expected.min.x, 1e-3f);
  EXPECT_NEAR(got.min.y, expected.min.y, 1e-3f);
  EXPECT_NEAR(got.max.x, expected.max.x, 1e-3f);
  EXPECT_NEAR(got.max.y, expected.max.y, 1e-3f);
}

TEST_F(Ui, AnchoredRectanglesResolveInsideTheirParents) {
  struct Case {
    const char* name;
    std::string canvasFields;
    std::string rect;  // the fields of the element's RectTransform
    // In pixels, after scaling. At scale 2 the centre moves from x 360 to 380 and 100 x 50 becomes
    // 200 x 100. A reference width of 1440 on a 720 screen gives scale 0.5, so 200 x 100 shrinks
    // to 100 x 50.
    ScreenRect expected;
  };
  // Fields left out keep anchors and pivot at the centre: 200 x 100 around (360, 640) spans (260,
  // 590) to (460, 690). With stretched anchors sizeDelta is added to the parent's size: 720 - 20
  // leaves 700, or 10 on either side. In the corner case the pivot is the top right, so the offset
  // puts that corner at (715, 1275) and the size reaches back from there.
  const Case cases[] = {
      {"centred, fixed size", "{}", R"("sizeDelta": [200, 100])", {{260, 590}, {460, 690}}},
      {"stretched with margins",
       "{}",
       R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20])",
       {{10, 10}, {710, 1270}}},
      {"top right corner",
       "{}",
       R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-5, -5],
          "sizeDelta": [100, 50])",
       {{615, 1225}, {715, 1275}}},
      {"bottom strip",
       "{}",
       R"("anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 20],
          "sizeDelta": [0, 80])",
       {{0, 20}, {720, 100}}},
      {"scale factor 2",
       R"({"scaleFactor": 2})",
       R"("anchoredPosition": [10, 0], "sizeDelta": [100, 50])",
       {{280, 590}, {480, 690}}},
      {"reference resolution, match width",
       R"({"referenceResolution": [1440, 2560]})",
       R"("sizeDelta": [200, 100])",
       {{310, 615}, {410, 665}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(sceneOf(
        {canvas("canvas", c.canvasFields),
         element("e", "canvas", R"({"type": "RectTransform", "fields": {)" + c.rect + "}}")}));
    expectRect(widget<RectTransform>("e").rect(), c.expected);
  }
}

TEST_F(Ui, AWideScreenTakesTheWideAnchorsAndSizeAndKeepsThePosition) {
  // A bottom strip that becomes a 500-wide block on the right of a wide screen.
  start(sceneOf({canvas(), element("e", "canvas", R"({"type": "RectTransform", "fields": {
                   "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                   "anchoredPosition": [0, 10], "sizeDelta": [0, 300], "useWide": true,
                   "wideAnchorMin": [1, 0], "wideAnchorMax": [1, 0], "wideSizeDelta": [500, 300]}})")}));
  RectTransform& e = widget<RectTransform>("e");
  // On the upright screen the ordinary anchors apply: the full width of 720, and 300 high from y
  // 10.
  expectRect(e.rect(), {{0, 10}, {720, 310}});
  runtime.setScreenSize({1280, 720});
  // The wide anchors sit at the right edge, x 1280, and the pivot is there too, so the 500 extend
  // to the left. The offset of 10 is shared by both layouts. No frame runs in between, so the
  // rectangle must follow the screen size when asked.
  expectRect(e.rect(), {{780, 10}, {1280, 310}});
  e.anchoredPosition = {0, -100};  // an animation moving it still moves it
  expectRect(e.rect(), {{780, -100}, {1280, 200}});
  e.useWide = false;
  // The screen is still wide, but the ordinary anchors are back and stretch across all 1280.
  expectRect(e.rect(), {{0, -100}, {1280, 200}});
}

TEST_F(Ui, NestedRectanglesFollowTheirParentThroughPlainObjects) {
  start(sceneOf({canvas(), element("panel", "canvas", rectAt(100, 200, 400, 300)),
                 element("group", "panel", ""),
                 element("half", "group", R"({"type": "RectTransform", "fields": {
                   "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}})")}));
  // The plain "group" has no rectangle of its own, so "half" measures against the panel, x 100 to
  // 500, and takes its right half.
  expectRect(widget<RectTransform>("half").rect(), {{300, 200}, {500, 500}});
  widget<RectTransform>("panel").anchoredPosition = {0, 0};
  expectRect(widget<RectTransform>("half").rect(), {{200, 0}, {400, 300}});
}

// Raycasts and the pointer over the interface.

TEST_F(Ui, PointerOverTheInterfaceIsAnsweredPerFinger) {
  start(sceneOf(
      {canvas(), element("panel", "canvas", rectAt(0, 0, 360, 1280) + R"(, {"type": "Image"})")}));
  // The mouse and finger 3 start to the right of the panel, which ends at x 360, and finger 0
  // starts on it. The moves further down swap them over.
  runtime.input().mouseMoved({600, 600});
  runtime.input().touchEvent(TouchPhase::Began, 0, {100, 100});
  runtime.input().touchEvent(TouchPhase::Began, 3, {600, 100});
  frames(1);
  EXPECT_TRUE(events().isPointerOverUI(0));
  EXPECT_FALSE(events().isPointerOverUI(3));
  EXPECT_FALSE(events().isPointerOverUI(EventSystem::kMouse));
  EXPECT_FALSE(events().isPointerOverUI(7));  // no such finger
  EXPECT_EQ(events().hovered(0), &object("panel"));
  runtime.input().mouseMoved({100, 600});
  runtime.input().touchEvent(TouchPhase::Moved, 0, {500, 100});
  runtime.input().touchEvent(TouchPhase::Moved, 3, {200, 100});
  frames(1);
  EXPECT_FALSE(events().isPointerOverUI(0));
  EXPECT_TRUE(events().isPointerOverUI(3));
  EXPECT_TRUE(events().isPointerOverUI());
  runtime.input().touchEvent(TouchPhase::Ended, 3, {200, 100});
  // The second frame gives the ended touch time to disappear from the input.
  frames(2);
  EXPECT_FALSE(events().isPointerOverUI(3));  // lifted
}

// Everything overlaps at (150, 150): canvas "low" holds back (with a child kid) and front;
// canvas "high" holds top.
std::string layeredScene() {
  // The kid's rectangle is relative to its parent, which starts at the origin, so it covers 100 to
  // 200 both ways on the screen.
  return sceneOf({canvas("low"), canvas("high", R"({"sortOrder": 1})"),
                  element("back", "low", rectAt(0, 0, 300, 300) + R"(, {"type": "Image"})"),
                  element("kid", "back", rectAt(100, 100, 100, 100) + R"(, {"type": "Image"})"),
                  element("front", "low", rectAt(50, 50, 300, 300) + R"(, {"type": "Button"})"),
                  element("top", "high", rectAt(120, 120, 60, 60) + R"(, {"type": "Text"})")});
}

TEST_F(Ui, TheTopmostElementWinsAndHiddenOrNonBlockingOnesAreSkipped) {
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> hits;  // topmost first
  };
  // The changes are functions, not values, because the objects they alter exist only once the
  // case's scene has been started. "kid" comes below "front" although it is deeper in the tree:
  // the whole subtree of "back" is drawn before the next sibling.
  const Case cases[] = {
      {"sort order, then later siblings, then children over parents",
       [] {},
       {"top", "front", "kid", "back"}},
      {"a lower sort order goes under",
       [this] { widget<Canvas>("high").sortOrder = -1; },
       {"front", "kid", "back", "top"}},
      {"inactive objects and their children are skipped",
       [this] { object("back").setActive(false); },
       {"top", "front"}},
      {"a graphic that is no raycast target is skipped",
       [this] { widget<Text>("top").raycastTarget = false; },
       {"front", "kid", "back"}},
      {"a disabled widget is skipped",
       [this] { widget<Button>("front").setEnabled(false); },
       {"top", "kid", "back"}},
      {"a disabled canvas is skipped",
       [this] { widget<Canvas>("high").setEnabled(false); },
       {"front", "kid", "back"}},
      {"a group that does not block hides its subtree",
       [this] { object("back").addComponent<CanvasGroup>().blocksRaycasts = false; },
       {"top", "front"}},
      {"a group that only turns off interaction still blocks",
       [this] { object("back").addComponent<CanvasGroup>().interactable = false; },
       {"top", "front", "kid", "back"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, so that no change carries over into the next.
    start(layeredScene());
    c.change();
    std::vector<std::string> ids;
    for (GameObject* o : events().raycastAll({150, 150})) ids.push_back(o->id());
    EXPECT_EQ(ids, c.hits);
  }
}

TEST_F(Ui, AScrollViewClipsWhatLiesOutsideItsViewport) {
  start(sceneOf({canvas(),
                 element("list", "canvas",
                         rectAt(0, 400, 200, 200) +
                             R"(, {"type": "ScrollView", "fields": {"content": "items"}})"),
                 element("items", "list", rectAt(0, -400, 200, 600)),
                 element("row", "items", rectAt(0, 50, 200, 50) + R"(, {"type": "Button"})")}));
  // The content starts scrolled to its top; the row lies on screen below the viewport.
  expectRect(widget<RectTransform>("row").rect(), {{0, 50}, {200, 100}});
  // The row is 50 to 100 high on the screen and the viewport begins at 400, so a point on the row
  // must hit nothing.
  EXPECT_EQ(events().raycast({100, 75}), nullptr);
  // Zero is the bottom of the content. With 600 of content in a viewport of 200 it moves up by
  // 400, which takes the row to 450 to 500.
  widget<ScrollView>("list").setNormalizedPosition(0, 0);
  EXPECT_EQ(events().raycast({100, 475}), &object("row"));
}

// Controls.

TEST_F(Ui, SliderValuesStayInRangeAndWhole) {
  struct Case {
    float min, max;
    bool whole;
    float set, expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A range may run backwards, as in [10, 0]. Halves round away from zero, so -2.5 becomes -3.
  // Between 0.5 and 0.7 there is no whole number, so the value stays as it is, and a NaN ends up
  // as the 0 of the range's start.
  const Case cases[] = {
      {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 2, 1},      {0, 1, false, -1, 0},
      {0, 10, true, 3.4f, 3},      {0, 10, true, 3.6f, 4},   {0, 10, true, 11, 10},
      {10, 0, false, 4, 4},        {-5, 5, true, -2.5f, -3}, {0.5f, 0.7f, true, 0.6f, 0.6f},
      {0, 1, false, nan, 0},
  };
  start(sceneOf(
      {canvas(), kReceiver,
       element("s", "canvas", R"({"type": "Slider"})", binding("valueChanged", "value", true))}));
  Slider& slider = widget<Slider>("s");
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("[{}, {}] whole {} set {}", c.min, c.max, c.whole, c.set));
    slider.minValue = c.min;
    slider.maxValue = c.max;
    slider.wholeNumbers = c.whole;
    // Puts the slider back into the new range first, so a case does not start from the result of
    // the one before.
    slider.setValueWithoutNotify(c.min);
    slider.setValue(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.expected);
  }
  // The cases above have gone through the binding as well; only what follows is to be counted.
  receiver().values.clear();
  // The value is 0 after the last case and lies in the new range, so this causes no event.
  slider.setRange(0, 10);
  slider.setValue(5);
  slider.setValue(5);
  EXPECT_EQ(receiver().values, std::vector<float>({5}));  // no event without a change
}

TEST_F(Ui, ASliderLoadedOutOfRangeIsClamped) {
  start(sceneOf({canvas(), element("s", "canvas", R"({"type": "Slider", "fields": {
    "minValue": 1, "maxValue": 5, "wholeNumbers": true, "value": 7.5}})")}));
  EXPECT_FLOAT_EQ(widget<Slider>("s").value(), 5.0f);
}

TEST_F(Ui, PressingAndDraggingASliderFollowsThePointer) {
  start(sceneOf(
      {canvas(), kReceiver,
       element("s", "canvas",
               rectAt(100, 100, 200, 40) + R"(, {"type": "Slider", "fields": {"maxValue": 100}})",
               binding("valueChanged", "value", true))}));
  touch(TouchPhase::Began, {150, 120});
  // The slider runs from x 100 to 300, so 150 is a quarter of the way, 25 of 100.
  EXPECT_FLOAT_EQ(widget<Slider>("s").value(), 25.0f);
  touch(TouchPhase::Moved, {152, 120});  // below the drag threshold: sliders follow at once
  touch(TouchPhase::Moved, {250, 500});  // off the slider: still its drag
  touch(TouchPhase::Moved, {900, 120});
  touch(TouchPhase::Ended, {900, 120});
  // Only x counts: 152 gives 26 and 250 gives 75 in spite of the height, and 900 is clamped to
  // 100. The release at the same spot adds no event.
  EXPECT_EQ(receiver().values, std::vector<float>({25, 26, 75, 100}));
}

// The label covers x 150 to 250 and y 125 to 175 within the button, and has no click binding of
// its own. The parameter is appended to the canvas's component list and must start with a comma.
std::string buttonScene(const std::string& extraCanvasComponents = "") {
  return sceneOf(
      {element("canvas", "", R"({"type": "Canvas"})" + extraCanvasComponents), kReceiver,
       element("button", "canvas", rectAt(100, 100, 200, 100) + R"(, {"type": "Button"})",
               binding("click", "clicked")),
       element("label", "button", rectAt(50, 25, 100, 50) + R"(, {"type": "Text"})")});
}

TEST_F(Ui, AClickFiresTheBindingsAndADragDoesNot) {
  struct Case {
    const char* name;
    std::vector<std::pair<TouchPhase, Vec2>> steps;
    int clicks;
  };
  using P = TouchPhase;
  // The wobble ends about 7 pixels from the press and still counts as a tap, while 30 pixels make
  // a drag, even when the finger comes back to where it began. The press at x 145 hits the button
  // and the release at 152 hits the label; both belong to the same button, so it clicks.
  const Case cases[] = {
      {"tap", {{P::Began, {120, 150}}, {P::Ended, {120, 150}}}, 1},
      {"tap on the label inside the button", {{P::Began, {200, 150}}, {P::Ended, {200, 150}}}, 1},
      {"press on the button, release on its label",
       {{P::Began, {145, 150}}, {P::Ended, {152, 150}}},
       1},
      {"a wobble under the threshold",
       {{P::Began, {120, 150}}, {P::Moved, {126, 154}}, {P::Ended, {126, 154}}},
       1},
      {"a drag within the button",
       {{P::Began, {120, 150}}, {P::Moved, {150, 150}}, {P::Ended, {120, 150}}},
       0},
      {"released elsewhere", {{P::Began, {120, 150}}, {P::Ended, {500, 500}}}, 0},
      {"pressed elsewhere", {{P::Began, {500, 500}}, {P::Ended, {120, 150}}}, 0},
      {"cancelled", {{P::Began, {120, 150}}, {P::Canceled, {120, 150}}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(buttonScene());
    for (const auto& [phase, at] : c.steps) touch(phase, at);
    EXPECT_EQ(receiver().clicks, c.clicks);
  }
}

TEST_F(Ui, MouseClicksCountUnlessTouchesStandInForTheMouse) {
  start(buttonScene());
  Input& in = runtime.input();
  in.mouseMoved({150, 150});
  in.mouseButton(0, true);
  // Both changes are queued before any frame has run, and neither may be lost.
  in.mouseButton(0, false);  // down and up within one frame
  frames(1);
  EXPECT_EQ(receiver().clicks, 1);
  in.setMouseToTouch(true);  // the emulated finger 0 clicks, the mouse itself does not
  in.mouseButton(0, true);
  frames(1);
  in.mouseButton(0, false);
  frames(2);
  // One more than before: if finger and mouse both clicked, this would be three.
  EXPECT_EQ(receiver().clicks, 2);
}

TEST_F(Ui, ANonInteractableButtonDoesNotClickButStillBlocks) {
  start(buttonScene(R"(, {"type": "CanvasGroup", "fields": {"interactable": false}})"));
  swipe({120, 150}, {120, 150}, 0);
  EXPECT_EQ(receiver().clicks, 0);
  // The button goes on catching the pointer, so a press on it does not fall through to what lies
  // behind.
  EXPECT_EQ(events().raycast({120, 150}), &object("button"));
}

TEST_F(Ui, APressOutlivingItsObjectOrSceneEndsQuietly) {
  start(buttonScene());
  touch(TouchPhase::Began, {120, 150});
  scene().destroy(object("button"));
  frames(1);
  // The button was destroyed while it was pressed, so the release has no target left. The receiver
  // is a separate object and can still be asked.
  touch(TouchPhase::Ended, {120, 150});
  EXPECT_EQ(receiver().clicks, 0);
  touch(TouchPhase::Began, {120, 150});
  start(buttonScene());  // the press began in the scene before
  touch(TouchPhase::Ended, {120, 150});
  // The new scene has a button at the same place, and a release alone must not click it.
  EXPECT_EQ(receiver().clicks, 0);
}

// The viewport is 300 high and the content 900, which leaves 600 to scroll. The content hangs from
// the viewport's top, so at the start the row fills the upper 100 of the list, y 300 to 400 on the
// screen.
std::string scrollScene(bool inertia) {
  return sceneOf(
      {canvas(), kReceiver,
       element("list", "canvas",
               rectAt(100, 100, 300, 300) + fmt::format(R"(, {{"type": "ScrollView", "fields": {{
                               "content": "items", "inertia": {}}}}}, {{"type": "DragRecorder"}})",
                                                        inertia)),
       element("items", "list", R"({"type": "RectTransform", "fields": {
                    "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                    "sizeDelta": [300, 900]}})"),
       element("row", "items", rectAt(0, 800, 300, 100) + R"(, {"type": "Button"})",
               binding("click", "clicked"))});
}

TEST_F(Ui, ScrollViewDragsReachTheComponentsOnItsObject) {
  // Without inertia the content rests where the finger leaves it, which allows exact positions
  // below.
  start(scrollScene(false));
  ScrollView& list = widget<ScrollView>("list");
  RectTransform& items = widget<RectTransform>("items");
  EXPECT_EQ(list.normalizedPosition, Vec2(0, 1));
  const Vec2 top = items.anchoredPosition;
  // Starting on a row: the drag scrolls and the row does not click.
  swipe({250, 350}, {250, 550}, 10);
  const std::vector<std::string>& got = object("list").getComponent<DragRecorder>()->events;
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), "begin");
  EXPECT_EQ(got.back(), "end");
  // One drag a step, from the step that passed the threshold (the first) on.
  EXPECT_EQ(std::count(got.begin(), got.end(), "drag"), 10);
  EXPECT_EQ(receiver().clicks, 0);
  EXPECT_NEAR(items.anchoredPosition.y - top.y, 180.0f, 1e-3f);  // 200 less the first step
  // The position runs from 1 at the top to 0 at the bottom: 180 of 600 is 0.3, which leaves 0.7.
  EXPECT_NEAR(list.normalizedPosition.y, 1.0f - 180.0f / 600.0f, 1e-4f);
  EXPECT_EQ(items.anchoredPosition.x, top.x);  // the content fits across: no sideways move
}

TEST_F(Ui, ScrollViewsStayClampedAndCoastAfterAFling) {
  start(scrollScene(true));
  ScrollView& list = widget<ScrollView>("list");
  RectTransform& items = widget<RectTransform>("items");
  const Vec2 top = items.anchoredPosition;
  swipe({250, 350}, {250, 150}, 4);  // down, at the top already
  EXPECT_EQ(items.anchoredPosition, top);
  // Pulling against the end must not build up speed, or the content would shoot off later.
  EXPECT_EQ(list.velocity, Vec2(0.0f));
  swipe({250, 150}, {250, 350}, 4);
  // Taken at the release, so any further movement below comes from coasting alone.
  const float released = items.anchoredPosition.y;
  EXPECT_GT(list.velocity.y, 0.0f);
  frames(10);
  EXPECT_GT(items.anchoredPosition.y, released);  // coasting
  frames(600);
  // Exactly zero, not just small: the coasting has to come to a full stop.
  EXPECT_EQ(list.velocity, Vec2(0.0f));
  list.setNormalizedPosition(0, 0);
  swipe({250, 150}, {250, 390}, 4);  // past the bottom
  // The range is the content's 900 less the viewport's 300.
  EXPECT_NEAR(items.anchoredPosition.y - top.y, 600.0f, 1e-3f);
  EXPECT_FLOAT_EQ(list.normalizedPosition.y, 0.0f);
}

TEST_F(Ui, TheWheelScrollsTheScrollViewUnderThePointerAndPinchesElsewhere) {
  start(scrollScene(true));
  RectTransform& items = widget<RectTransform>("items");
  const Vec2 top = items.anchoredPosition;
  Input& in = runtime.input();
  // In this mode the wheel is turned into a two-finger pinch, so the touch count shows whether the
  // list or the view received it.
  in.setMouseToTouch(true);
  in.mouseMoved({250, 350});
  frames(1);
  in.mouseWheel(-2);  // towards the user: what lies below comes up
  frames(1);
  EXPECT_NEAR(items.anchoredPosition.y - top.y, 2 * ScrollView::kWheelStep, 1e-3f);
  EXPECT_EQ(in.touchCount(), 0) << "no pinch over the list";
  // Five notches up against two down would go beyond the top.
  in.mouseWheel(5);  // back past the top: clamped there
  frames(2);
  EXPECT_EQ(items.anchoredPosition, top);
  EXPECT_EQ(in.touchCount(), 0);
  // Outside the list the wheel still pinches the view.
  in.mouseMoved({50, 50});
  frames(1);
  in.mouseWheel(1);
  frames(1);
  EXPECT_EQ(in.touchCount(), 2);
}

// The label lies apart from the field, so a press at (100, 25) can only meet the field. Both
// events are bound with passValue, so the receiver gets the text along with them.
std::string fieldScene(const std::string& fields = "{}") {
  return sceneOf({canvas(), kReceiver,
                  element("search", "canvas",
                          rectAt(0, 0, 300, 50) +
                              fmt::format(R"(, {{"type": "InputField", "fields": {}}})", fields),
                          R"(, "bindings": [
                           {"event": "valueChanged", "target": "receiver", "component": "Receiver",
                            "op": "text", "passValue": true},
                           {"event": "endEdit", "target": "receiver", "component": "Receiver",
                            "op": "ended", "passValue": true}])"),
                  element("label", "canvas", rectAt(400, 0, 100, 50) + R"(, {"type": "Text"})")});
}

TEST_F(Ui, TypingIntoTheFocusedFieldFiresValueChanged) {
  start(fieldScene(R"({"textComponent": "label"})"));
  Input& in = runtime.input();
  in.textEvent("lung");
  frames(1);
  EXPECT_TRUE(receiver().texts.empty());  // nothing has the focus yet
  swipe({100, 25}, {100, 25}, 0);
  EXPECT_TRUE(widget<InputField>("search").focused());
  in.textEvent("hé");
  frames(1);
  // Backspace removes a whole character: the "é" takes two bytes in UTF-8, and what is left is
  // "h".
  in.keyEvent(EventSystem::kBackspaceKey, true);
  frames(1);
  in.keyEvent(EventSystem::kBackspaceKey, false);
  in.textEvent("x");
  // Queued in the same frame as the "x", which must be entered before the return ends the edit;
  // hence "hx" in both lists.
  in.keyEvent(EventSystem::kReturnKey, true);
  frames(1);
  // "lung" was typed without a focus and is gone, not kept for later. The two characters of "hé"
  // arrive as two changes.
  EXPECT_EQ(receiver().texts, std::vector<std::string>({"h", "hé", "h", "hx"}));
  EXPECT_EQ(receiver().ended, std::vector<std::string>({"hx"}));
  // The field copies its text into the Text named by textComponent.
  EXPECT_EQ(widget<Text>("label").text, "hx");
  EXPECT_EQ(events().focused(), nullptr);
}

TEST_F(Ui, FieldsLoseTheFocusToAPressElsewhereAndKeepTheirLimit) {
  start(fieldScene(R"({"characterLimit": 3})"));
  InputField& field = widget<InputField>("search");
  swipe({100, 25}, {100, 25}, 0);
  events().typeText("abcdef");
  // What goes beyond the limit of three is dropped, and the beginning is kept.
  EXPECT_EQ(field.text(), "abc");
  swipe({500, 500}, {500, 500}, 0);
  EXPECT_FALSE(field.focused());
  // Losing the focus ends the edit just as the return key does.
  EXPECT_EQ(receiver().ended, std::vector<std::string>({"abc"}));
  // Scripts type through the field's operation, which takes the focus.
  field.setTextWithoutNotify("");
  // The \b acts as a backspace: "ab" loses its "b" and then gains the "c".
  Value args[] = {Value("ab\bc")};
  invokeOperation(field, "typeText", args);
  EXPECT_EQ(field.text(), "ac");
  EXPECT_TRUE(field.focused());
}

}  // namespace
}  // namespace anatome::test
