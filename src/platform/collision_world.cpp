#include "platform/collision_world.h"

#include <embree3/rtcore.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scene.h"

// Two levels: one Embree scene per distinct collider mesh, built once and shared by every
// collider using it, and a top level of a single user geometry with one primitive per
// collider. A mesh primitive transforms the ray into the object's space and traces it into
// the mesh's scene; boxes, spheres and capsules are intersected directly. Moving objects
// only updates their primitives' bounds and rebuilds the top level, which costs far less
// per collider than committing one Embree instance geometry each.

namespace anatome {

namespace {

Vec3 unitOrZero(Vec3 v) {
  const float length = glm::length(v);
  return std::isfinite(length) && length > 0.0f ? v / length : Vec3(0.0f);
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// m * v, spelled out: on the query path it must inline.
inline Vec3 times(const glm::mat3& m, Vec3 v) { return m[0] * v.x + m[1] * v.y + m[2] * v.z; }

bool finite(const Mat4& m) {
  for (int c = 0; c < 4; ++c) {
    if (!finite(Vec3(m[c])) || !std::isfinite(m[c][3])) return false;
  }
  return true;
}

// One device for the process: its thread pool builds the mesh structures (queries run on
// the calling thread), and making it is costly.
RTCDevice sharedDevice() {
  static const RTCDevice device = [] {
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    return rtcNewDevice(fmt::format("threads={}", threads).c_str());
  }();
  return device;
}

// The collider fields the placement depends on, and the object's mesh slot (which a mesh
// collider falls back to). The enabled flag is not among them: it is read at each hit.
struct Snapshot {
  ColliderShape shape = ColliderShape::Mesh;
  Vec3 center{0.0f};
  Vec3 size{0.0f};
  float radius = 0.0f;
  float height = 0.0f;
  int direction = 0;
  const Mesh* mesh = nullptr;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshotOf(const GameObject& o, const Collider& c) {
  Snapshot s{c.shape, c.center, c.size, c.radius, c.height, c.direction, nullptr};
  if (c.shape == ColliderShape::Mesh) s.mesh = c.mesh != nullptr ? c.mesh : o.mesh();
  return s;
}

struct MeshScene {
  RTCScene scene = nullptr;
  Bounds bounds;
  std::string problem;
};

struct Entry {
  GameObject* object = nullptr;
  const Collider* collider = nullptr;
  Snapshot seen;
  unsigned long mark = 0;
  unsigned slot = 0;    // primitive id in the top level
  bool active = false;  // the object is active in the hierarchy
  // The last placement and what it was made from.
  bool placed = false;
  Snapshot placedFor;
  Mat4 placedAt{0.0f};
  bool usable = false;
  std::string problem;
  ColliderShape kind = ColliderShape::Mesh;
  RTCScene meshScene = nullptr;
  // Mesh, box: world to object space (linear part and offset), and object-space normals to
  // world space.
  glm::mat3 toLocal{1.0f};
  Vec3 toLocalOffset{0.0f};
  glm::mat3 normalMatrix{1.0f};
  Vec3 boxMin{0.0f}, boxMax{0.0f};  // box, object space
  Vec3 a{0.0f}, b{0.0f};            // sphere (a == b) or capsule axis, world space
  float r = 0.0f;
  Vec3 lo{0.0f}, hi{0.0f};  // world bounds

  bool hittable() const { return active && usable; }
  Vec3 localPoint(Vec3 world) const { return times(toLocal, world) + toLocalOffset; }
};

// The top level's primitives, by primitive id (null for a free slot).
struct Slots {
  std::vector<Entry*> entries;
};

struct RawHit {
  unsigned slot = 0;
  float t = 0.0f;
  Vec3 normal{0.0f};  // object space for meshes, world space otherwise
};

// Every query passes this context; Embree hands a pointer to its first member to the
// callbacks. With `collect` set, hits are recorded there and rejected, so the traversal
// goes on and finds them all.
struct QueryContext {
  RTCIntersectContext base;
  std::vector<RawHit>* collect = nullptr;
};

QueryContext& queryOf(RTCIntersectContext* context) {
  return *reinterpret_cast<QueryContext*>(context);
}

// Mesh triangles: front faces only (the geometry normal, counter-clockwise, faces the ray).
// The mesh primitive puts its slot in the context's instance id before tracing the mesh.
void frontFacesOnly(const RTCFilterFunctionNArguments* args) {
  const auto& query = *reinterpret_cast<const QueryContext*>(args->context);
  for (unsigned i = 0; i < args->N; ++i) {
    if (args->valid[i] != -1) continue;
    const Vec3 normal(RTCHitN_Ng_x(args->hit, args->N, i), RTCHitN_Ng_y(args->hit, args->N, i),
                      RTCHitN_Ng_z(args->hit, args->N, i));
    const Vec3 dir(RTCRayN_dir_x(args->ray, args->N, i), RTCRayN_dir_y(args->ray, args->N, i),
                   RTCRayN_dir_z(args->ray, args->N, i));
    if (!(glm::dot(normal, dir) < 0.0f)) {
      args->valid[i] = 0;
    } else if (query.collect != nullptr) {
      query.collect->push_back(
          {RTCHitN_instID(args->hit, args->N, i, 0), RTCRayN_tfar(args->ray, args->N, i), normal});
      args->valid[i] = 0;
    }
  }
}

Vec3 closestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float lengthSquared = glm::dot(ab, ab);
  if (lengthSquared <= 0.0f) return a;
  return a + ab * std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f);
}

// Where the ray o + t d (unit d) enters the sphere, for t >= 0.
bool enterSphere(Vec3 c, float r, Vec3 o, Vec3 d, float& t) {
  const Vec3 oc = o - c;
  const float b = glm::dot(oc, d);
  const float h = b * b - (glm::dot(oc, oc) - r * r);
  if (h < 0.0f) return false;
  t = -b - std::sqrt(h);
  return t >= 0.0f;
}

// Where the ray enters the side of the cylinder about a-b, between its end planes.
bool enterCylinderSide(Vec3 a, Vec3 b, float r, Vec3 o, Vec3 d, float& t) {
  const Vec3 ba = b - a, oa = o - a;
  const float baba = glm::dot(ba, ba), bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
  const float k2 = baba - bard * bard;
  if (baba <= 0.0f || k2 <= 1e-12f * baba) return false;  // no side, or a ray along the axis
  const float k1 = baba * glm::dot(oa, d) - baoa * bard;
  const float k0 = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
  const float h = k1 * k1 - k2 * k0;
  if (h < 0.0f) return false;
  t = (-k1 - std::sqrt(h)) / k2;
  const float y = baoa + t * bard;
  return t >= 0.0f && y > 0.0f && y < baba;
}

// The first entry into the capsule (a sphere when a == b), with its normal; false when the
// ray misses it or starts inside. The origin being outside, the entry is the nearest of the
// three surfaces' entries.
bool enterCapsule(const Entry& e, Vec3 o, Vec3 d, float& t, Vec3& normal) {
  const Vec3 q = closestOnSegment(o, e.a, e.b);
  if (glm::dot(o - q, o - q) <= e.r * e.r) return false;
  float best = std::numeric_limits<float>::infinity(), candidate = 0.0f;
  if (enterSphere(e.a, e.r, o, d, candidate)) best = std::min(best, candidate);
  if (e.b != e.a && enterSphere(e.b, e.r, o, d, candidate)) best = std::min(best, candidate);
  if (enterCylinderSide(e.a, e.b, e.r, o, d, candidate)) best = std::min(best, candidate);
  if (!std::isfinite(best)) return false;
  t = best;
  const Vec3 p = o + d * t;
  normal = unitOrZero(p - closestOnSegment(p, e.a, e.b));
  return true;
}

// Slab test in the object's space, where the box is axis-aligned (t is the world ray's).
bool enterBox(const Entry& e, Vec3 worldOrigin, Vec3 worldDir, float& t, Vec3& normal) {
  const Vec3 o = e.localPoint(worldOrigin);
  const Vec3 d = times(e.toLocal, worldDir);
  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  int axis = -1;
  for (int k = 0; k < 3; ++k) {
    if (d[k] == 0.0f) {
      if (o[k] < e.boxMin[k] || o[k] > e.boxMax[k]) return false;
      continue;
    }
    const float t1 = (e.boxMin[k] - o[k]) / d[k], t2 = (e.boxMax[k] - o[k]) / d[k];
    if (std::min(t1, t2) > enter) {
      enter = std::min(t1, t2);
      axis = k;
    }
    exit = std::min(exit, std::max(t1, t2));
  }
  if (axis < 0 || enter > exit || enter < 0.0f) return false;
  t = enter;
  Vec3 local(0.0f);
  local[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  normal = unitOrZero(times(e.normalMatrix, local));
  return true;
}

// Traces the ray into the mesh's own scene in the object's space.
void intersectMesh(const Entry& e, const RTCIntersectFunctionNArguments* args, RTCRayHit& rayhit) {
  RTCRay& ray = rayhit.ray;
  const Vec3 o = e.localPoint(Vec3(ray.org_x, ray.org_y, ray.org_z));
  const Vec3 d = times(e.toLocal, Vec3(ray.dir_x, ray.dir_y, ray.dir_z));
  RTCRayHit local;
  local.ray.org_x = o.x;
  local.ray.org_y = o.y;
  local.ray.org_z = o.z;
  local.ray.dir_x = d.x;
  local.ray.dir_y = d.y;
  local.ray.dir_z = d.z;
  local.ray.tnear = ray.tnear;
  local.ray.tfar = ray.tfar;  // the transform keeps t: d is not normalised
  local.ray.time = 0.0f;
  local.ray.mask = ~0u;
  local.ray.id = 0;
  local.ray.flags = 0;
  local.hit.geomID = RTC_INVALID_GEOMETRY_ID;
  local.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
  args->context->instID[0] = args->primID;
  rtcIntersect1(e.meshScene, args->context, &local);
  args->context->instID[0] = RTC_INVALID_GEOMETRY_ID;
  if (local.hit.geomID == RTC_INVALID_GEOMETRY_ID) return;
  ray.tfar = local.ray.tfar;
  rayhit.hit = local.hit;
  rayhit.hit.primID = args->primID;
  rayhit.hit.geomID = args->geomID;
  rayhit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
}

void intersectCollider(const RTCIntersectFunctionNArguments* args) {
  // Only single rays are traced (rtcIntersect1).
  if (args->N != 1 || args->valid[0] != -1) return;
  const Entry* e = static_cast<const Slots*>(args->geometryUserPtr)->entries[args->primID];
  // Colliders switched off are skipped here, so writing `enabled` needs no bookkeeping.
  if (e == nullptr || !e->hittable() || !e->collider->enabled) return;
  RTCRayHit& rayhit = *reinterpret_cast<RTCRayHit*>(args->rayhit);
  if (e->kind == ColliderShape::Mesh) return intersectMesh(*e, args, rayhit);
  RTCRay& ray = rayhit.ray;
  const Vec3 o(ray.org_x, ray.org_y, ray.org_z), d(ray.dir_x, ray.dir_y, ray.dir_z);
  float t = 0.0f;
  Vec3 normal(0.0f);
  const bool entered = e->kind == ColliderShape::Box ? enterBox(*e, o, d, t, normal)
                                                     : enterCapsule(*e, o, d, t, normal);
  if (!entered || t < ray.tnear || t > ray.tfar) return;
  QueryContext& query = queryOf(args->context);
  if (query.collect != nullptr) {
    query.collect->push_back({args->primID, t, normal});
    return;
  }
  ray.tfar = t;
  RTCHit& hit = rayhit.hit;
  hit.Ng_x = normal.x;
  hit.Ng_y = normal.y;
  hit.Ng_z = normal.z;
  hit.u = hit.v = 0.0f;
  hit.primID = args->primID;
  hit.geomID = args->geomID;
  hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
}

void colliderBounds(const RTCBoundsFunctionArguments* args) {
  const Entry* e = static_cast<const Slots*>(args->geometryUserPtr)->entries[args->primID];
  if (e == nullptr || !e->hittable()) {
    *args->bounds_o = RTCBounds{1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // empty
    return;
  }
  *args->bounds_o = RTCBounds{e->lo.x, e->lo.y, e->lo.z, 0.0f, e->hi.x, e->hi.y, e->hi.z, 0.0f};
}

// The world box around a transformed box: its centre moves, its half extents spread over
// the absolute values of the linear part.
void transformBounds(const Mat4& m, Vec3 min, Vec3 max, Vec3& lo, Vec3& hi) {
  const Vec3 center(m * Vec4((min + max) * 0.5f, 1.0f));
  const Vec3 half = (max - min) * 0.5f;
  const Vec3 extent =
      glm::abs(Vec3(m[0])) * half.x + glm::abs(Vec3(m[1])) * half.y + glm::abs(Vec3(m[2])) * half.z;
  lo = center - extent;
  hi = center + extent;
}

float maxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

// False when `world` has no inverse.
bool setInverse(Entry& e, const Mat4& world) {
  const Mat4 inverse = glm::affineInverse(world);
  if (!finite(inverse)) return false;
  e.toLocal = glm::mat3(inverse);
  e.toLocalOffset = Vec3(inverse[3]);
  e.normalMatrix = glm::transpose(e.toLocal);
  return true;
}

class EmbreeWorld final : public CollisionWorld {
 public:
  EmbreeWorld(Runtime& runtime, Scene& scene, RTCDevice device);
  ~EmbreeWorld() override;
  EmbreeWorld(const EmbreeWorld&) = delete;
  EmbreeWorld& operator=(const EmbreeWorld&) = delete;

  Scene& scene() const override { return scene_; }
  void sync() override;
  bool holds(const GameObject* o) const override { return byObject_.contains(o); }
  bool closest(const Ray& ray, float maxDistance, RaycastHit& hit) override;
  std::vector<RaycastHit> all(const Ray& ray, float maxDistance) override;
  size_t builtMeshCount() const override;

 private:
  void refreshAll();
  void update(Entry& e);
  Entry& add(GameObject& o);
  void remove(Entry& e);
  std::string place(Entry& e, const Snapshot& s, const Mat4& world);
  std::string placeMesh(Entry& e, const Snapshot& s, const Mat4& world);
  std::string placeBox(Entry& e, const Snapshot& s, const Mat4& world);
  std::string placeRound(Entry& e, const Snapshot& s, const Mat4& world);
  void report(Entry& e, std::string problem);
  const MeshScene& meshScene(const Mesh& mesh);
  void commit();
  void checkDevice(std::string_view what);
  bool trace(const Ray& ray, float maxDistance, QueryContext& query, RTCRayHit& rayhit);
  RaycastHit finish(const Ray& ray, const RawHit& raw) const;

  Runtime& runtime_;
  Scene& scene_;
  RTCDevice device_;
  RTCScene top_ = nullptr;
  RTCGeometry colliders_ = nullptr;
  Slots slots_;
  std::vector<unsigned> freeSlots_;
  std::unordered_map<const Mesh*, MeshScene> meshes_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<const GameObject*, Entry*> byObject_;
  unsigned long seenChanges_ = 0;
  long scannedFrame_ = 0;
  unsigned long mark_ = 0;
  bool everSynced_ = false;
  bool dirty_ = false;
};

EmbreeWorld::EmbreeWorld(Runtime& runtime, Scene& scene, RTCDevice device)
    : runtime_(runtime), scene_(scene), device_(device) {
  top_ = rtcNewScene(device_);
  rtcSetSceneFlags(top_, RTC_SCENE_FLAG_DYNAMIC);
  rtcSetSceneBuildQuality(top_, RTC_BUILD_QUALITY_LOW);
  colliders_ = rtcNewGeometry(device_, RTC_GEOMETRY_TYPE_USER);
  rtcSetGeometryUserData(colliders_, &slots_);
  rtcSetGeometryBoundsFunction(colliders_, colliderBounds, nullptr);
  rtcSetGeometryIntersectFunction(colliders_, intersectCollider);
  rtcSetGeometryBuildQuality(colliders_, RTC_BUILD_QUALITY_LOW);
  rtcSetGeometryUserPrimitiveCount(colliders_, 0);
  rtcCommitGeometry(colliders_);
  rtcAttachGeometry(top_, colliders_);
  rtcCommitScene(top_);
}

EmbreeWorld::~EmbreeWorld() {
  rtcReleaseGeometry(colliders_);
  rtcReleaseScene(top_);
  for (auto& [mesh, m] : meshes_) {
    if (m.scene != nullptr) rtcReleaseScene(m.scene);
  }
}

void EmbreeWorld::checkDevice(std::string_view what) {
  const RTCError error = rtcGetDeviceError(device_);
  if (error != RTC_ERROR_NONE)
    runtime_.log().write(fmt::format("Physics: Embree error {} {}", static_cast<int>(error), what));
}

void EmbreeWorld::sync() {
  const long frame = runtime_.time().frameCount;
  if (!everSynced_ || scene_.changeCount() != seenChanges_) {
    everSynced_ = true;
    seenChanges_ = scene_.changeCount();
    refreshAll();
  } else if (frame != scannedFrame_) {
    // No structural change, so every object is alive: compare the collider fields.
    for (auto& e : entries_) {
      if (!(snapshotOf(*e->object, *e->collider) == e->seen)) update(*e);
    }
  }
  scannedFrame_ = frame;
  if (dirty_) commit();
}

void EmbreeWorld::commit() {
  dirty_ = false;
  rtcSetGeometryUserPrimitiveCount(colliders_, static_cast<unsigned>(slots_.entries.size()));
  rtcCommitGeometry(colliders_);
  rtcCommitScene(top_);
  checkDevice("while updating the collision world");
}

void EmbreeWorld::refreshAll() {
  ++mark_;
  for (GameObject* o : scene_.objects()) {
    const Collider* c = o->collider();
    if (c == nullptr) continue;
    auto found = byObject_.find(o);
    Entry& e = found != byObject_.end() ? *found->second : add(*o);
    e.collider = c;
    e.mark = mark_;
    update(e);
  }
  // What was not seen has been destroyed: let it go without touching the object.
  for (auto& e : entries_) {
    if (e->mark != mark_) remove(*e);
  }
  std::erase_if(entries_, [](const auto& e) { return e->object == nullptr; });
}

Entry& EmbreeWorld::add(GameObject& o) {
  entries_.push_back(std::make_unique<Entry>());
  Entry& e = *entries_.back();
  e.object = &o;
  if (!freeSlots_.empty()) {
    e.slot = freeSlots_.back();
    freeSlots_.pop_back();
    slots_.entries[e.slot] = &e;
  } else {
    e.slot = static_cast<unsigned>(slots_.entries.size());
    slots_.entries.push_back(&e);
  }
  byObject_[&o] = &e;
  return e;
}

void EmbreeWorld::remove(Entry& e) {
  slots_.entries[e.slot] = nullptr;
  freeSlots_.push_back(e.slot);
  byObject_.erase(e.object);
  e.object = nullptr;
  dirty_ = true;
}

void EmbreeWorld::update(Entry& e) {
  const Snapshot s = snapshotOf(*e.object, *e.collider);
  e.seen = s;
  const bool active = e.object->activeInHierarchy() && !e.object->destroyed();
  if (active != e.active) {
    e.active = active;
    dirty_ = true;
  }
  if (!active) return;
  const Mat4 world = e.object->localToWorld();
  if (e.placed && s == e.placedFor && world == e.placedAt) return;
  report(e, place(e, s, world));
  e.placed = true;
  e.placedFor = s;
  e.placedAt = world;
  dirty_ = true;
}

std::string EmbreeWorld::place(Entry& e, const Snapshot& s, const Mat4& world) {
  e.usable = false;
  e.kind = s.shape;
  if (!finite(world)) return "the object's transform is not finite";
  switch (s.shape) {
    case ColliderShape::Mesh:
      return placeMesh(e, s, world);
    case ColliderShape::Box:
      return placeBox(e, s, world);
    default:
      return placeRound(e, s, world);
  }
}

std::string EmbreeWorld::placeMesh(Entry& e, const Snapshot& s, const Mat4& world) {
  if (s.mesh == nullptr) return "a mesh collider needs a mesh (the collider's or the object's)";
  const MeshScene& m = meshScene(*s.mesh);
  if (m.scene == nullptr) return m.problem;
  // A collapsed transform (a zero scale) has no inverse: nothing to hit, and no problem.
  if (!setInverse(e, world)) return {};
  e.meshScene = m.scene;
  transformBounds(world, m.bounds.min, m.bounds.max, e.lo, e.hi);
  e.usable = true;
  return {};
}

std::string EmbreeWorld::placeBox(Entry& e, const Snapshot& s, const Mat4& world) {
  if (!finite(s.center) || !finite(s.size)) return "the box's center and size must be finite";
  if (!setInverse(e, world)) return {};
  const Vec3 half = glm::abs(s.size) * 0.5f;
  e.boxMin = s.center - half;
  e.boxMax = s.center + half;
  transformBounds(world, e.boxMin, e.boxMax, e.lo, e.hi);
  e.usable = true;
  return {};
}

std::string EmbreeWorld::placeRound(Entry& e, const Snapshot& s, const Mat4& world) {
  if (!finite(s.center) || !std::isfinite(s.radius) || !std::isfinite(s.height))
    return "the collider's center, radius and height must be finite";
  if (!(s.radius > 0.0f)) return fmt::format("the radius must be above 0 (it is {})", s.radius);
  const Vec3 scale = e.object->lossyScale();
  const Vec3 center(world * Vec4(s.center, 1.0f));
  if (s.shape == ColliderShape::Sphere) {
    e.a = e.b = center;
    e.r = s.radius * std::max(maxAbs(scale.x, scale.y), std::abs(scale.z));
  } else {
    const int axis = std::clamp(s.direction, 0, 2);
    Vec3 local(0.0f);
    local[axis] = 1.0f;
    const Vec3 along = unitOrZero(e.object->rotation() * local);
    e.r = s.radius * maxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float half = std::max(0.5f * s.height * std::abs(scale[axis]) - e.r, 0.0f);
    e.a = center - along * half;
    e.b = center + along * half;
  }
  e.lo = glm::min(e.a, e.b) - Vec3(e.r);
  e.hi = glm::max(e.a, e.b) + Vec3(e.r);
  e.usable = e.r > 0.0f;
  return {};
}

void EmbreeWorld::report(Entry& e, std::string problem) {
  if (problem == e.problem) return;
  e.problem = std::move(problem);
  if (!e.problem.empty())
    runtime_.log().write(fmt::format("Physics: the collider of \"{}\" cannot be hit: {}",
                                     e.object->name(), e.problem));
}

const MeshScene& EmbreeWorld::meshScene(const Mesh& mesh) {
  auto [it, fresh] = meshes_.try_emplace(&mesh);
  MeshScene& m = it->second;
  if (!fresh) return m;
  size_t triangles = 0;
  for (const SubMesh& sub : mesh.subMeshes) {
    for (uint32_t index : sub.indices) {
      if (index >= mesh.positions.size()) {
        m.problem = fmt::format("the mesh \"{}\" has a vertex index {} past its {} vertices",
                                mesh.name, index, mesh.positions.size());
        return m;
      }
    }
    triangles += sub.indices.size() / 3;
  }
  if (triangles == 0) {
    m.problem = fmt::format("the mesh \"{}\" has no triangles", mesh.name);
    return m;
  }
  RTCGeometry g = rtcNewGeometry(device_, RTC_GEOMETRY_TYPE_TRIANGLE);
  static_assert(sizeof(Vec3) == 3 * sizeof(float));
  void* vertices = rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                           sizeof(Vec3), mesh.positions.size());
  std::memcpy(vertices, mesh.positions.data(), mesh.positions.size() * sizeof(Vec3));
  auto* indices = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(
      g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(uint32_t), triangles));
  for (const SubMesh& sub : mesh.subMeshes) {
    const auto whole = static_cast<long>(sub.indices.size() / 3 * 3);  // drops a partial triangle
    indices = std::copy(sub.indices.begin(), sub.indices.begin() + whole, indices);
  }
  rtcSetGeometryBuildQuality(g, RTC_BUILD_QUALITY_MEDIUM);
  rtcSetGeometryIntersectFilterFunction(g, frontFacesOnly);
  rtcCommitGeometry(g);
  m.scene = rtcNewScene(device_);
  rtcSetSceneBuildQuality(m.scene, RTC_BUILD_QUALITY_MEDIUM);
  rtcAttachGeometry(m.scene, g);
  rtcReleaseGeometry(g);
  rtcCommitScene(m.scene);
  RTCBounds b{};
  rtcGetSceneBounds(m.scene, &b);
  m.bounds = {Vec3(b.lower_x, b.lower_y, b.lower_z), Vec3(b.upper_x, b.upper_y, b.upper_z)};
  checkDevice(fmt::format("while building the collider of mesh \"{}\"", mesh.name));
  return m;
}

bool EmbreeWorld::trace(const Ray& ray, float maxDistance, QueryContext& query, RTCRayHit& rayhit) {
  if (ray.direction == Vec3(0.0f) || !finite(ray.origin) || !(maxDistance >= 0.0f)) return false;
  rtcInitIntersectContext(&query.base);
  rayhit = RTCRayHit{};
  rayhit.ray.org_x = ray.origin.x;
  rayhit.ray.org_y = ray.origin.y;
  rayhit.ray.org_z = ray.origin.z;
  rayhit.ray.dir_x = ray.direction.x;
  rayhit.ray.dir_y = ray.direction.y;
  rayhit.ray.dir_z = ray.direction.z;
  rayhit.ray.tnear = 0.0f;
  rayhit.ray.tfar = maxDistance;
  rayhit.ray.mask = ~0u;
  rayhit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
  rayhit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
  rtcIntersect1(top_, &query.base, &rayhit);
  return true;
}

RaycastHit EmbreeWorld::finish(const Ray& ray, const RawHit& raw) const {
  const Entry* e = raw.slot < slots_.entries.size() ? slots_.entries[raw.slot] : nullptr;
  if (e == nullptr) return {};
  Vec3 normal = e->kind == ColliderShape::Mesh ? times(e->normalMatrix, raw.normal) : raw.normal;
  normal = unitOrZero(normal);
  if (glm::dot(normal, ray.direction) > 0.0f) normal = -normal;
  return {e->object, raw.t, ray.point(raw.t), normal};
}

bool EmbreeWorld::closest(const Ray& ray, float maxDistance, RaycastHit& hit) {
  QueryContext query;
  RTCRayHit rayhit;
  if (!trace(ray, maxDistance, query, rayhit) || rayhit.hit.geomID == RTC_INVALID_GEOMETRY_ID)
    return false;
  const RawHit raw{rayhit.hit.primID, rayhit.ray.tfar,
                   Vec3(rayhit.hit.Ng_x, rayhit.hit.Ng_y, rayhit.hit.Ng_z)};
  RaycastHit found = finish(ray, raw);
  if (found.object == nullptr) return false;
  hit = found;
  return true;
}

std::vector<RaycastHit> EmbreeWorld::all(const Ray& ray, float maxDistance) {
  std::vector<RawHit> raw;
  QueryContext query;
  query.collect = &raw;
  RTCRayHit rayhit;
  if (!trace(ray, maxDistance, query, rayhit)) return {};
  // One hit per object, its nearest; a structure may report a triangle twice.
  std::unordered_map<unsigned, RawHit> nearest;
  for (const RawHit& h : raw) {
    auto [it, fresh] = nearest.try_emplace(h.slot, h);
    if (!fresh && h.t < it->second.t) it->second = h;
  }
  std::vector<RaycastHit> hits;
  for (const auto& [slot, h] : nearest) {
    RaycastHit found = finish(ray, h);
    if (found.object != nullptr) hits.push_back(found);
  }
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

size_t EmbreeWorld::builtMeshCount() const {
  return static_cast<size_t>(std::count_if(
      meshes_.begin(), meshes_.end(), [](const auto& m) { return m.second.scene != nullptr; }));
}

}  // namespace

std::unique_ptr<CollisionWorld> CollisionWorld::make(Runtime& runtime, Scene& scene) {
  RTCDevice device = sharedDevice();
  if (device == nullptr) {
    static bool reported = false;
    if (std::exchange(reported, true)) return nullptr;
    runtime.log().write(
        fmt::format("Physics: the Embree device cannot be made (error {}); "
                    "nothing can be hit",
                    static_cast<int>(rtcGetDeviceError(nullptr))));
    return nullptr;
  }
  return std::make_unique<EmbreeWorld>(runtime, scene, device);
}

}  // namespace anatome
