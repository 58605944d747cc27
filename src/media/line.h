// One freehand stroke of drawing mode: its screen points, colour and size, and the geometry
// that turns it into filled shapes (a circular dot at every point as one triangle strip,
// and a band quad 2 x lineSize wide along every segment).
#pragma once

#include <memory>
#include <vector>

#include "platform/math.h"

namespace anatome {

class ImmediateDraw;
struct Material;

class Line {
 public:
  // Base of the logarithm that sets the number of sample angles per dot.
  static constexpr int LOGBASE = 2;

  using DrawStep = void (Line::*)(ImmediateDraw&) const;

  std::vector<Vec2> points;  // screen pixels, origin bottom left, in input order
  Color lineColor{1.0f};
  int lineSize = 0;          // half-width of the band and radius of the dots, pixels
  int intervalNum = 0;       // sample angles per dot
  float intervalAngle = 0.0f;  // angular step per sample, as a fraction of a half-turn
  std::vector<DrawStep> drawFunction;

  // The initial position goes in twice, so that a press without movement draws one dot.
  Line(Color color, int size, Vec2 initialPosition);

  void AddPoint(Vec2 position) { points.push_back(position); }
  void ClearPoints() { points.clear(); }
  // Runs the steps of drawFunction in order.
  void Draw(ImmediateDraw& draw) const;

  // Creates the stroke material into `lineMaterial` when it is empty: unlit, two-sided,
  // coloured by the vertex colour, opaque.
  static void AssignLineMaterial(std::shared_ptr<Material>& lineMaterial);

  void DrawCircles(ImmediateDraw& draw) const;
  void DrawQuads(ImmediateDraw& draw) const;
  void DrawNothing(ImmediateDraw& draw) const;

  // Angle in radians of the segment from point1 to point2.
  static float AngleBetween(Vec2 point1, Vec2 point2);
  // `point` turned by `angle` radians about `origin`.
  static Vec2 RotateAbout(Vec2 point, Vec2 origin, float angle);
};

// Name of the built-in shader description the stroke material is made from.
inline constexpr const char* kLineShaderName = "On-Screen Drawing/No Cull Line Shader 2";

}  // namespace anatome
