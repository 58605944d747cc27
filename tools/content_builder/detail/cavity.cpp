// "CAVITY": the body cavities as pieces around the trunk of the body (centimetres from the
// soles, +z forward, the body's right at +x): the thoracic cavity's lining cut open from
// the front, the pleural and pericardial cavities inside it, the diaphragm, and the
// abdominal and pelvic cavities below. Also "HEART_ANIM", the view the cavity view opens on.
#include <algorithm>
#include <cmath>

#include "core/grid_mesher.h"
#include "core/parallel.h"
#include "detail/detail_data.h"
#include "detail/detail_fragment.h"
#include "detail/detail_models.h"

namespace anatome::content {
namespace {

constexpr float kCell = 0.25f;  // cm

const glm::vec3 kThorax(0.0f, 127.5f, 1.5f);
const glm::vec3 kThoraxRadii(14.0f, 15.0f, 9.0f);
const glm::vec3 kHeart(-1.6f, 119.5f, 4.0f);  // the heart bulges to the body's left (-x)
const glm::vec3 kHeartRadii(6.0f, 6.2f, 5.0f);

// The upper surface of the diaphragm: a dome, higher on the right above the liver.
float domeField(glm::vec3 p, float grow) {
  glm::vec3 q = p;
  q.y -= 0.9f * (p.x / 14.0f);
  return sdf::ellipsoid(q, glm::vec3(0.0f, 103.0f, 1.0f), glm::vec3(14.0f, 11.5f, 10.0f) + grow);
}

float pleuralField(glm::vec3 p, float side) {
  const glm::vec3 c(side * 7.2f, 127.0f, 1.0f);
  float d = sdf::ellipsoid(p, c, glm::vec3(side > 0 ? 5.8f : 5.5f, 13.5f, 7.6f));
  d = std::max(d, -domeField(p, 0.9f));                         // resting on the diaphragm
  d = std::max(d, 2.2f - side * p.x);                            // the mediastinum beside
  d = sdf::smoothSubtract(d, sdf::ellipsoid(p, kHeart, kHeartRadii + 1.2f), 0.8f);
  return d;
}

float field(int piece, glm::vec3 p) {
  switch (piece) {
    case 0: {  // the lining of the chest, the front half cut away
      const float outer = sdf::ellipsoid(p, kThorax, kThoraxRadii);
      float d = std::abs(outer) - 0.35f;
      d = std::max(d, p.z - 0.5f);
      return std::max(d, -domeField(p, 0.6f));
    }
    case 1: {  // the pericardial sac: rounded, wider at its base, its apex down and left
      const float base = sdf::ellipsoid(p, kHeart + glm::vec3(0.6f, 1.2f, -0.5f), kHeartRadii);
      const float apex = sdf::sphere(p, kHeart + glm::vec3(-3.2f, -3.4f, 1.6f), 3.4f);
      return sdf::smoothUnion(base, apex, 2.5f);
    }
    case 2: return pleuralField(p, 1.0f);
    case 3: return pleuralField(p, -1.0f);
    case 4: {  // a sheet following the dome
      float d = std::abs(domeField(p, 0.3f)) - 0.3f;
      return std::max(d, 106.0f - p.y);
    }
    case 5: {
      float d = sdf::ellipsoid(p, glm::vec3(0.0f, 101.0f, 1.5f), glm::vec3(13.0f, 13.5f, 9.5f));
      d = std::max(d, domeField(p, -0.7f));  // under the diaphragm
      return std::max(d, 92.0f - p.y);
    }
    default: {
      const float d =
          sdf::ellipsoid(p, glm::vec3(0.0f, 87.0f, 0.5f), glm::vec3(10.5f, 7.5f, 7.5f));
      return std::max(d, p.y - 91.6f);
    }
  }
}

struct Box {
  glm::vec3 lo, hi;
};
Box pieceBox(int piece) {
  switch (piece) {
    case 0: return {{-15, 104, -8}, {15, 143, 1}};
    case 1: return {{-8, 112, -2}, {5, 126, 10}};
    case 2: return {{1, 104, -7}, {14, 141, 9}};
    case 3: return {{-14, 104, -7}, {-1, 141, 9}};
    case 4: return {{-15, 105, -10}, {15, 116, 12}};
    case 5: return {{-14, 91, -9}, {14, 115, 12}};
    default: return {{-11, 79, -8}, {11, 92, 9}};
  }
}

}  // namespace

bool buildCavity(const BuildContext& context, std::string& error) {
  const auto dataFile = context.dataDir / "cavity.json";
  const nlohmann::json data = readDataFile(dataFile);
  const auto& pieces = data.at("pieces");
  if (pieces.size() != 7) {
    error = dataFile.string() + ": expected 7 pieces";
    return false;
  }
  Model model;
  model.name = "cavity";
  model.rootName = "CAVITY";
  model.addMaterial(plainMaterial("cavity", "Cavity", {0.86f, 0.62f, 0.58f, 1.0f}));
  model.addMaterial(plainMaterial("cavity_selected", "Cavity selected", {0.35f, 0.72f, 1.0f, 1.0f}));

  std::vector<Part> parts(pieces.size());
  parallelFor(parts.size(), [&](size_t i) {
    Part& part = parts[i];
    part.name = pieces.at(i).at("name").get<std::string>();
    part.group = pieces.at(i).at("group").get<std::string>();
    part.description = pieces.at(i).at("description").get<std::string>();
    part.system = "Cavities";
    part.material = "cavity";
    part.triangleBudget = 4000;
    const Box box = pieceBox(static_cast<int>(i));
    part.mesh = meshField([&](glm::vec3 p) { return field(static_cast<int>(i), p); }, box.lo,
                          box.hi, kCell);
    smoothTaubin(part.mesh, 4);
    transformMesh(part.mesh, glm::mat4(glm::vec4(0.01f, 0, 0, 0), glm::vec4(0, 0.01f, 0, 0),
                                       glm::vec4(0, 0, 0.01f, 0), glm::vec4(0, 0, 0, 1)));
    faceModelSpace(part.mesh);
  });
  for (Part& p : parts) {
    model.group(p.group, "", "Cavities");
    model.parts.push_back(std::move(p));
  }

  DetailSpec spec;
  spec.file = "cavity";
  spec.idPrefix = "cavity_";
  spec.managerType = "cavitiman";
  spec.baseMaterialField = "sobj";
  spec.baseMaterial = "cavity";
  spec.pieceType = "cavityclick";
  spec.selectMaterial = "cavity_selected";
  spec.pieceReferences = true;
  spec.cavityFields = true;
  // The heart's own view: framed on the pericardial cavity with room for the lungs beside.
  const glm::vec3 heartCentre = faceModelSpace(kHeart * 0.01f);
  Bounds heart{heartCentre - kHeartRadii * 0.022f, heartCentre + kHeartRadii * 0.022f};
  spec.extraViews.push_back({"HEART_ANIM", heart.center(), frameBounds(heart)});
  return writeDetailModel(model, spec, context, error);
}

}  // namespace anatome::content
