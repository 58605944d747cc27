// The animated figure of the animation panel: a jointed mannequin (hips, spine, head, arms,
// legs) whose glb carries two looping node animations, "walk" and "run", walking in place.
// The fragment nests the segments as the glb nodes are nested, so the clips find them by
// name, and gives the root an Animator: "change" true plays "walk"; the unbound "run" clip
// is the default and plays at the start.
#include "figure/figure.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "core/asset_writer.h"
#include "core/grid_mesher.h"
#include "core/parallel.h"
#include "core/simplify.h"

namespace anatome::content {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kRootName = "Walking figure";
constexpr float kCell = 0.008f;  // metres

// A segment hangs from its joint (the node's origin) along -y unless said otherwise. The
// figure faces -z, as the body does.
struct Segment {
  const char* name;
  int parent;       // index into the table, -1 for a child of the root
  glm::vec3 joint;  // relative to the parent's joint (metres)
  glm::vec3 a, b;   // capsule ends in the segment's frame
  float ra, rb;
};

const Segment kSegments[] = {
    {"Hips", -1, {0.0f, 0.95f, 0.0f}, {-0.09f, 0.0f, 0.0f}, {0.09f, 0.0f, 0.0f}, 0.085f, 0.085f},
    {"Spine", 0, {0.0f, 0.06f, 0.0f}, {0.0f, 0.04f, 0.0f}, {0.0f, 0.36f, 0.0f}, 0.11f, 0.125f},
    {"Head", 1, {0.0f, 0.45f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.13f, 0.01f}, 0.045f, 0.095f},
    {"Right upper arm", 1, {0.2f, 0.4f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -0.27f, 0.0f}, 0.045f,
     0.038f},
    {"Right forearm", 3, {0.0f, -0.29f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -0.25f, 0.0f}, 0.036f,
     0.028f},
    {"Left upper arm", 1, {-0.2f, 0.4f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -0.27f, 0.0f}, 0.045f,
     0.038f},
    {"Left forearm", 5, {0.0f, -0.29f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -0.25f, 0.0f}, 0.036f,
     0.028f},
    {"Right thigh", 0, {0.095f, -0.04f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -0.42f, 0.0f}, 0.07f,
     0.05f},
    {"Right shin", 7, {0.0f, -0.44f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -0.4f, 0.0f}, 0.048f,
     0.035f},
    {"Right foot", 8, {0.0f, -0.43f, 0.0f}, {0.0f, -0.02f, 0.03f}, {0.0f, -0.04f, -0.14f}, 0.035f,
     0.03f},
    {"Left thigh", 0, {-0.095f, -0.04f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -0.42f, 0.0f}, 0.07f,
     0.05f},
    {"Left shin", 10, {0.0f, -0.44f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -0.4f, 0.0f}, 0.048f,
     0.035f},
    {"Left foot", 11, {0.0f, -0.43f, 0.0f}, {0.0f, -0.02f, 0.03f}, {0.0f, -0.04f, -0.14f}, 0.035f,
     0.03f},
};
constexpr int kSegmentCount = sizeof(kSegments) / sizeof(kSegments[0]);

TriMesh segmentMesh(const Segment& s) {
  auto field = [&](glm::vec3 p) { return sdf::capsule(p, s.a, s.b, s.ra, s.rb); };
  const float r = std::max(s.ra, s.rb);
  TriMesh mesh = meshField(field, glm::min(s.a, s.b) - r, glm::max(s.a, s.b) + r, kCell);
  smoothTaubin(mesh, 3);
  finishMesh(mesh, 900);
  return mesh;
}

// One gait: joint swing in degrees over a cycle. A hanging limb swings forward with a
// negative rotation about x; knees fold with positive angles, elbows with negative ones.
struct Gait {
  const char* name;
  float period;  // seconds per cycle
  float hipSwing, hipBias;
  float kneeBend;  // peak flexion while the leg swings through
  float armSwing;
  float elbowBend;
  float bob;   // vertical movement of the hips (m)
  float lean;  // forward lean of the spine (deg)
};
constexpr Gait kWalk{"walk", 1.1f, 24.0f, -3.0f, 55.0f, 18.0f, 15.0f, 0.02f, 3.0f};
constexpr Gait kRun{"run", 0.7f, 42.0f, -8.0f, 105.0f, 42.0f, 85.0f, 0.05f, 12.0f};

// The gait angles are written for a figure facing +z; the figure faces -z like the body
// (its right at +x), which mirrors every rotation about x.
glm::vec4 pitch(float degrees) {
  const glm::quat q = glm::angleAxis(glm::radians(-degrees), glm::vec3(1.0f, 0.0f, 0.0f));
  return {q.x, q.y, q.z, q.w};
}

// Angle of segment `index` at phase `u` (0 to 1) of the gait.
float jointAngle(const Gait& g, int index, float u) {
  constexpr float kTau = 6.2831853f;
  const bool left = index == 5 || index == 6 || index >= 10;
  const float phase = u * kTau + (left ? kTau * 0.5f : 0.0f);
  switch (index) {
    case 1: return g.lean;
    case 3: case 5: return g.armSwing * std::sin(phase);  // each arm swings with the other leg
    case 4: case 6: return -(g.elbowBend + 0.3f * g.elbowBend * std::sin(phase));
    case 7: case 10: return -g.hipSwing * std::sin(phase) + g.hipBias;
    case 8: case 11: {
      const float swing = std::max(0.0f, std::sin(phase + 0.9f));
      return g.kneeBend * swing * swing + 4.0f;
    }
    case 9: case 12: return -8.0f * std::sin(phase + 0.4f);
    default: return 0.0f;
  }
}

std::vector<GlbWriter::Channel> gaitChannels(const Gait& g, const std::vector<int>& nodes) {
  constexpr int kKeys = 24;
  std::vector<float> times;
  for (int k = 0; k <= kKeys; ++k) times.push_back(g.period * float(k) / kKeys);
  std::vector<GlbWriter::Channel> channels;
  for (int i = 1; i < kSegmentCount; ++i) {
    GlbWriter::Channel c;
    c.node = nodes[static_cast<size_t>(i)];
    c.rotation = true;
    c.times = times;
    // The last key repeats the first, so the loop closes.
    for (int k = 0; k <= kKeys; ++k)
      c.values.push_back(pitch(jointAngle(g, i, float(k % kKeys) / kKeys)));
    channels.push_back(std::move(c));
  }
  GlbWriter::Channel bob;
  bob.node = nodes[0];
  bob.times = times;
  for (int k = 0; k <= kKeys; ++k) {
    const float u = float(k % kKeys) / kKeys;
    // Two bounces per cycle, lowest at each foot strike.
    const float lift = g.bob * std::cos(u * 12.566371f);
    bob.values.push_back(glm::vec4(kSegments[0].joint + glm::vec3(0.0f, lift, 0.0f), 0.0f));
  }
  channels.push_back(std::move(bob));
  return channels;
}

Json vec3(glm::vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

std::vector<std::string> figureClipNames() { return {kWalk.name, kRun.name}; }

bool buildFigure(const BuildContext& context, std::string& error) {
  std::vector<TriMesh> meshes(kSegmentCount);
  parallelFor(meshes.size(), [&](size_t i) { meshes[i] = segmentMesh(kSegments[i]); });

  const glm::vec4 color(0.55f, 0.78f, 0.95f, 1.0f);
  GlbWriter writer;
  const int material = writer.addMaterial("Figure", color, 0.0f, 0.5f);
  const int root = writer.addNode(kRootName);
  std::vector<int> nodes;
  for (int i = 0; i < kSegmentCount; ++i) {
    const Segment& s = kSegments[i];
    const int mesh = writer.addMesh(s.name, meshes[static_cast<size_t>(i)], material);
    const int parent = s.parent < 0 ? root : nodes[static_cast<size_t>(s.parent)];
    nodes.push_back(writer.addNode(s.name, mesh, parent, s.joint));
  }
  for (const Gait* g : {&kWalk, &kRun}) writer.addAnimation(g->name, gaitChannels(*g, nodes));
  if (!writer.write(context.outDir / "figure.glb", error)) return false;

  const std::string gltf = "content:figure.glb";
  const Json animator{{"type", "Animator"},
                      {"fields", {{"parameters", {"change"}}, {"state", kRun.name}}}};
  const Json walk{{"type", "AnimatorClip"},
                  {"fields", {{"name", kWalk.name}, {"parameter", "change"}, {"loop", true},
                              {"gltf", gltf}, {"animation", kWalk.name}}}};
  const Json run{{"type", "AnimatorClip"},
                 {"fields", {{"name", kRun.name}, {"loop", true}, {"gltf", gltf},
                             {"animation", kRun.name}}}};
  Json objects = Json::array();
  objects.push_back({{"id", "figure_root"},
                     {"name", kRootName},
                     {"components", Json::array({animator, walk, run})}});
  for (int i = 0; i < kSegmentCount; ++i) {
    const Segment& s = kSegments[i];
    const std::string parent =
        s.parent < 0 ? "figure_root" : objectId("figure_", kSegments[s.parent].name);
    objects.push_back({{"id", objectId("figure_", s.name)},
                       {"name", s.name},
                       {"parent", parent},
                       {"position", vec3(s.joint)},
                       {"mesh", {{"gltf", gltf}, {"node", s.name}}},
                       {"renderer", {{"material", "figure"}}}});
  }
  const Json material0{{"id", "figure"},
                       {"name", "Figure"},
                       {"color", {color.r, color.g, color.b, color.a}}};
  Json doc{{"name", "figure"},
           {"format", 1},
           {"materials", Json::array({material0})},
           {"objects", objects}};
  return writeFileIfChanged(context.outDir / "figure.scene.json", doc.dump(1, ' ') + "\n", error);
}

}  // namespace anatome::content
