// Immediate-mode drawing as the recording implementation sees it: every vertex in order,
// with its colour and its place after the transforms.
#include "platform/immediate_draw.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace anatome {
namespace {

// The perspective divide, which takes a recorded clip position to the range -1 to 1 across the
// viewport.
Vec2 ndc(const ImmediateVertex& v) { return Vec2(v.clip) / v.clip.w; }

TEST(ImmediateDraw, RecordsEveryVertexInOrderWithClampedColours) {
  RecordingImmediateDraw d;
  d.reset({Vec2(0.0f), Vec2(200.0f, 100.0f)}, Mat4(1.0f));
  d.loadPixelMatrix();
  d.begin(ImmediatePrimitive::TriangleStrip);
  // The colour is state that lasts until the next call: the third vertex below has no colour call
  // of its own and must repeat the second one's.
  d.color(Color(1, 0, 0, 1));
  d.vertex(0, 0, 0);
  d.color(Color(0, 150, 255, 255));
  d.vertex(200, 0, 0);
  d.vertex(200, 100, 0);
  d.end();
  ASSERT_EQ(d.batches().size(), 1u);
  const auto& v = d.batches()[0].vertices;
  ASSERT_EQ(v.size(), 3u);
  // `position` keeps the numbers passed to vertex(), while the transforms show up in `clip`, which
  // ndc() reads.
  EXPECT_EQ(v[1].position, Vec3(200, 0, 0));
  EXPECT_EQ(v[0].color, Color(1, 0, 0, 1));
  EXPECT_EQ(v[1].color, Color(0, 1, 1, 1));
  EXPECT_EQ(v[2].color, Color(0, 1, 1, 1));
  // Pixels with the origin at the bottom left: the corners of the viewport.
  EXPECT_EQ(ndc(v[0]), Vec2(-1, -1));
  EXPECT_EQ(ndc(v[2]), Vec2(1, 1));
  EXPECT_TRUE(d.problems().empty());
}

TEST(ImmediateDraw, TransformStackAppliesAndRestores) {
  RecordingImmediateDraw d;
  d.reset({Vec2(0.0f), Vec2(100.0f, 100.0f)}, Mat4(1.0f));
  d.loadPixelMatrix();
  d.pushMatrix();
  // The move is in pixels because it is multiplied onto the pixel matrix. The origin lands at (50,
  // 50) of a 100 by 100 viewport, and 2 * 50 / 100 - 1 = 0 is its middle. After the pop the same
  // vertex is back at -1.
  d.multMatrix(glm::translate(Mat4(1.0f), Vec3(50, 50, 0)));
  d.begin(ImmediatePrimitive::Quads);
  d.vertex(0, 0, 0);
  d.end();
  d.popMatrix();
  d.begin(ImmediatePrimitive::Quads);
  d.vertex(0, 0, 0);
  d.end();
  ASSERT_EQ(d.batches().size(), 2u);
  EXPECT_EQ(ndc(d.batches()[0].vertices[0]), Vec2(0, 0));
  EXPECT_EQ(ndc(d.batches()[1].vertices[0]), Vec2(-1, -1));
}

TEST(ImmediateDraw, TrianglesOfQuadsAndStrips) {
  // The mode is left at its default, which the expected indices show to be quads.
  ImmediateBatch quads;
  quads.vertices.resize(9);  // two quads and a stray vertex
  // Nine vertices hold two full groups of four, so index 8 must not appear in the result.
  EXPECT_EQ(immediateTriangles(quads), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
  ImmediateBatch strip;
  strip.mode = ImmediatePrimitive::TriangleStrip;
  strip.vertices.resize(4);
  // Four strip vertices give two triangles, each one step further along. The second is listed as
  // 1, 2, 3 without swapping two corners, so its winding is opposite to the first on a regular
  // strip.
  EXPECT_EQ(immediateTriangles(strip), (std::vector<uint32_t>{0, 1, 2, 1, 2, 3}));
}

TEST(ImmediateDraw, MisuseIsNotedAndDrawsNothingStray) {
  // No begin and no push come before these calls. Each must leave its own message, in call order,
  // and none may open a batch.
  RecordingImmediateDraw d;
  d.vertex(1, 2, 3);
  d.end();
  d.popMatrix();
  EXPECT_TRUE(d.batches().empty());
  EXPECT_EQ(d.problems(), (std::vector<std::string>{"vertex outside begin/end", "end without begin",
                                                    "popMatrix without pushMatrix"}));
}

}  // namespace
}  // namespace anatome
