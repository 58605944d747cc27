// "TEETH_CUT": the 32 permanent teeth in their arches, each a piece with its crown and
// roots, and the gums along the tooth necks (cut low so the roots show). Sizes are average
// adult tooth dimensions in millimetres, laid out facing +z; the model sits where the
// mouth of the body is.
#include "detail/detail_models.h"

#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "core/grid_mesher.h"
#include "core/parallel.h"
#include "detail/detail_data.h"
#include "detail/detail_fragment.h"

namespace anatome::content {
namespace {

constexpr float kCell = 0.35f;               // mm between field samples
constexpr float kGap = 2.5f;                 // half the opening between the jaws (mm)
constexpr float kLowerInset = 2.2f;          // lower incisors sit behind the upper ones (mm)
const glm::vec3 kMouth(0.0f, 1.545f, 0.083f);  // between the incisors (m, facing +z)

struct ToothSize {
  float width, thickness, crown, root;
  int roots;
};
// From the midline back: central incisor ... third molar.
constexpr std::array<ToothSize, 8> kUpper = {{{8.5f, 7.0f, 10.5f, 13.0f, 1},
                                              {6.5f, 6.0f, 9.0f, 13.0f, 1},
                                              {7.5f, 8.0f, 10.0f, 17.0f, 1},
                                              {7.0f, 9.0f, 8.5f, 14.0f, 2},
                                              {6.5f, 9.0f, 8.5f, 14.0f, 1},
                                              {10.0f, 11.0f, 7.5f, 12.0f, 3},
                                              {9.0f, 11.0f, 7.0f, 11.0f, 3},
                                              {8.5f, 10.0f, 6.5f, 10.0f, 3}}};
constexpr std::array<ToothSize, 8> kLower = {{{5.0f, 6.0f, 9.0f, 12.5f, 1},
                                              {5.5f, 6.5f, 9.5f, 14.0f, 1},
                                              {7.0f, 7.5f, 11.0f, 16.0f, 1},
                                              {7.0f, 7.5f, 8.5f, 14.0f, 1},
                                              {7.0f, 8.0f, 8.0f, 14.5f, 1},
                                              {11.0f, 10.5f, 7.5f, 14.0f, 2},
                                              {10.5f, 10.0f, 7.0f, 13.0f, 2},
                                              {10.0f, 9.5f, 7.0f, 11.0f, 2}}};

// Tooth field in its own frame (mm): x along the arch, y towards the biting edge (the neck
// at y = 0), z towards the lips or cheek. `position` 1 is the central incisor.
float toothField(glm::vec3 p, const ToothSize& s, int position, bool upper) {
  const float ch = s.crown;
  const float hw = s.width * 0.5f, ht = s.thickness * 0.5f;
  float crown;
  const float up = std::clamp(p.y / ch, 0.0f, 1.0f);
  if (position <= 3) {
    // Incisors thin towards a cutting edge, the canine also narrows to a point.
    glm::vec3 q = p;
    q.z /= 1.0f - 0.6f * up;
    if (position == 3) q.x /= 1.0f - 0.55f * up * up;
    crown = sdf::ellipsoid(q, glm::vec3(0.0f, ch * 0.5f, 0.0f), glm::vec3(hw, ch * 0.56f, ht));
    if (position <= 2) crown = std::max(crown, p.y - ch);  // the flat incisal edge
  } else if (position <= 5) {
    crown = sdf::ellipsoid(p, glm::vec3(0.0f, ch * 0.45f, 0.0f), glm::vec3(hw, ch * 0.5f, ht));
    for (float side : {-1.0f, 1.0f})
      crown = sdf::smoothUnion(
          crown, sdf::sphere(p, glm::vec3(0.0f, ch - 2.0f, side * ht * 0.45f), 2.3f), 1.2f);
  } else {
    crown = sdf::box(p, glm::vec3(0.0f, ch * 0.48f, 0.0f), glm::vec3(hw, ch * 0.45f, ht), 2.2f);
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f})
        crown = sdf::smoothUnion(
            crown, sdf::sphere(p, glm::vec3(sx * hw * 0.45f, ch - 1.6f, sz * ht * 0.45f), 2.4f),
            1.2f);
  }
  // Roots: one under the crown, two front and back (lower molars) or cheek and tongue
  // (upper first premolar), three for upper molars (two cheek-side, one palatal).
  std::vector<glm::vec3> tips;
  const float r0 = std::min(hw, ht) * (s.roots == 1 ? 0.75f : 0.5f);
  if (s.roots == 1) {
    tips = {{0.0f, -s.root, 0.0f}};
  } else if (s.roots == 2 && !upper) {
    tips = {{-hw * 0.55f, -s.root, 0.0f}, {hw * 0.55f, -s.root, 0.0f}};
  } else if (s.roots == 2) {
    tips = {{0.0f, -s.root, ht * 0.5f}, {0.0f, -s.root, -ht * 0.5f}};
  } else {
    tips = {{-hw * 0.45f, -s.root, ht * 0.45f},
            {hw * 0.45f, -s.root, ht * 0.45f},
            {0.0f, -s.root * 1.05f, -ht * 0.6f}};
  }
  float roots = 1e9f;
  for (const glm::vec3& tip : tips) {
    const glm::vec3 base(tip.x * 0.35f, 1.0f, tip.z * 0.35f);
    roots = std::min(roots, sdf::capsule(p, base, tip, r0, 1.1f));
  }
  return sdf::smoothUnion(crown, roots, 1.5f);
}

// The right half of an arch (x >= 0): point and unit tangent at arc length `s` (mm) from
// the midline. The arch is U-shaped: the front curves round through the canine, then the
// premolars and molars run back, turned out a little.
struct ArchPoint {
  glm::vec2 at, tangent;
};
ArchPoint archAt(float s) {
  constexpr float kTurn = glm::radians(75.0f);  // final angle from the midline's tangent
  constexpr float kTurnLength = 30.0f;          // mm of arch over which the curve turns
  constexpr float kStep = 0.01f;
  glm::vec2 at(0.0f);
  float angle = 0.0f;
  for (float walked = 0.0f; walked < s; walked += kStep) {
    const float t = std::min(walked / kTurnLength, 1.0f);
    angle = kTurn * t * t * (3.0f - 2.0f * t);
    at += glm::vec2(std::cos(angle), -std::sin(angle)) * kStep;
  }
  return {at, glm::vec2(std::cos(angle), -std::sin(angle))};
}

// Metres in model space from arch millimetres, for one jaw.
glm::mat4 toModel(bool upper) {
  const glm::vec3 offset(0.0f, upper ? kGap : -kGap, upper ? 0.0f : -kLowerInset);
  return glm::translate(glm::mat4(1.0f), kMouth) * glm::scale(glm::mat4(1.0f), glm::vec3(0.001f)) *
         glm::translate(glm::mat4(1.0f), offset);
}

TriMesh meshTooth(const ToothSize& size, int position, bool upper, const ArchPoint& arch) {
  const glm::vec3 lo(-size.width, -size.root - 2.0f, -size.thickness);
  const glm::vec3 hi(size.width, size.crown + 2.0f, size.thickness);
  TriMesh mesh = meshField(
      [&](glm::vec3 p) { return toothField(p, size, position, upper); }, lo, hi, kCell);
  smoothTaubin(mesh, 4);
  // Into the arch: the crown points down in the upper jaw, x follows the arch, z faces out.
  const glm::vec3 along(arch.tangent.x, 0.0f, arch.tangent.y);
  const glm::vec3 out(-arch.tangent.y, 0.0f, arch.tangent.x);
  glm::mat4 frame(glm::vec4(along, 0.0f), glm::vec4(0.0f, 1.0f, 0.0f, 0.0f),
                  glm::vec4(out, 0.0f), glm::vec4(arch.at.x, 0.0f, arch.at.y, 1.0f));
  // The neck sits crown-height away from the biting plane.
  glm::mat4 local = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -size.crown, 0.0f));
  if (upper) local = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f)) * local;
  transformMesh(mesh, toModel(upper) * frame * local);
  return mesh;
}

// The gum of one jaw: a band around the tooth necks following the arch.
TriMesh meshGum(bool upper, const std::array<ToothSize, 8>& sizes) {
  float arc = 0.0f;
  for (const ToothSize& s : sizes) arc += s.width + 0.2f;
  std::vector<glm::vec2> line;
  for (float s = -arc; s <= arc; s += 1.0f) {
    const ArchPoint a = archAt(std::abs(s));
    line.push_back({s < 0.0f ? -a.at.x : a.at.x, a.at.y});
  }
  const float neck = 6.0f, band = 6.0f, halfWidth = 6.4f;
  auto field = [&](glm::vec3 p) {
    float d = 1e9f;
    const glm::vec2 q(p.x, p.z);
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const glm::vec2 a = line[i], ab = line[i + 1] - a;
      const float t = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
      d = std::min(d, glm::length(q - a - ab * t));
    }
    const float y = upper ? p.y : -p.y;  // distance from the biting plane
    const float across = d - halfWidth;
    const float height = std::abs(y - (neck + band * 0.5f)) - band * 0.5f;
    return std::min(std::max(across, height), 0.0f) +
           glm::length(glm::max(glm::vec2(across, height), glm::vec2(0.0f))) - 0.8f;
  };
  const glm::vec2 tip = line.front();
  const float y0 = upper ? neck - 2.0f : -(neck + band + 2.0f);
  TriMesh mesh = meshField(field, glm::vec3(tip.x - 8.0f, y0, tip.y - 8.0f),
                           glm::vec3(-tip.x + 8.0f, y0 + band + 4.0f, 8.0f), 0.6f);
  smoothTaubin(mesh, 6);
  transformMesh(mesh, toModel(upper));
  return mesh;
}

}  // namespace

std::vector<std::string> toothNames() {
  static const char* kKinds[] = {"central incisor", "lateral incisor", "canine",
                                 "first premolar",  "second premolar", "first molar",
                                 "second molar",    "third molar"};
  std::vector<std::string> names;
  for (const char* jaw : {"Upper", "Lower"})
    for (const char* side : {"right", "left"})
      for (const char* kind : kKinds) names.push_back(std::string(jaw) + " " + side + " " + kind);
  return names;
}

bool buildTeeth(const BuildContext& context, std::string& error) {
  const nlohmann::json data = readDataFile(context.dataDir / "teeth.json");
  const auto& kinds = data.at("kinds");
  if (kinds.size() != 8) {
    error = (context.dataDir / "teeth.json").string() + ": expected 8 tooth kinds";
    return false;
  }
  Model model;
  model.name = "teeth";
  model.rootName = "TEETH_CUT";
  model.addMaterial(plainMaterial("tooth", "Tooth", {0.95f, 0.93f, 0.86f, 1.0f}));
  model.addMaterial(plainMaterial("tooth_selected", "Tooth selected", {0.35f, 0.72f, 1.0f, 1.0f}));
  model.addMaterial(plainMaterial("gum", "Gum", {0.86f, 0.45f, 0.5f, 1.0f}));
  model.group("Upper teeth", "", "Teeth");
  model.group("Lower teeth", "", "Teeth");

  const std::vector<std::string> names = toothNames();
  std::vector<Part> parts(names.size());
  parallelFor(parts.size(), [&](size_t i) {
    const bool upper = i < 16;
    const bool right = (i % 16) < 8;
    const int position = static_cast<int>(i % 8) + 1;
    const auto& sizes = upper ? kUpper : kLower;
    float s = 0.0f;
    for (int t = 0; t < position - 1; ++t) s += sizes[t].width + 0.2f;
    s += sizes[position - 1].width * 0.5f;
    Part& part = parts[i];
    part.name = names[i];
    part.group = upper ? "Upper teeth" : "Lower teeth";
    part.system = "Teeth";
    part.material = "tooth";
    part.triangleBudget = 700;
    part.mesh = meshTooth(sizes[position - 1], position, upper, archAt(s));
    if (!right) mirrorX(part.mesh);
    faceModelSpace(part.mesh);
    // Universal numbering runs 1-16 along the upper arch from the right third molar and
    // 17-32 back along the lower arch; FDI numbers the quadrants 1 to 4 clockwise.
    const int universal = upper ? (right ? 9 - position : 8 + position)
                                : (right ? 24 + position : 25 - position);
    const int fdi = (upper ? (right ? 1 : 2) : (right ? 4 : 3)) * 10 + position;
    const std::string text =
        kinds.at(position - 1).at(upper ? "upper" : "lower").get<std::string>();
    part.description = fillIn(text, "side", right ? "right" : "left") + " It is tooth " +
                       std::to_string(universal) + " in the Universal numbering and " +
                       std::to_string(fdi) + " in the FDI notation.";
  });
  for (Part& p : parts) model.parts.push_back(std::move(p));
  for (bool upper : {true, false}) {
    Part gum;
    gum.name = upper ? "Upper gum" : "Lower gum";
    gum.group = upper ? "Upper teeth" : "Lower teeth";
    gum.system = "Teeth";
    gum.material = "gum";
    gum.selectable = false;
    gum.triangleBudget = 3000;
    gum.mesh = meshGum(upper, upper ? kUpper : kLower);
    faceModelSpace(gum.mesh);
    model.parts.push_back(std::move(gum));
  }

  DetailSpec spec;
  spec.file = "teeth";
  spec.idPrefix = "teeth_";
  spec.managerType = "script_teeth_cutmain";
  spec.baseMaterialField = "teathcut";
  spec.baseMaterial = "tooth";
  spec.pieceType = "teethclick";
  spec.selectMaterial = "tooth_selected";
  return writeDetailModel(model, spec, context, error);
}

}  // namespace anatome::content
