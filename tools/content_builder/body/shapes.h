// Shapes from the anatomical description. Data are in centimetres for an adult of 175 cm:
// x to the body's right, y up from the floor, z forward (anterior). Model space is metres
// with the body facing -z (towards the default camera): toModel() converts.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "core/mesh.h"

namespace anatome::content {

glm::vec3 toModel(glm::vec3 cm);

// One primitive of a part's shape, in data centimetres.
struct Shape {
  // Cut is an ellipsoid taken away; Keep a box (KeepEllipsoid an ellipsoid) outside which
  // nothing is kept.
  enum class Kind { Ellipsoid, Capsule, Box, Tube, Cut, Keep, KeepEllipsoid };
  Kind kind = Kind::Ellipsoid;
  std::vector<glm::vec3> points;  // centre; capsule ends; tube path; cut centre
  std::vector<float> radii;       // capsule/tube radii per point (one value: constant)
  glm::vec3 size{1.0f};           // ellipsoid radii; box and keep half size; cut radii
  float rounding = 0.0f;          // box rounding
  glm::vec3 flatten{1.0f};        // tube cross-section scale (x, y) e.g. flat ribs
  bool subtract = false;          // taken away from what the shapes before it built
  float blend = -1.0f;            // own blend width (cm); negative: the part's
};

struct ShapeSpec {
  std::vector<Shape> shapes;
  float blend = 0.8f;   // smooth-union width, cm
  float cell = 0.0f;    // grid spacing, cm; 0 picks one from the size
  int smoothing = 4;    // Taubin passes
  bool field = false;   // blend even tubes through the distance field (no sweeping)
};

// Parses {"shapes": [...], "blend", "cell"}; throws std::runtime_error naming `where`.
// Shapes combine in list order: a solid is blended onto what came before, a cut ("cut", or
// any shape with "sub": true) takes itself away from it; "k" gives a shape its own blend
// width and "mirror": true adds its copy on the other side (x -> -x). A "keep" box ("h" half
// size) or ellipsoid ("r" radii) keeps only what of the shapes before it lies inside it.
ShapeSpec parseShapeSpec(const nlohmann::json& spec, const std::string& where);

// Mirrors the shape description to the body's other side (x -> -x).
ShapeSpec mirrored(ShapeSpec spec);

// Builds the mesh in model space. Tubes alone are swept; anything else is meshed from the
// blended signed-distance field (tubes included as capsule chains).
TriMesh buildShape(const ShapeSpec& spec);

// A swept tube along a Catmull-Rom curve through `points` (cm) with per-point radii,
// `sides` around, capped at both ends. Model space.
TriMesh sweepTube(const std::vector<glm::vec3>& points, const std::vector<float>& radii,
                  int sides = 12, glm::vec2 flatten = glm::vec2(1.0f));

}  // namespace anatome::content
