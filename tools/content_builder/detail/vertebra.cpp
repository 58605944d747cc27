// "Vertibra": the vertebral column as 26 pieces (C1 to L5, the sacrum and the coccyx) in
// enough detail to tell the regions apart: the body, the arch around the canal, the spinous
// process (short and forked in the neck, long and steep in the back, a broad hatchet in the
// lumbar spine), the transverse processes (pierced in the neck) and the joint processes.
// Shapes are in millimetres in each vertebra's frame (y up the column, z forward); the
// pieces stand where the body's skeleton puts its vertebrae.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "core/grid_mesher.h"
#include "core/parallel.h"
#include "detail/detail_data.h"
#include "detail/detail_fragment.h"
#include "detail/detail_models.h"

namespace anatome::content {
namespace {

constexpr float kCell = 0.6f;  // mm

enum class Kind { Atlas, Axis, Cervical, Thoracic, Lumbar, Sacrum, Coccyx };

struct Vertebra {
  Kind kind = Kind::Thoracic;
  float t = 0.0f;  // 0 at the top of its region, 1 at the bottom
  int number = 0;  // within its region
};

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Distance to an elliptic cylinder along y with semi-axes (rx, rz), half height h, rounded.
float ellipticDisc(glm::vec3 p, glm::vec3 c, float rx, float rz, float h, float round) {
  const glm::vec3 q = p - c;
  const float across = (glm::length(glm::vec2(q.x / rx, q.z / rz)) - 1.0f) * std::min(rx, rz);
  const glm::vec2 d(across + round, std::abs(q.y) - h + round);
  return std::min(std::max(d.x, d.y), 0.0f) + glm::length(glm::max(d, glm::vec2(0.0f))) - round;
}

// A ring around y (an elliptic tube of the given wall thickness and half height).
float ellipticRing(glm::vec3 p, glm::vec3 c, float rx, float rz, float wall, float h) {
  const glm::vec3 q = p - c;
  const float across = (glm::length(glm::vec2(q.x / rx, q.z / rz)) - 1.0f) * std::min(rx, rz);
  const glm::vec2 d(std::abs(across) - wall * 0.5f, std::abs(q.y) - h);
  return std::min(std::max(d.x, d.y), 0.0f) + glm::length(glm::max(d, glm::vec2(0.0f)));
}

float typicalVertebra(glm::vec3 p, const Vertebra& v) {
  const float t = v.t;
  float bw, bd, bh, fw, fd, wall, spLen, spDrop, trLen, trBack;
  switch (v.kind) {
    case Kind::Cervical:
      bw = lerp(16, 22, t), bd = lerp(14, 16, t), bh = lerp(12, 13.5f, t);
      fw = lerp(23, 21, t), fd = 13, wall = 4.2f;
      spLen = v.number == 7 ? 30.0f : lerp(12, 18, t), spDrop = v.number == 7 ? 8.0f : 4.0f;
      trLen = 10, trBack = 0;
      break;
    case Kind::Lumbar:
      bw = lerp(42, 50, t), bd = lerp(30, 34, t), bh = lerp(24, 26, t);
      fw = lerp(21, 25, t), fd = 16, wall = 6.5f;
      spLen = lerp(27, 22, t), spDrop = 3;
      trLen = lerp(20, 24, t), trBack = 4;
      break;
    default:  // thoracic, steepest in the middle of the back
      bw = lerp(25, 38, t), bd = lerp(17, 29, t), bh = lerp(15, 22, t);
      fw = 16, fd = 15, wall = 5.5f;
      spLen = lerp(32, 26, t), spDrop = lerp(12, 8, t) + 12.0f * std::sin(t * 3.14159f);
      trLen = lerp(17, 12, t), trBack = 12;
      break;
  }
  const float bodyShape = ellipticDisc(p, glm::vec3(0.0f), bw * 0.5f, bd * 0.5f, bh * 0.5f, 2.0f);
  float d = bodyShape;
  // The arch: a ring behind the body enclosing the vertebral foramen.
  const float archH = bh * (v.kind == Kind::Lumbar ? 0.45f : 0.38f);
  const glm::vec3 canal(0.0f, 0.0f, -(bd * 0.5f + fd * 0.5f + wall * 0.3f));
  const float ring = ellipticRing(p, canal, fw * 0.5f + wall * 0.5f, fd * 0.5f + wall * 0.5f,
                                  wall, archH);
  d = sdf::smoothUnion(d, ring, 1.5f);
  const glm::vec3 back = canal + glm::vec3(0.0f, 0.0f, -(fd * 0.5f + wall * 0.7f));
  // Spinous process.
  const glm::vec3 tip = back + glm::vec3(0.0f, -spDrop, -spLen);
  if (v.kind == Kind::Lumbar) {
    const glm::vec3 mid = (back + tip) * 0.5f;
    d = sdf::smoothUnion(d, sdf::box(p, mid, glm::vec3(2.8f, bh * 0.32f, spLen * 0.5f), 1.8f), 1.5f);
  } else if (v.kind == Kind::Cervical && v.number < 7) {
    const glm::vec3 fork = back + (tip - back) * 0.6f;
    d = sdf::smoothUnion(d, sdf::capsule(p, back, fork, 2.6f, 2.2f), 1.2f);
    for (float side : {-1.0f, 1.0f})
      d = sdf::smoothUnion(d, sdf::capsule(p, fork, tip + glm::vec3(side * 4.0f, 0, 0), 2.0f, 1.6f),
                           1.0f);
  } else {
    d = sdf::smoothUnion(d, sdf::capsule(p, back, tip, 3.4f, 2.4f), 1.5f);
  }
  // Transverse and joint processes on both sides.
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 root(side * (fw * 0.5f + wall * 0.6f), 0.0f, canal.z + fd * 0.15f);
    if (v.kind == Kind::Cervical) {
      // Forward and out from the side of the body, with the foramen for the vertebral artery.
      const glm::vec3 start(side * bw * 0.45f, 0.0f, -bd * 0.15f);
      const glm::vec3 end = start + glm::vec3(side * trLen, -1.0f, -2.0f);
      float process = sdf::box(p, (start + end) * 0.5f, glm::vec3(trLen * 0.5f + 2, 3.0f, 4.5f), 2.0f);
      process = sdf::smoothSubtract(
          process,
          ellipticDisc(p, start + (end - start) * 0.45f, 2.3f, 2.3f, 6.0f, 0.3f), 0.6f);
      d = sdf::smoothUnion(d, process, 1.2f);
    } else {
      const glm::vec3 end = root + glm::vec3(side * trLen, 1.5f, -trBack);
      const float r = v.kind == Kind::Lumbar ? 3.0f : 4.0f;
      d = sdf::smoothUnion(d, sdf::capsule(p, root, end, r + 0.8f, r), 1.5f);
      if (v.kind == Kind::Thoracic && v.number <= 10)  // facet for the rib's tubercle
        d = sdf::smoothUnion(d, sdf::sphere(p, end + glm::vec3(0, 0, 2.0f), r * 0.8f), 1.0f);
    }
    // Joint processes: short pillars up and down at the root of the arch.
    const glm::vec3 pillar(side * (fw * 0.35f + wall * 0.3f), 0.0f, canal.z - fd * 0.1f);
    d = sdf::smoothUnion(d, sdf::capsule(p, pillar - glm::vec3(0, bh * 0.55f, 1.0f),
                                         pillar + glm::vec3(0, bh * 0.55f, 1.0f), 3.2f, 3.0f),
                         1.2f);
  }
  // Keep the canal open.
  d = std::max(d, -ellipticDisc(p, canal, fw * 0.5f, fd * 0.5f, bh, 0.5f));
  return d;
}

float atlas(glm::vec3 p) {
  const glm::vec3 canal(0.0f, 0.0f, -8.0f);
  float d = ellipticRing(p, canal, 15.5f, 17.0f, 5.0f, 4.5f);
  for (float side : {-1.0f, 1.0f}) {
    d = sdf::smoothUnion(d, sdf::ellipsoid(p, glm::vec3(side * 12.5f, 0.0f, -2.0f),
                                           glm::vec3(6.0f, 7.0f, 9.5f)), 1.5f);
    float process = sdf::capsule(p, glm::vec3(side * 15.0f, 0, -3), glm::vec3(side * 36.0f, 0, -5),
                                 5.0f, 4.0f);
    process = sdf::smoothSubtract(
        process, ellipticDisc(p, glm::vec3(side * 21.0f, 0, -3.5f), 2.6f, 2.6f, 8.0f, 0.3f), 0.6f);
    d = sdf::smoothUnion(d, process, 1.5f);
  }
  d = sdf::smoothUnion(d, sdf::sphere(p, glm::vec3(0, 0, -26.5f), 4.0f), 1.5f);  // back tubercle
  d = sdf::smoothUnion(d, sdf::sphere(p, glm::vec3(0, 0, 9.5f), 3.5f), 1.5f);    // front tubercle
  return std::max(d, -ellipticDisc(p, glm::vec3(0, 0, -5.0f), 11.0f, 12.0f, 12.0f, 0.5f));
}

float axis(glm::vec3 p) {
  Vertebra v{Kind::Cervical, 0.0f, 2};
  float d = typicalVertebra(p, v);
  d = sdf::smoothUnion(d, ellipticDisc(p, glm::vec3(0, -2.0f, 0), 9.0f, 8.0f, 8.0f, 2.0f), 1.5f);
  d = sdf::smoothUnion(d, sdf::capsule(p, glm::vec3(0, 6, 0.5f), glm::vec3(0, 20, 0.5f), 5.0f, 4.2f),
                       1.5f);  // the dens
  // A larger forked spinous process than the typical cervical vertebra.
  const glm::vec3 back(0, 0, -27.0f);
  for (float side : {-1.0f, 1.0f})
    d = sdf::smoothUnion(
        d, sdf::capsule(p, back, back + glm::vec3(side * 6.0f, -5.0f, -14.0f), 4.0f, 3.0f), 1.5f);
  return d;
}

// The sacrum in its own frame: y from the base (0) down to the apex, z forward. It curves
// backwards and carries four pairs of foramina.
float sacrum(glm::vec3 p) {
  constexpr float kLength = 105.0f;
  const float t = std::clamp(-p.y / kLength, 0.0f, 1.0f);
  const float bend = -14.0f * t * t;  // the concave front faces the pelvis
  const float half = lerp(52.0f, 10.0f, std::pow(t, 0.8f));
  const float thick = lerp(26.0f, 8.0f, t);
  const glm::vec3 q(p.x, p.y, p.z - bend);
  float d = sdf::box(q, glm::vec3(0.0f, -kLength * 0.5f, 0.0f),
                     glm::vec3(half, kLength * 0.5f, thick * 0.5f), 4.0f);
  // The body of S1 on top and the median crest behind.
  d = sdf::smoothUnion(d, ellipticDisc(p, glm::vec3(0, -6, 6), 24.0f, 16.0f, 6.0f, 2.0f), 3.0f);
  d = sdf::smoothUnion(d, sdf::capsule(q, glm::vec3(0, -8, -thick * 0.5f), glm::vec3(0, -80, -4), 3.0f, 2.0f),
                       2.0f);
  for (int i = 0; i < 4; ++i) {
    const float y = -18.0f - 19.0f * i;
    const float ti = -y / kLength;
    const float x = lerp(52.0f, 10.0f, std::pow(ti, 0.8f)) * 0.42f + 3.0f;
    for (float side : {-1.0f, 1.0f}) {
      const glm::vec3 c(side * x, y, -14.0f * ti * ti);
      const glm::vec3 h = p - c;
      d = std::max(d, -(glm::length(glm::vec2(h.x, h.y)) - lerp(5.0f, 3.0f, ti)));
    }
  }
  // The sacral canal.
  d = std::max(d, -sdf::capsule(q, glm::vec3(0, 5, -4), glm::vec3(0, -70, -2), 7.0f, 3.0f));
  return d;
}

float coccyx(glm::vec3 p) {
  float d = 1e9f;
  glm::vec3 at(0.0f);
  for (int i = 0; i < 4; ++i) {
    const float s = 1.0f - 0.2f * i;
    d = sdf::smoothUnion(d, sdf::ellipsoid(p, at, glm::vec3(11.0f, 5.0f, 6.5f) * s), 2.0f);
    at += glm::vec3(0.0f, -8.0f * s, 2.2f);
  }
  return d;
}

float field(glm::vec3 p, const Vertebra& v) {
  switch (v.kind) {
    case Kind::Atlas: return atlas(p);
    case Kind::Axis: return axis(p);
    case Kind::Sacrum: return sacrum(p);
    case Kind::Coccyx: return coccyx(p);
    default: return typicalVertebra(p, v);
  }
}

const char* ordinal(int n) {
  static const char* kWords[] = {"",        "first",   "second",   "third",   "fourth",
                                 "fifth",   "sixth",   "seventh",  "eighth",  "ninth",
                                 "tenth",   "eleventh", "twelfth", "thirteenth"};
  return kWords[std::clamp(n, 0, 13)];
}

struct Placement {
  glm::vec3 center;  // metres
  glm::vec3 up;      // along the column
  float scale = 1.0f;
};

}  // namespace

std::vector<std::string> vertebraNames() {
  std::vector<std::string> names = {"C1 (atlas)", "C2 (axis)"};
  for (int i = 3; i <= 7; ++i) names.push_back("C" + std::to_string(i));
  for (int i = 1; i <= 12; ++i) names.push_back("T" + std::to_string(i));
  for (int i = 1; i <= 5; ++i) names.push_back("L" + std::to_string(i));
  names.push_back("Sacrum");
  names.push_back("Coccyx");
  return names;
}

bool buildVertebrae(const BuildContext& context, std::string& error) {
  const auto dataFile = context.dataDir / "vertebra.json";
  const nlohmann::json data = readDataFile(dataFile);
  const nlohmann::json skeleton = readDataFile(context.dataDir / "skeleton.json");
  const std::vector<std::string> names = vertebraNames();
  const auto& pieces = data.at("pieces");
  if (pieces.size() != names.size()) {
    error = dataFile.string() + ": expected " + std::to_string(names.size()) + " pieces";
    return false;
  }

  // Centres along the column from the body's skeleton (cm), then the sacrum and coccyx.
  std::vector<glm::vec2> centres;  // (y, z) in cm
  std::vector<float> scales;
  for (const auto& row : skeleton.at("vertebrae").at("list")) {
    centres.push_back({row.at(1).get<float>(), row.at(2).get<float>()});
    scales.push_back(row.size() > 3 ? row.at(3).get<float>() : 1.0f);
  }
  if (centres.size() != 24) {
    error = (context.dataDir / "skeleton.json").string() + ": expected 24 vertebrae in the list";
    return false;
  }
  centres.push_back({88.6f, -1.5f});  // the top of the sacrum, just under L5
  centres.push_back({77.9f, -5.6f});  // the top of the coccyx, under the sacral apex
  scales.push_back(1.0f);
  scales.push_back(1.0f);

  Model model;
  model.name = "vertebra";
  model.rootName = "Vertibra";
  model.addMaterial(plainMaterial("vertebra", "Vertebra", {0.93f, 0.89f, 0.80f, 1.0f}));
  model.addMaterial(plainMaterial("vertebra_selected", "Vertebra selected", {0.35f, 0.72f, 1.0f, 1.0f}));
  for (const char* g : {"Cervical vertebrae", "Thoracic vertebrae", "Lumbar vertebrae",
                        "Sacrum and coccyx"})
    model.group(g, "", "Skeletal");

  std::vector<Part> parts(names.size());
  parallelFor(parts.size(), [&](size_t i) {
    const auto& piece = pieces.at(i);
    Vertebra v;
    std::string group;
    const std::string region = piece.at("region").get<std::string>();
    if (i == 0) v = {Kind::Atlas, 0.0f, 1}, group = "Cervical vertebrae";
    else if (i == 1) v = {Kind::Axis, 0.0f, 2}, group = "Cervical vertebrae";
    else if (i < 7) v = {Kind::Cervical, (i - 2) / 4.0f, int(i) + 1}, group = "Cervical vertebrae";
    else if (i < 19) v = {Kind::Thoracic, (i - 7) / 11.0f, int(i) - 6}, group = "Thoracic vertebrae";
    else if (i < 24) v = {Kind::Lumbar, (i - 19) / 4.0f, int(i) - 18}, group = "Lumbar vertebrae";
    else if (i == 24) v = {Kind::Sacrum, 0.0f, 0}, group = "Sacrum and coccyx";
    else v = {Kind::Coccyx, 0.0f, 0}, group = "Sacrum and coccyx";

    Part& part = parts[i];
    part.name = names[i];
    part.group = group;
    part.system = "Skeletal";
    part.material = "vertebra";
    part.triangleBudget = v.kind == Kind::Sacrum ? 3000 : 1600;
    if (piece.contains("description")) {
      part.description = piece.at("description").get<std::string>();
    } else {
      std::string text = data.at("regions").at(region).get<std::string>();
      text = fillIn(text, "name", part.name);
      text = fillIn(text, "ordinal", ordinal(v.number));
      part.description = fillIn(text, "next", ordinal(v.number + 1));
    }

    // Sampling boxes (mm) that just hold each kind, to keep the field evaluations down.
    glm::vec3 lo(-44, -22, -68), hi(44, 18, 22);  // lumbar
    if (v.kind == Kind::Sacrum) lo = {-58, -112, -28}, hi = {58, 10, 30};
    if (v.kind == Kind::Coccyx) lo = {-13, -30, -9}, hi = {13, 7, 16};
    if (v.kind == Kind::Atlas) lo = {-42, -10, -32}, hi = {42, 10, 14};
    if (v.kind == Kind::Axis || v.kind == Kind::Cervical) lo = {-36, -18, -55}, hi = {36, 23, 12};
    if (v.kind == Kind::Thoracic) lo = {-36, -38, -72}, hi = {36, 15, 18};
    part.mesh = meshField([&](glm::vec3 p) { return field(p, v); }, lo, hi, kCell);
    smoothTaubin(part.mesh, 3);

    // Tilt with the column: up along the line through the neighbouring centres.
    const glm::vec2 above = centres[i == 0 ? 0 : i - 1];
    const glm::vec2 below = centres[std::min(i + 1, centres.size() - 1)];
    glm::vec2 up = glm::normalize(above - below);
    // The sacrum runs down and back from its base; the coccyx curls forward again.
    if (v.kind == Kind::Sacrum) up = glm::normalize(glm::vec2(0.94f, 0.35f));
    if (v.kind == Kind::Coccyx) up = glm::normalize(glm::vec2(0.9f, -0.44f));
    const glm::vec3 y(0.0f, up.x, up.y), z(0.0f, -up.y, up.x);
    const glm::vec3 centre(0.0f, centres[i].x * 0.01f, centres[i].y * 0.01f);
    const glm::mat4 frame(glm::vec4(1, 0, 0, 0), glm::vec4(y, 0), glm::vec4(z, 0),
                          glm::vec4(centre, 1));
    transformMesh(part.mesh, frame * glm::scale(glm::mat4(1.0f), glm::vec3(0.001f * scales[i])));
    faceModelSpace(part.mesh);
  });
  for (Part& p : parts) model.parts.push_back(std::move(p));

  DetailSpec spec;
  spec.file = "vertebra";
  spec.idPrefix = "vertebra_";
  spec.managerType = "scriptVertibraMain";
  spec.baseMaterialField = "sobj";
  spec.baseMaterial = "vertebra";
  spec.pieceType = "Script_qVertibraiclick";
  spec.selectMaterial = "vertebra_selected";
  spec.pieceReferences = true;
  // The vertebra picker and the information panel cover the lowest quarter of the screen.
  spec.clearBelow = 0.25f;
  return writeDetailModel(model, spec, context, error);
}

}  // namespace anatome::content
