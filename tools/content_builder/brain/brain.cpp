/*
 * Turns a labelled voxel volume and a JSON table into brain parts, once as solid halves added to
 * the body and once as a separate model with a part for each label. Both entry points start with
 * loadSource, which reads and checks the data and works out the placement that maps voxels and
 * atlas millimetres to model space. Label surfaces are then built in parallel into a list sized
 * beforehand and moved into the model one after another. The brainstem comes from distance
 * functions instead and goes in last.
 */
#include "brain/brain.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "brain/brain_atlas.h"
#include "brain/brain_mesh.h"
#include "core/grid_mesher.h"
#include "core/parallel.h"

namespace anatome::content {
namespace {

constexpr const char* kRegionsFile = "brain_regions.json";
constexpr const char* kBrainGroup = "Brain";
constexpr const char* kSystem = "Nervous";

struct WholePart {
  std::string name, group, division, description;
  char side = 0;
};

// A brainstem part: name, group and description from the data; the shape is built here.
struct StemPart {
  std::string name, group, description;
};

// Everything both renderings need, read once per rendering.
struct BrainSource {
  NiftiVolume volume;
  std::vector<BrainRegion> regions;
  std::vector<LabelBox> boxes;  // by label index
  std::vector<WholePart> whole;
  StemPart wholeStem;             // the brainstem as one part
  // Order counts: a row's position is also the piece number in stemField and the index of its
  // colour, and only the number of rows is checked.
  std::vector<StemPart> stem;     // midbrain, pons, medulla oblongata
  BrainPlacement placement;
};

nlohmann::json readJson(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AtlasError(file.string() + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::exception& e) {
    throw AtlasError(file.string() + ": is not valid JSON: " + e.what());
  }
}

// A label without voxels adds nothing, and if none has voxels the result stays empty, which the
// callers test or pass on to labelSurface. Labels index `boxes` directly, so each must be below
// its size.
LabelBox unionBox(const std::vector<LabelBox>& boxes, const std::vector<int>& labels) {
  LabelBox box;
  for (int label : labels) {
    const LabelBox& b = boxes[static_cast<size_t>(label)];
    if (b.empty()) continue;
    box.min = glm::min(box.min, b.min);
    box.max = glm::max(box.max, b.max);
    box.voxels += b.voxels;
  }
  return box;
}

BrainSource loadSource(const BuildContext& context) {
  BrainSource source;
  const auto table = context.dataDir / kRegionsFile;
  source.regions = nameRegions(readRegionKinds(table), readAalLabels(kAalLabels));
  source.volume = readNifti(kAalVolume);
  // One more than the highest index, since labels index the boxes directly: a highest index of 9
  // needs 10 slots, with slot 0 unused.
  int labelCount = 1;
  for (const BrainRegion& r : source.regions) labelCount = std::max(labelCount, r.index + 1);
  source.boxes = labelBoxes(source.volume, labelCount);

  const nlohmann::json doc = readJson(table);
  try {
    for (const auto& row : doc.at("whole")) {
      WholePart part{row.at("name").get<std::string>(), row.at("group").get<std::string>(),
                     row.at("division").get<std::string>(),
                     row.at("description").get<std::string>()};
      const std::string side = row.at("side").get<std::string>();
      // Only the first character counts, so "L" gives 'L'. An empty string gives 0, the value
      // nameRegion sets for midline labels; labelsOf compares the two exactly.
      part.side = side.empty() ? 0 : side[0];
      source.whole.push_back(part);
    }
    const auto stemPart = [](const nlohmann::json& row) {
      return StemPart{row.at("name").get<std::string>(), row.at("group").get<std::string>(),
                      row.at("description").get<std::string>()};
    };
    source.wholeStem = stemPart(doc.at("brainstem").at("whole"));
    for (const auto& row : doc.at("brainstem").at("parts")) source.stem.push_back(stemPart(row));
    if (source.stem.size() != 3)
      throw AtlasError(table.string() + ": the brainstem needs its three parts");
    const auto& placement = doc.at("placement");
    const auto& center = placement.at("center");
    const double length = placement.at("length").get<double>();
    if (length <= 0.0) throw AtlasError(table.string() + ": placement length must be positive");

    // Fit the labelled brain's front-to-back extent to `length`, centred on `center`.
    std::vector<int> all;
    for (const BrainRegion& r : source.regions) all.push_back(r.index);
    const LabelBox box = unionBox(source.boxes, all);
    if (box.empty()) throw AtlasError(kAalVolume.string() + ": holds none of the atlas labels");
    // The volume's axes may run backwards in atlas space, so `hi` can lie below `lo`; the midpoint
    // is the same either way, and the extent takes an absolute value further down.
    const glm::dvec3 lo = source.volume.world(glm::dvec3(box.min));
    const glm::dvec3 hi = source.volume.world(glm::dvec3(box.max));
    BrainPlacement& p = source.placement;
    p.voxelToWorld = source.volume.voxelToWorld;
    p.atlasCenter = (lo + hi) * 0.5;
    // The data give the centre like the body's data: centimetres, +z forward.
    p.center = glm::dvec3(center.at(0).get<double>(), center.at(1).get<double>(),
                          -center.at(2).get<double>()) * 0.01;
    // Model units per atlas millimetre: a length of 17 cm over an extent of 170 mm gives 0.17 /
    // 170 = 0.001. The lower limit of 1 avoids a division by zero when the labels fill a single
    // slice.
    p.scale = length * 0.01 / std::max(1.0, std::abs(hi.y - lo.y));
  } catch (const nlohmann::json::exception& e) {
    throw AtlasError(table.string() + ": " + e.what());
  }
  return source;
}

std::vector<int> labelsOf(const BrainSource& source, const std::string& division, char side) {
  std::vector<int> labels;
  for (const BrainRegion& r : source.regions)
    if (r.division == division && r.side == side) labels.push_back(r.index);
  return labels;
}

TriMesh placedSurface(const BrainSource& source, const std::vector<int>& labels,
                      const LabelSurfaceOptions& options) {
  TriMesh mesh = labelSurface(source.volume, labels, unionBox(source.boxes, labels), options);
  transformMesh(mesh, source.placement.voxelToModel());
  return mesh;
}

// The groups of one rendering under `top`: the cerebral and cerebellar halves, then the
// midline parts (one group in the one-colour rendering, the vermis and the brainstem in the
// region rendering).
void addRenderingGroups(Model& model, const std::string& top,
                        const std::vector<std::string>& midline) {
  for (const char* name :
       {kLeftBrainGroup, kRightBrainGroup, kLeftCerebellumGroup, kRightCerebellumGroup})
    model.group(name, top, kSystem);
  for (const std::string& name : midline) model.group(name, top, kSystem);
}

// The brainstem in atlas millimetres (the atlas labels stop at the thalamus and the
// cerebellum): the midbrain under the thalami, the pons bulging in front of the cerebellum,
// the medulla running down through the foramen magnum to meet the spinal cord.
float stemField(int piece, glm::vec3 p) {
  // All three are distances, negative inside, so std::max with a plane cuts a shape off. The pons,
  // centred at z = -28 with a half-height of 12, reaches from -40 to -16.
  const float midbrain =
      sdf::capsule(p, glm::vec3(0, -21, -2), glm::vec3(0, -25, -15), 11.0f, 10.0f);
  const float pons = sdf::ellipsoid(p, glm::vec3(0, -23, -28), glm::vec3(16, 12.5f, 12));
  const float medulla = sdf::capsule(p, glm::vec3(0, -30, -38), glm::vec3(0, -33, -80), 9.5f, 6.5f);
  switch (piece) {
    // At z = -20 the plane term is -12 + 20 = 8, positive and therefore outside; only what lies
    // above z = -12 is kept.
    case 0: return std::max(midbrain, -12.0f - p.z);           // down to the pons
    case 1: return std::max(pons, std::max(-40.0f - p.z, p.z + 14.0f));
    case 2: return std::max(medulla, p.z + 39.0f);
    // Any other number, such as the -1 from addBrain, gives the whole stem; the blends of 4 mm
    // round off the creases where the shapes meet.
    default: return sdf::smoothUnion(sdf::smoothUnion(midbrain, pons, 4.0f), medulla, 4.0f);
  }
}

TriMesh stemMesh(const BrainSource& source, int piece) {
  TriMesh mesh = meshField([piece](glm::vec3 p) { return stemField(piece, p); },
                           glm::vec3(-20, -45, -85), glm::vec3(20, -5, 12), 0.8f);
  smoothTaubin(mesh, 4);
  // The field is in atlas millimetres, not voxels, so this takes worldToModel where the label
  // surfaces take voxelToModel.
  transformMesh(mesh, source.placement.worldToModel());
  return mesh;
}

Part stemPart(const BrainSource& source, const StemPart& stem, int piece,
              const std::string& material) {
  Part part;
  part.name = stem.name;
  part.group = stem.group;
  part.system = kSystem;
  part.material = material;
  part.description = stem.description;
  part.mesh = stemMesh(source, piece);
  part.triangleBudget = 1500;
  return part;
}

// Triangle budget from the raw surface: small regions keep their shape, big ones share.
size_t regionBudget(const TriMesh& raw) {
  // A raw surface of 14000 triangles gets 1000. The lower limit holds below 4200 triangles and the
  // upper one above 33600.
  return std::clamp<size_t>(raw.triangleCount() / 14, 300, 2400);
}

MaterialDef material(const std::string& key, const std::string& name, glm::vec3 color,
                     glm::vec4 xray) {
  MaterialDef m;
  m.key = key;
  m.name = name;
  m.color = glm::vec4(color, 1.0f);
  m.xrayColor = xray;
  return m;
}

}  // namespace

void addBrain(BodyModels& body, const BuildContext& context) {
  BrainSource source;
  // Loading ends before the body is touched, so a failure leaves it just as it was.
  try {
    source = loadSource(context);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "content builder: brain: %s; the body is built without the brain\n",
                 e.what());
    return;
  }
  Model& model = body.shared;
  // The lookup sees only groups that exist by now, so whatever creates "Nervous System" has to run
  // before this.
  const std::string nervous = model.findGroup("Nervous System") ? "Nervous System" : "";
  model.group(kBrainGroup, nervous, kSystem);
  addRenderingGroups(model, kBrainGroup, {source.wholeStem.group});
  model.addMaterial(material("brain", "Brain", glm::vec3(0.93f, 0.74f, 0.72f),
                             glm::vec4(0.95f, 0.75f, 0.8f, 0.3f)));

  // Sized up front so that each task writes only its own slot and needs no lock; the order of the
  // parts then follows the table, not the timing.
  std::vector<Part> parts(source.whole.size());
  parallelFor(parts.size(), [&](size_t i) {
    const WholePart& w = source.whole[i];
    Part& part = parts[i];
    part.name = w.name;
    part.group = w.group;
    part.system = kSystem;
    part.material = "brain";
    part.description = w.description;
    part.mesh = placedSurface(source, labelsOf(source, w.division, w.side),
                              {.fillHoles = true, .smoothingPasses = 24});
    part.triangleBudget = w.division == "cerebrum" ? 12000 : w.division == "cerebellum" ? 4000 : 1500;
  });
  // A row whose labels have no voxels is left out here, while buildBrainRegions fails in the same
  // case.
  for (Part& part : parts)
    if (!part.mesh.empty()) model.parts.push_back(std::move(part));
  model.parts.push_back(stemPart(source, source.wholeStem, -1, "brain"));
}

bool buildBrainRegions(const BuildContext& context, std::string& error) {
  BrainSource source;
  try {
    source = loadSource(context);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  Model model;
  model.name = "brain_regions";
  model.rootName = "Brain regions";
  addRenderingGroups(model, "", {kVermisGroup, source.stem.front().group});

  std::vector<Part> parts(source.regions.size());
  parallelFor(parts.size(), [&](size_t i) {
    const BrainRegion& region = source.regions[i];
    Part& part = parts[i];
    part.name = region.name;
    part.group = region.group;
    part.system = kSystem;
    part.material = "region_" + region.aalName;
    part.description = region.description;
    // Holes stay open, since the enclosed voxels may belong to another region. Fewer smoothing
    // passes than in the one-colour rendering keep more of a small region's shape.
    part.mesh = placedSurface(source, {region.index}, {.fillHoles = false, .smoothingPasses = 8});
    part.triangleBudget = regionBudget(part.mesh);
  });
  for (size_t i = 0; i < parts.size(); ++i) {
    const BrainRegion& region = source.regions[i];
    // Checked after the parallel loop, so `error` has a single writer and names the first empty
    // region in list order. writeModel has not run yet, so a failed build writes no model.
    if (parts[i].mesh.empty()) {
      error = kAalVolume.string() + ": label " + std::to_string(region.index) + " (" +
              region.aalName + ") has no voxels";
      return false;
    }
    // Mixes 35 percent white into each channel: 0.6 becomes 0.6 * 0.65 + 0.35 = 0.74.
    const glm::vec3 xray = glm::mix(region.color, glm::vec3(1.0f), 0.35f);
    // The material key is read from the part, so this has to come before the part is moved away.
    model.addMaterial(material(parts[i].material, region.name, region.color,
                               glm::vec4(xray, 0.3f)));
    model.parts.push_back(std::move(parts[i]));
  }

  const glm::vec3 stemColors[] = {{0.80f, 0.62f, 0.55f}, {0.72f, 0.55f, 0.50f},
                                  {0.64f, 0.50f, 0.48f}};
  for (int i = 0; i < 3; ++i) {
    const StemPart& stem = source.stem[static_cast<size_t>(i)];
    const std::string key = "stem_" + std::to_string(i);
    model.addMaterial(material(key, stem.name, stemColors[i],
                               glm::vec4(glm::mix(stemColors[i], glm::vec3(1.0f), 0.35f), 0.3f)));
    model.parts.push_back(stemPart(source, stem, i, key));
  }

  FragmentOptions options;
  options.idPrefix = "brainregions_";
  options.active = false;
  // The part records refer to the including scene's objects by the ids the body uses.
  options.gameId = "game";
  options.cameraSystemId = "camsys";
  options.contentId = "content";
  options.parentLabelId = "parentname";
  return context.writeModel(model, "brain_regions", options, error);
}

}  // namespace anatome::content
