// The generated anatomy content, walked as the app loads it: every part is a complete part
// (renderer, mesh collider, record with two materials and a description, view preset,
// parent group), every group lists exactly its parts, the names other components look up
// exist, meshes are sound and within their budgets, and the builder is deterministic.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "camera/smooth_orbit_viewchanger.h"
#include "platform/physics.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "scene/child_active.h"
#include "scene/knowobjects.h"
#include "support/fixture.h"
#include "support/shared_scene.h"

namespace anatome::test {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = ANATOME_CONTENT_DIR;
const fs::path kScene = fs::path(ANATOME_SOURCE_DIR) / "tests/fixtures/content.scene.json";

constexpr size_t kMaxPartTriangles = 20000;
constexpr size_t kMaxBodyTriangles = 1000000;
constexpr uintmax_t kMaxBodyBytes = 40u * 1024 * 1024;

int sentences(const std::string& text) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if ((text[i] == '.' || text[i] == '!' || text[i] == '?') &&
        (i + 1 == text.size() || text[i + 1] == ' '))
      ++count;
  return count;
}

class ContentCheck : public SharedSceneTest<ContentCheck> {
 public:
  static fs::path sceneFile() { return kScene; }

 protected:
  static std::vector<knowobjects*> parts() {
    std::vector<knowobjects*> out;
    for (Component* c : scene().componentsOf(typeInfoOf<knowobjects>()))
      out.push_back(static_cast<knowobjects*>(c));
    return out;
  }
};

TEST_F(ContentCheck, EveryPartIsCompleteAndUniquelyNamed) {
  const auto all = parts();
  EXPECT_GE(all.size(), 250u);
  std::set<std::string> names;
  for (knowobjects* record : all) {
    GameObject& part = record->gameObject();
    SCOPED_TRACE(part.name());
    EXPECT_TRUE(names.insert(part.name()).second) << "two parts are named " << part.name();
    ASSERT_TRUE(part.renderer());
    ASSERT_TRUE(part.mesh());
    ASSERT_TRUE(part.collider());
    EXPECT_EQ(part.collider()->shape, ColliderShape::Mesh);
    ASSERT_GE(record->materials.size(), 2u);
    EXPECT_TRUE(record->materials[0] && record->materials[1]);
    EXPECT_EQ(record->materials[1]->shader, "xray");
    ASSERT_FALSE(record->objectinfo.empty());
    const int n = sentences(record->objectinfo[0]);
    EXPECT_TRUE(n >= 2 && n <= 4) << n << " sentences: " << record->objectinfo[0];
    EXPECT_EQ(record->objectinfo[0].find('{'), std::string::npos) << record->objectinfo[0];
    const auto* preset = part.getComponent<SmoothOrbitViewchanger>();
    ASSERT_TRUE(preset);
    EXPECT_GT(preset->CamDistance, 0.0f);
    ASSERT_TRUE(record->parentobject);
    const auto* group = record->parentobject->getComponent<childActive>();
    ASSERT_TRUE(group) << "parent " << record->parentobject->name() << " has no childActive";
    EXPECT_NE(std::find(group->Childgameobject.begin(), group->Childgameobject.end(), &part),
              group->Childgameobject.end());
    EXPECT_EQ(part.parent(), record->parentobject);
  }
  // Groups are found by name too (the parent label, the layer buttons): no group may
  // share a name with a part.
  for (Component* c : scene().componentsOf(typeInfoOf<childActive>()))
    EXPECT_FALSE(names.count(c->gameObject().name())) << "a group and a part are named "
                                                      << c->gameObject().name();
  // The part record's references to the including scene resolve.
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front()->dr_game, scene().findById("game"));
  EXPECT_EQ(all.front()->dr_CameraSystem, scene().findById("camsys"));
}

TEST_F(ContentCheck, EveryGroupListsExactlyItsParts) {
  for (Component* c : scene().componentsOf(typeInfoOf<childActive>())) {
    auto* group = static_cast<childActive*>(c);
    SCOPED_TRACE(group->gameObject().name());
    for (GameObject* child : group->Childgameobject) {
      ASSERT_TRUE(child);
      const auto* record = child->getComponent<knowobjects>();
      ASSERT_TRUE(record) << child->name() << " is listed but is no part";
      EXPECT_EQ(record->parentobject, &group->gameObject()) << child->name();
    }
  }
}

TEST_F(ContentCheck, TheNamesOtherComponentsLookUpExist) {
  struct Wanted {
    const char* name;
    bool group;  // a childActive group; else a part
  };
  const Wanted wanted[] = {
      {"Heart", false},          {"LeftArm", false},
      {"Muscle System", true},   {"Female Muslce_Ok", true},
      {"Reproductive System", true}, {"Reproductive System.", true},
      {"Breast", true},          {"Urinary System .", true},
      {"Urinary System.", true}, {"Vertebral Column", true},
      {"Leftbrain", true},       {"Rightbrain", true},
      {"Left cerebellum", true},
  };
  for (const auto& w : wanted) {
    SCOPED_TRACE(w.name);
    GameObject* o = scene().findAny(w.name);
    ASSERT_TRUE(o);
    if (w.group) {
      const auto* g = o->getComponent<childActive>();
      ASSERT_TRUE(g);
      EXPECT_FALSE(g->Childgameobject.empty());
    } else {
      EXPECT_TRUE(o->getComponent<knowobjects>());
    }
  }
  // The male model shows at start; the female one waits for the "MF" switch.
  ASSERT_TRUE(scene().findAny("Male") && scene().findAny("FeMale"));
  EXPECT_TRUE(scene().findAny("Male")->activeSelf());
  EXPECT_FALSE(scene().findAny("FeMale")->activeSelf());
  EXPECT_TRUE(scene().find("Reproductive System"));
  EXPECT_FALSE(scene().find("Reproductive System."));
}

TEST_F(ContentCheck, MeshesAreSoundAndWithinBudget) {
  size_t total = 0;
  std::set<const Mesh*> seen;
  for (knowobjects* record : parts()) {
    const Mesh& mesh = *record->gameObject().mesh();
    SCOPED_TRACE(record->gameObject().name());
    if (!seen.insert(&mesh).second) continue;
    const size_t triangles = mesh.triangleCount();
    total += triangles;
    EXPECT_GE(triangles, 4u);
    EXPECT_LE(triangles, kMaxPartTriangles);
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    const Vec3 size = mesh.bounds.size();
    EXPECT_GT(std::min(size.x, std::min(size.y, size.z)), 1e-4f);
    size_t degenerate = 0;
    for (const SubMesh& sub : mesh.subMeshes)
      for (size_t t = 0; t + 2 < sub.indices.size(); t += 3) {
        ASSERT_LT(std::max({sub.indices[t], sub.indices[t + 1], sub.indices[t + 2]}),
                  mesh.positions.size());
        const Vec3 a = mesh.positions[sub.indices[t]], b = mesh.positions[sub.indices[t + 1]],
                   c = mesh.positions[sub.indices[t + 2]];
        degenerate += glm::length(glm::cross(b - a, c - a)) <= 2e-12f;
      }
    EXPECT_EQ(degenerate, 0u);
    for (const Vec3& n : mesh.normals) {
      if (std::abs(glm::length(n) - 1.0f) > 1e-3f) {
        ADD_FAILURE() << "a normal is not unit length";
        break;
      }
    }
  }
  EXPECT_LE(total, kMaxBodyTriangles);
  // Every part of every generated model keeps to the triangle budget the builder gave it,
  // and the mesh that loaded is the one the builder wrote.
  size_t budgeted = 0;
  for (const auto& entry : fs::directory_iterator(kContent)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".budgets.json")) continue;
    std::ifstream in(entry.path());
    const nlohmann::json budgets = nlohmann::json::parse(in);
    for (auto it = budgets.begin(); it != budgets.end(); ++it) {
      SCOPED_TRACE(it.key());
      const size_t triangles = it.value().at("triangles").get<size_t>();
      EXPECT_LE(triangles, it.value().at("budget").get<size_t>());
      ++budgeted;
      if (!name.starts_with("body_")) continue;
      const GameObject* part = scene().findAny(it.key());
      ASSERT_TRUE(part && part->mesh());
      EXPECT_EQ(part->mesh()->triangleCount(), triangles);
    }
  }
  EXPECT_GE(budgeted, parts().size());
  uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(kContent))
    if (entry.path().extension() == ".glb") bytes += entry.file_size();
  EXPECT_LE(bytes, kMaxBodyBytes);
}

TEST_F(ContentCheck, ATapOnAPartHitsItsCollider) {
  // A ray straight down onto the skull from above meets the skull (or the skin, which
  // starts hidden, so not that): the colliders are the parts' own meshes.
  GameObject* skull = scene().find("Skull");
  ASSERT_TRUE(skull);
  const Bounds b = skull->worldBounds();
  const Vec3 top(skull->position().x, b.max.y + 1.0f, skull->position().z);
  RaycastHit hit;
  ASSERT_TRUE(runtime_->physics().raycast(Ray{top, Vec3(0.0f, -1.0f, 0.0f)}, hit));
  EXPECT_EQ(hit.object, skull);
}

// A part's own view, on a phone held upright (9:16), shows the whole part between the top
// bar (the screen's top 7.5 %) and the information panel (its lower 28 %), and not as a
// speck: it fills at least a quarter of that band's height or of the screen's width, or
// reaches that far in depth (seen once the student turns it).
TEST_F(ContentCheck, EveryPartsViewFramesItAboveTheInformationPanel) {
  constexpr float kAspect = 9.0f / 16.0f;
  constexpr float kTop = 1.0f - 2.0f * 0.075f;  // in half heights from the centre
  constexpr float kBottom = -1.0f + 2.0f * 0.28f;
  for (knowobjects* record : parts()) {
    GameObject& part = record->gameObject();
    SCOPED_TRACE(part.name());
    const auto* preset = part.getComponent<SmoothOrbitViewchanger>();
    ASSERT_TRUE(preset && part.mesh());
    // The glide brings the orbit pivot to the part and the camera to the preset's
    // rotation, half height and pan (in the camera's own axes).
    const Quat r = eulerToQuat(preset->CamRotation);
    const Vec3 right = r * Vec3(1, 0, 0), up = r * Vec3(0, 1, 0), ahead = r * Vec3(0, 0, 1);
    const float half = preset->CamDistance;
    const Vec3 pan(preset->CamPanValues.x, preset->CamPanValues.y, 0.0f);
    Vec3 low(1e9f), high(-1e9f);
    for (const Vec3& v : part.mesh()->positions) {
      const Vec3 d = part.transformPoint(v) - part.position();
      const Vec3 s = (Vec3(glm::dot(d, right), glm::dot(d, up), glm::dot(d, ahead)) - pan) / half;
      low = glm::min(low, s);
      high = glm::max(high, s);
    }
    EXPECT_LE(high.y, kTop);
    EXPECT_GE(low.y, kBottom);
    EXPECT_LE(std::max(high.x, -low.x), kAspect);
    const Vec3 extent = high - low;
    const bool speck = extent.y < (kTop - kBottom) / 4.0f &&
                       std::max(extent.x, extent.z) < 2.0f * kAspect / 4.0f;
    EXPECT_FALSE(speck) << "the part fills " << extent.x << " x " << extent.y;
  }
}

// The same sources give byte-identical files: build the body again and compare.
TEST(ContentBuilder, IsDeterministic) {
  const fs::path out = tempFolder("content-again");
  const std::string command = std::string("\"") + ANATOME_CONTENT_BUILDER + "\" \"" +
                              out.string() + "\" \"" + ANATOME_SOURCE_DIR +
                              "/tools/content_builder/data\" body > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* file : {"body_shared.glb", "body_shared.scene.json", "body_male.glb",
                           "body_female.scene.json"}) {
    SCOPED_TRACE(file);
    std::ifstream a(kContent / file, std::ios::binary), b(out / file, std::ios::binary);
    ASSERT_TRUE(a && b);
    const std::string first((std::istreambuf_iterator<char>(a)), {});
    const std::string second((std::istreambuf_iterator<char>(b)), {});
    EXPECT_TRUE(first == second);
  }
}

}  // namespace
}  // namespace anatome::test
