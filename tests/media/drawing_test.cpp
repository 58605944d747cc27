// Drawing mode: the stroke geometry vertex by vertex (dots, bands, sizes), strokes from the
// pointer, entering and leaving drawing mode, the keyboard shortcuts, the colour buttons,
// the drawing panel's toggle button, and a short stroke through the real renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "camera/smooth_orbit_cam.h"
#include "media/drawing_fixture.h"
#include "media/line.h"
#include "platform/graphic.h"
#include "platform/mesh.h"
#include "shell/side_menu.h"

namespace anatome::test {
namespace {

// In pixels. Positions reach the hundreds and dot and band vertices go through sines, cosines and
// square roots in float, so exact comparison would fail on rounding alone.
constexpr float kTolerance = 1e-3f;

// Every vertex position of a batch, in order.
std::vector<Vec2> positions(const ImmediateBatch& batch) {
  // Reads the position as submitted and drops z; the clip coordinates of a vertex are checked
  // separately where they matter.
  std::vector<Vec2> out;
  for (const ImmediateVertex& v : batch.vertices) out.emplace_back(v.position.x, v.position.y);
  return out;
}

void expectNear(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected) {
  // A fatal assertion inside a void helper returns from the helper only. That keeps the loop below
  // from indexing past the shorter list, but the calling test carries on.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, kTolerance) << "vertex " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, kTolerance) << "vertex " << i;
  }
}

// The batches a stroke draws, in pixels of a 720 x 1280 screen.
std::vector<ImmediateBatch> drawn(const Line& line) {
  // The recorder stands in for the renderer. With an identity matrix and the pixel matrix loaded,
  // the recorded positions can be compared directly with the points a Line was given. The check on
  // problems() also fails the caller if Draw uses begin and end wrongly.
  RecordingImmediateDraw draw;
  draw.reset({Vec2(0.0f), Vec2(720.0f, 1280.0f)}, Mat4(1.0f));
  draw.loadPixelMatrix();
  line.Draw(draw);
  EXPECT_TRUE(draw.problems().empty());
  return draw.batches();
}

// A run of vertices handed over at once is the same, to the bit, as one call each.
TEST(ImmediateDrawRun, IsExactlyTheVerticesOneByOne) {
  const std::vector<Vec3> run = {{1.5f, 2.25f, 0}, {719.3f, 1279.9f, 0.5f}, {-3, 40.125f, -1}};
  // Index 0 holds the recording made vertex by vertex, index 1 the one made by handing over the
  // whole run.
  std::vector<ImmediateBatch> drawn[2];
  for (int byRun = 0; byRun < 2; ++byRun) {
    RecordingImmediateDraw draw;
    draw.reset({Vec2(0.0f), Vec2(720.0f, 1280.0f)}, Mat4(1.0f));
    draw.loadPixelMatrix();
    // A rotation about a skew axis makes each clip coordinate depend on x, y and z together, so a
    // run that is transformed in a different way would show up in the exact comparison below.
    draw.multMatrix(glm::rotate(Mat4(1.0f), 0.3f, Vec3(0.2f, 0.5f, 1.0f)));
    draw.begin(ImmediatePrimitive::TriangleStrip);
    // Green is above 1 on purpose: both ways of submitting must store it clamped to 1.
    draw.color(Color(0.5f, 2.0f, 0.25f, 1.0f));
    if (byRun == 1) {
      draw.vertices(run);
    } else {
      for (const Vec3& p : run) draw.vertex(p);
    }
    draw.end();
    drawn[byRun] = draw.batches();
  }
  ASSERT_EQ(drawn[1].size(), 1u);
  ASSERT_EQ(drawn[1][0].vertices.size(), run.size());
  for (size_t i = 0; i < run.size(); ++i) {
    // Exact equality, not EXPECT_NEAR, because the two paths have to agree to the bit.
    EXPECT_EQ(drawn[1][0].vertices[i].position, drawn[0][0].vertices[i].position);
    EXPECT_EQ(drawn[1][0].vertices[i].clip, drawn[0][0].vertices[i].clip);
    EXPECT_EQ(drawn[1][0].vertices[i].color, Color(0.5f, 1.0f, 0.25f, 1.0f));
  }
  // Nothing has been begun on this recorder. The run of three vertices must be reported as one
  // problem, not three.
  RecordingImmediateDraw outside;
  outside.vertices(run);
  EXPECT_EQ(outside.problems(), (std::vector<std::string>{"vertex outside begin/end"}));
}

// Stroke geometry.

TEST(Line, DotShapesFollowTheSize) {
  struct Case {
    int size;
    int intervalNum;
    float intervalAngle;
    size_t verticesPerDot;
  };
  // The numbers hang together: a dot has intervalNum samples, each giving a vertex above and one
  // below, plus the two end vertices, so 2 * intervalNum + 2 in all. The step is 1 / (intervalNum
  // + 1) of a half turn. For size 5 that is 3 samples, 8 vertices and steps of 45 degrees. Sizes
  // 15 and 16 lie on either side of a change in the sample count.
  const Case cases[] = {{1, 1, 1.0f / 2, 4}, {5, 3, 1.0f / 4, 8}, {15, 4, 1.0f / 5, 10},
                        {16, 5, 1.0f / 6, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    Line line(Color(1, 0, 0, 1), c.size, Vec2(100, 200));
    EXPECT_EQ(line.intervalNum, c.intervalNum);
    EXPECT_FLOAT_EQ(line.intervalAngle, c.intervalAngle);
    // The constructor stores its start point twice, so the line now holds three points. They make
    // two dots, at x 100 and x 130, and two segments, the first of them without length.
    line.AddPoint(Vec2(130, 200));
    const std::vector<ImmediateBatch> batches = drawn(line);
    ASSERT_EQ(batches.size(), 2u);
    // One strip for every dot, not restarted between them; then one quad per segment.
    EXPECT_EQ(batches[0].mode, ImmediatePrimitive::TriangleStrip);
    // Exactly two dots' worth of vertices: a joining vertex added between the dots would break
    // this count and the offsets used below.
    EXPECT_EQ(batches[0].vertices.size(), 2 * c.verticesPerDot);
    EXPECT_EQ(batches[1].mode, ImmediatePrimitive::Quads);
    EXPECT_EQ(batches[1].vertices.size(), 8u);
    // Every vertex of a dot lies on its circle; it starts left of the centre and ends right.
    const std::vector<Vec2> strip = positions(batches[0]);
    const float r = static_cast<float>(c.size);
    for (size_t dot = 0; dot < 2; ++dot) {
      const Vec2 centre = dot == 0 ? Vec2(100, 200) : Vec2(130, 200);
      const size_t first = dot * c.verticesPerDot;
      // Sizes are radii, so a dot of size 15 at x 100 runs from 85 to 115.
      EXPECT_NEAR(strip[first].x, centre.x - r, kTolerance);
      EXPECT_NEAR(strip[first + c.verticesPerDot - 1].x, centre.x + r, kTolerance);
      for (size_t i = first; i < first + c.verticesPerDot; ++i)
        EXPECT_NEAR(glm::length(strip[i] - centre), r, kTolerance) << "vertex " << i;
    }
  }
}

TEST(Line, DotVerticesComeInSampleOrder) {
  // Size 1: a diamond. Size 5: the samples at -45, 0 and 45 degrees, each above then below.
  const float h = 5.0f * std::sqrt(0.5f);
  // The order matters because the dot is a triangle strip: swapping two vertices keeps them all on
  // the circle, which the test above would accept, yet fills a different shape.
  const std::pair<int, std::vector<Vec2>> cases[] = {
      {1, {{99, 200}, {100, 201}, {100, 199}, {101, 200}}},
      {5,
       {{95, 200},
        {100 - h, 200 + h},
        {100 - h, 200 - h},
        {100, 205},
        {100, 195},
        {100 + h, 200 + h},
        {100 + h, 200 - h},
        {105, 200}}},
  };
  for (const auto& [size, expected] : cases) {
    SCOPED_TRACE("size " + std::to_string(size));
    // One start point is enough for one dot, since it is stored twice; the second batch is its
    // segment of no length.
    const Line line(Color(1), size, Vec2(100, 200));
    const std::vector<ImmediateBatch> batches = drawn(line);
    ASSERT_EQ(batches.size(), 2u);
    expectNear(positions(batches[0]), expected);
  }
}

TEST(Line, BandsAreTwiceTheSizeWideAlongEachSegment) {
  struct Case {
    const char* what;
    Vec2 from, to;
  };
  const Case cases[] = {{"rightwards", {10, 10}, {50, 10}},
                        {"upwards", {10, 10}, {10, 60}},
                        {"diagonal back", {300, 400}, {260, 430}},
                        {"no length", {20, 30}, {20, 30}}};
  const int size = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Line line(Color(0, 1, 0, 1), size, c.from);
    // Drops the doubled start point, so that the two points added next give exactly one segment
    // and a band of four vertices.
    line.ClearPoints();
    line.AddPoint(c.from);
    line.AddPoint(c.to);
    const std::vector<ImmediateBatch> batches = drawn(line);
    ASSERT_EQ(batches.size(), 2u);
    const float r = static_cast<float>(size);
    const float theta = Line::AngleBetween(c.from, c.to);
    const Vec2 p = c.from, q = c.to;
    // The corners go round the band: above the start, above the end, below the end, below the
    // start, each turned about its own end point. Rightwards from (10, 10) to (50, 10) with size 7
    // gives (10, 17), (50, 17), (50, 3), (10, 3). Upwards, the first corner turns to (3, 10). The
    // angle and the turning come from Line itself, so GeometryHelpers has to pin those separately.
    const std::vector<Vec2> expected = {Line::RotateAbout({p.x, p.y + r}, p, theta),
                                        Line::RotateAbout({q.x, q.y + r}, q, theta),
                                        Line::RotateAbout({q.x, q.y - r}, q, theta),
                                        Line::RotateAbout({p.x, p.y - r}, p, theta)};
    const std::vector<Vec2> band = positions(batches[1]);
    expectNear(band, expected);
    // The size counts on each side of the segment: 7 gives a band 14 pixels wide.
    EXPECT_NEAR(glm::length(band[0] - band[3]), 2 * r, kTolerance);
    if (p == q) {
      // A vertical line of no area.
      expectNear({band[0], band[2]}, {band[1], band[3]});
      EXPECT_NEAR(band[0].x, band[3].x, kTolerance);
    }
  }
}

TEST(Line, GeometryHelpers) {
  EXPECT_FLOAT_EQ(Line::AngleBetween({0, 0}, {0, 5}), 3.1415927f / 2);
  // Two equal points have no direction; the angle must still be a plain 0, because the doubled
  // start point makes such a segment in each new stroke.
  EXPECT_FLOAT_EQ(Line::AngleBetween({1, 1}, {1, 1}), 0.0f);
  // The point lies 2 to the right of the pivot. A quarter turn anticlockwise, with y pointing up,
  // puts it 2 above, at (1, 4).
  const Vec2 turned = Line::RotateAbout({3, 2}, {1, 2}, 3.1415927f / 2);
  EXPECT_NEAR(turned.x, 1.0f, kTolerance);
  EXPECT_NEAR(turned.y, 4.0f, kTolerance);
}

TEST(Line, SizesOfZeroOrLessDrawNothing) {
  for (int size : {0, -3}) {
    Line line(Color(1), size, Vec2(5, 5));
    line.AddPoint(Vec2(40, 40));
    // The choice of steps is made from the size: a size of zero or less gets the single step
    // DrawNothing, and adding a point does not change that.
    EXPECT_EQ(line.drawFunction, (std::vector<Line::DrawStep>{&Line::DrawNothing}));
    EXPECT_TRUE(drawn(line).empty());
  }
  // The contrast with a positive size: dots first, then bands, which is the batch order the other
  // tests index by.
  const Line line(Color(1), 3, Vec2(5, 5));
  EXPECT_EQ(line.points, (std::vector<Vec2>{{5, 5}, {5, 5}}));
  EXPECT_EQ(line.drawFunction,
            (std::vector<Line::DrawStep>{&Line::DrawCircles, &Line::DrawQuads}));
}

TEST(Line, TheStrokeMaterialIsMadeOnce) {
  std::shared_ptr<Material> material;
  Line::AssignLineMaterial(material);
  ASSERT_TRUE(material);
  EXPECT_EQ(material->name, "On-Screen Drawing/No Cull Line Shader 2");
  EXPECT_EQ(material->shader, "unlit");
  EXPECT_EQ(material->color, Color(1));
  // The address is kept to show that a second call leaves a filled pointer alone; an equal but
  // newly made material would fail here.
  const Material* first = material.get();
  Line::AssignLineMaterial(material);
  EXPECT_EQ(material.get(), first);
}

// Drawing mode.

class DrawingTest : public DrawingFixture {
 protected:
  void SetUp() override {
    loadFixture();
    // Attached after the scene's first frame, so the recorder starts with nothing from loading.
    runtime.setImmediateDraw(&recording);
  }
  // The recorder is a member of this class and is destroyed before the base class's runtime, which
  // would otherwise keep a pointer to a dead object.
  void TearDown() override { runtime.setImmediateDraw(nullptr); }

  // Relies on loadFixture having cleared panel_on_screen; with that flag set hidek would leave
  // drawing mode off.
  void enter() {
    drawing().hidek();
    ASSERT_TRUE(drawing().canwrite);
  }
  // What the next frame draws.
  std::vector<ImmediateBatch> nextFrame() {
    // Clearing first leaves just the batches of one frame, so counts do not depend on how many
    // frames ran before.
    recording.clear();
    frames(1);
    return recording.batches();
  }
  bool active(const std::string& name) { return object(name).activeSelf(); }
  bool orbitEnabled() { return object("CameraSystem").getComponent<SmoothOrbitCam>()->enabled(); }

  RecordingImmediateDraw recording;
};

TEST_F(DrawingTest, EnteringAndLeavingDrawingMode) {
  EXPECT_FALSE(active("DrawPanel")) << "hidden when the scene starts";
  EXPECT_FALSE(drawing().canwrite);
  // Set beforehand so that the check after ExitDroing sees a real change to false.
  object("SideMenuInOut").getComponent<viewpanhide>()->conviewd = true;

  drawing().hidek();
  EXPECT_TRUE(drawing().canwrite);
  EXPECT_TRUE(active("Watermark"));
  EXPECT_FALSE(active("MainPanel"));
  EXPECT_TRUE(active("DrawPanel"));
  EXPECT_FALSE(orbitEnabled());
  EXPECT_TRUE(game().panel_on_screen);

  // Gives leaving something to discard; without a stroke the check for an empty list would prove
  // nothing.
  stroke({{300, 600}, {320, 610}});
  ASSERT_EQ(drawing().strokes().size(), 1u);
  drawing().ExitDroing();
  EXPECT_FALSE(drawing().canwrite);
  EXPECT_TRUE(drawing().strokes().empty());
  EXPECT_FALSE(active("Watermark"));
  EXPECT_TRUE(active("MainPanel"));
  EXPECT_FALSE(active("DrawPanel"));
  EXPECT_TRUE(orbitEnabled());
  EXPECT_FALSE(game().panel_on_screen);
  EXPECT_FALSE(object("SideMenuInOut").getComponent<viewpanhide>()->conviewd);
  EXPECT_TRUE(nextFrame().empty()) << "nothing drawn outside drawing mode";

  // Entering again starts with an empty screen.
  drawing().hidek();
  EXPECT_TRUE(drawing().strokes().empty());
  EXPECT_TRUE(nextFrame().empty());
}

TEST_F(DrawingTest, DrawingModeStaysOffWhileAnotherPanelIsShown) {
  // The first two names block by an object of that name being in the scene, the last by the flag
  // on the game object. The flag is false during the first two, so each blocker is tested alone.
  for (const char* blocker : {"whiteLabel", "animation_Panel", "panel_on_screen"}) {
    SCOPED_TRACE(blocker);
    GameObject* shown = nullptr;
    if (std::string(blocker) == "panel_on_screen") {
      game().panel_on_screen = true;
    } else {
      shown = &scene().createObject(blocker);
    }
    drawing().hidek();
    EXPECT_FALSE(drawing().canwrite);
    EXPECT_TRUE(active("MainPanel"));
    EXPECT_FALSE(active("DrawPanel"));
    EXPECT_FALSE(active("Watermark"));
    EXPECT_TRUE(orbitEnabled());
    // Undoes the blocker before the next round, which would otherwise be refused because of this
    // one.
    if (shown != nullptr) scene().destroy(*shown);
    game().panel_on_screen = false;
    frames(1);
  }
}

TEST_F(DrawingTest, APressWithoutMovementDrawsOneDotInPixels) {
  enter();
  stroke({{300, 600}});
  ASSERT_EQ(drawing().strokes().size(), 1u);
  // The press stores its point twice and lifting at the same place adds none.
  EXPECT_EQ(drawing().strokes()[0].points, (std::vector<Vec2>{{300, 600}, {300, 600}}));
  const std::vector<ImmediateBatch> batches = nextFrame();
  ASSERT_EQ(batches.size(), 2u);
  ASSERT_EQ(batches[0].vertices.size(), 8u) << "one dot of the default size 5";
  EXPECT_EQ(batches[0].vertices[0].color, Color(1, 0, 0, 1));
  // Pixels of the whole 720 x 1280 screen, origin at the bottom left.
  const ImmediateVertex& left = batches[0].vertices[0];
  // The first vertex is the left end of the dot: 300 - 5 = 295. In clip space x is 2 * 295 / 720 -
  // 1, about -0.181, and y is 2 * 600 / 1280 - 1 = -0.0625.
  EXPECT_NEAR(left.clip.x / left.clip.w, 2.0f * 295.0f / 720.0f - 1.0f, 1e-5f);
  EXPECT_NEAR(left.clip.y / left.clip.w, 2.0f * 600.0f / 1280.0f - 1.0f, 1e-5f);
  EXPECT_EQ(batches[0].viewport, (ScreenRect{Vec2(0.0f), Vec2(720.0f, 1280.0f)}));
  // The one segment has no length: a band of no area.
  ASSERT_EQ(batches[1].vertices.size(), 4u);
  EXPECT_EQ(batches[1].vertices[0].position, batches[1].vertices[1].position);
  EXPECT_TRUE(recording.problems().empty());
}

TEST_F(DrawingTest, StrokesGrowOnlyWhileThePointerMoves) {
  enter();
  runtime.input().touchEvent(TouchPhase::Began, 0, {100, 500});
  frames(1);
  runtime.input().touchEvent(TouchPhase::Moved, 0, {110, 505});
  frames(1);
  // Three frames with the finger held still must add no points, or a resting finger would pile up
  // dots.
  runtime.input().touchEvent(TouchPhase::Stationary, 0, {110, 505});
  frames(3);
  runtime.input().touchEvent(TouchPhase::Moved, 0, {130, 500});
  frames(1);
  // Lifts where the last move ended, so the stroke stays at four points: the doubled start and two
  // moves.
  runtime.input().touchEvent(TouchPhase::Ended, 0, {130, 500});
  frames(1);
  stroke({{400, 700}, {420, 700}});
  ASSERT_EQ(drawing().strokes().size(), 2u);
  EXPECT_EQ(drawing().strokes()[0].points,
            (std::vector<Vec2>{{100, 500}, {100, 500}, {110, 505}, {130, 500}}));
  // Two batches a stroke, in creation order: 3 dots and 3 bands, then 2 and 2.
  const std::vector<ImmediateBatch> batches = nextFrame();
  ASSERT_EQ(batches.size(), 4u);
  EXPECT_EQ(batches[0].vertices.size(), 3u * 8u);
  EXPECT_EQ(batches[1].vertices.size(), 3u * 4u);
  EXPECT_EQ(batches[2].vertices.size(), 2u * 8u);
  EXPECT_EQ(batches[3].vertices.size(), 2u * 4u);
}

TEST_F(DrawingTest, APressOnTheDrawingPanelIsNoStroke) {
  enter();
  // The tap goes through the same touch input as a stroke, so only the position of its first point
  // tells the two apart.
  press("PinkButton");
  EXPECT_TRUE(drawing().strokes().empty()) << "its dot would show in the next screenshot";
  EXPECT_EQ(drawing().lineColor, Color(1, 0, 250.0f / 255, 1.0f / 255)) << "the button works";
  // A stroke that starts on the view may cross the panel.
  const Vec2 onPanel = layoutRectOf(object("DrawPanel")).center();
  // Starts above the panel and ends on its centre: where a stroke begins decides whether it
  // counts, and later points are kept even over the panel.
  stroke({{360, 900}, onPanel});
  ASSERT_EQ(drawing().strokes().size(), 1u);
  EXPECT_EQ(drawing().strokes()[0].points.back(), onPanel);
}

TEST_F(DrawingTest, ColourButtonsChangeOnlyLaterStrokes) {
  enter();
  const std::pair<const char*, Color> cases[] = {
      {"colororange", Color(1, 130.0f / 255, 0, 1.0f / 255)},
      {"colorogreen", Color(200.0f / 255, 1, 0, 1.0f / 255)},
      {"colorpink", Color(1, 0, 250.0f / 255, 1.0f / 255)},
  };
  for (const auto& [op, colour] : cases) {
    SCOPED_TRACE(op);
    runtime.input().touchEvent(TouchPhase::Began, 0, {200, 600});
    frames(1);
    // Read after the press has begun its stroke. In the first round this is the starting red,
    // later the colour of the previous case.
    const Color before = drawing().lineColor;
    // A colour chosen in the middle of a stroke.
    call(drawing(), op);
    runtime.input().touchEvent(TouchPhase::Ended, 0, {210, 600});
    frames(1);
    // A stroke keeps the colour it began with; the new one shows up only in the stroke made
    // afterwards.
    EXPECT_EQ(drawing().strokes().back().lineColor, before);
    EXPECT_EQ(drawing().lineColor, colour);
    stroke({{200, 650}});
    EXPECT_EQ(drawing().strokes().back().lineColor, colour);
  }
}

TEST_F(DrawingTest, KeyboardShortcutsBetweenStrokes) {
  enter();
  struct Case {
    const char* key;
    int size;
    Color colour;
  };
  const Color start = drawing().lineColor;
  // The rows build on each other. Size 3 comes before size 2 so that the return to 5 is a visible
  // change, and W expects the colour Q left behind. Dividing by 255 also scales the alpha, which
  // becomes 1/255.
  const Case cases[] = {
      {"1", 1, start},
      {"3", 15, start},
      {"2", 5, start},
      {"Q", 5, Color(9, 112, 84, 1) / 255.0f},
      {"W", 5, Color(9, 112, 84, 1) / 255.0f},  // does nothing
      {"E", 5, Color(101, 153, 255, 1) / 255.0f},
      {"A", 5, Color(255, 153, 0, 1) / 255.0f},
      {"S", 5, Color(255, 0, 250, 1) / 255.0f},
      {"D", 5, Color(0, 0, 0, 1) / 255.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    key(c.key);
    EXPECT_EQ(drawing().lineSize, c.size);
    EXPECT_EQ(drawing().lineColor, c.colour);
    stroke({{100, 300}});
    EXPECT_EQ(drawing().strokes().back().lineSize, c.size);
  }
  // W ends the letter tests: A pressed in the same frame is not seen.
  runtime.input().keyEvent("W", true);
  // The colour is still the black set by D; had A been read, it would be orange.
  runtime.input().keyEvent("A", true);
  frames(1);
  EXPECT_EQ(drawing().lineColor, Color(0, 0, 0, 1) / 255.0f);
  runtime.input().keyEvent("W", false);
  runtime.input().keyEvent("A", false);
  frames(1);

  key("Space");
  EXPECT_TRUE(drawing().strokes().empty());
}

TEST_F(DrawingTest, KeysAreNotReadWhileThePointerIsDown) {
  enter();
  for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}) {
    // The keys go down in the same frame as the pointer event, for the press, the move and the
    // lift alike, so the frame of the lift also counts as pointer down.
    runtime.input().touchEvent(phase, 0, {100, phase == TouchPhase::Began ? 300.0f : 320.0f});
    runtime.input().keyEvent("3", true);
    runtime.input().keyEvent("Space", true);
    frames(1);
    // Released before the next phase, so that each round presses the keys afresh instead of
    // holding them.
    runtime.input().keyEvent("3", false);
    runtime.input().keyEvent("Space", false);
  }
  EXPECT_EQ(drawing().lineSize, 5);
  // Had Space been read in the last round, the stroke would be gone; had 3 been read, the size
  // would be 15.
  EXPECT_EQ(drawing().strokes().size(), 1u);
}

TEST_F(DrawingTest, TheToggleButtonShowsAndHidesItsObject) {
  enter();
  Image& icon = *object("SizeButton").getComponent<Image>();
  press("SizeButton");
  EXPECT_TRUE(active("SizePanel"));
  EXPECT_EQ(icon.color, Color(0, 150, 255, 255)) << "drawn as opaque cyan";
  // The stored colour is on a scale of 255 and is clamped to 1 when drawn: 150 and 255 both become
  // 1, while red stays 0.
  EXPECT_EQ(icon.drawColor(), Color(0, 1, 1, 1));
  press("SizeButton");
  EXPECT_FALSE(active("SizePanel"));
  EXPECT_EQ(icon.color, Color(1));
}

TEST_F(DrawingTest, AMissingObjectStopsLeavingAtThatStep) {
  enter();
  stroke({{100, 300}});
  // ExitDroing needs this object to reset the side menu's flag. The frame that follows lets the
  // removal finish before the call.
  scene().destroy(object("SideMenuInOut"));
  frames(1);
  // Goes through the guarded call, so the scene error ends up in the log instead of leaving the
  // test as an exception.
  call(drawing(), "ExitDroing");
  // Everything before the side menu's flag is done.
  EXPECT_FALSE(drawing().canwrite);
  EXPECT_TRUE(drawing().strokes().empty());
  EXPECT_TRUE(active("MainPanel"));
  EXPECT_FALSE(game().panel_on_screen);
  EXPECT_TRUE(logHas("Scene error in OnScreenDrawing.ExitDroing")) << runtime.log().lines().back();
  EXPECT_TRUE(logHas("SideMenuInOut"));
}

// Through the real renderer: strokes of the three sizes over the view, under the panels.

class DrawingRenderTest : public DrawingRenderFixture {
 protected:
  // The stroke coordinates below are pixels of this 200 x 160 screen, and the golden image depends
  // on its size.
  void SetUp() override { start(200, 160); }
};

TEST_F(DrawingRenderTest, AShortStrokeGolden) {
  drawing().hidek();
  stroke({{20, 80}, {40, 95}, {60, 85}});
  // The keys are read only with the pointer up, which holds here because stroke() lifts the finger
  // and runs a frame before it returns.
  key("1");
  stroke({{80, 60}, {110, 70}});
  key("3");
  call(drawing(), "colorogreen");
  // A single dot of size 15, reaching from x 115 to 145, in the newly chosen green.
  stroke({{130, 105}});
  frames(1);
  const std::optional<Image8> image = renderer->readFrame();
  ASSERT_TRUE(image);
  EXPECT_EQ(pixelAt(*image, 40, 95), Color(1, 0, 0, 1)) << "the stroke, opaque";
  // The button's colour has an alpha of 1/255, yet the pixel must come out as full green: a stroke
  // is drawn without blending into the view. The small tolerance covers the rounding of 200/255.
  EXPECT_LT(colorDistance(pixelAt(*image, 130, 105), Color(200.0f / 255, 1, 0, 1)), 0.01f);
  // The pixel checks above name the likely failures; the golden image covers the rest, such as the
  // thin second stroke.
  expectGolden(*image, "drawing_stroke");
}

}  // namespace
}  // namespace anatome::test
