#include "platform/physics.h"

#include <embree3/rtcore.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/camera.h"
#include "platform/component_type.h"
#include "platform/event_system.h"
#include "platform/object.h"
#include "platform/rigid_body.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace anatome {

namespace {

Vec3 unitOrZero(Vec3 v) {
  const float length = glm::length(v);
  return std::isfinite(length) && length > 0.0f ? v / length : Vec3(0.0f);
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Ray and Plane.

Ray::Ray(Vec3 origin, Vec3 direction) : origin(origin), direction(unitOrZero(direction)) {}

Plane::Plane(Vec3 normal, float distance) : normal(unitOrZero(normal)), distance(distance) {}

Plane::Plane(Vec3 normal, Vec3 point)
    : normal(unitOrZero(normal)), distance(-glm::dot(this->normal, point)) {}

float Plane::distanceToPoint(Vec3 point) const { return glm::dot(normal, point) + distance; }

bool Plane::raycast(const Ray& ray, float& enter) const {
  const float along = glm::dot(ray.direction, normal);
  if (!(std::abs(along) > 1e-6f)) {
    enter = 0.0f;
    return false;
  }
  enter = -distanceToPoint(ray.origin) / along;
  return enter > 0.0f;
}

// The collision world: one Embree scene per distinct collider mesh, instanced into a
// top-level scene with each collider's world transform. Boxes are twelve world-space
// triangles and spheres and capsules analytic user geometry, both directly in the top level.

namespace {

// The device's thread pool builds the mesh structures; queries run on the calling thread.
RTCDevice sharedDevice() {
  static const RTCDevice device = [] {
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    return rtcNewDevice(fmt::format("threads={}", threads).c_str());
  }();
  return device;
}

// The collider fields the geometry depends on, and the object's mesh slot (which a mesh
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

struct Entry {
  GameObject* object = nullptr;
  const Collider* collider = nullptr;
  Snapshot seen;
  unsigned long mark = 0;
  // The geometry, what it was made for and where it was last placed.
  RTCGeometry geometry = nullptr;
  unsigned id = RTC_INVALID_GEOMETRY_ID;
  ColliderShape kind = ColliderShape::Mesh;
  const Mesh* mesh = nullptr;
  bool placed = false;
  Snapshot placedFor;
  Mat4 placedAt{0.0f};
  bool usable = false;
  bool on = true;
  std::string problem;
  glm::mat3 normalMatrix{1.0f};  // mesh: object-space normals to world space
  Vec3 a{0.0f}, b{0.0f};         // sphere (a == b) or capsule axis, world space
  float r = 0.0f;
};

struct RawHit {
  unsigned id = RTC_INVALID_GEOMETRY_ID;
  float t = 0.0f;
  Vec3 normal{0.0f};
};

// Every query passes this context; Embree hands a pointer to its first member to the
// callbacks. With `collect` set, hits are recorded there and rejected, so the traversal
// goes on and finds them all.
struct QueryContext {
  RTCIntersectContext base;
  const std::vector<Entry*>* entries = nullptr;  // by top-level geometry id
  std::vector<RawHit>* collect = nullptr;
};

const QueryContext& queryOf(const RTCIntersectContext* context) {
  return *reinterpret_cast<const QueryContext*>(context);
}

unsigned topLevelId(unsigned geomId, unsigned instId) {
  return instId != RTC_INVALID_GEOMETRY_ID ? instId : geomId;
}

// Colliders switched off are skipped at the hit, so that writing `enabled` takes effect at
// the next query without any bookkeeping.
bool colliderEnabled(const QueryContext& query, unsigned id) {
  const Entry* e = id < query.entries->size() ? (*query.entries)[id] : nullptr;
  return e != nullptr && e->collider->enabled;
}

// Triangles: front faces only (the geometry normal, counter-clockwise, faces the ray).
void frontFacesOnly(const RTCFilterFunctionNArguments* args) {
  const QueryContext& query = queryOf(args->context);
  for (unsigned i = 0; i < args->N; ++i) {
    if (args->valid[i] != -1) continue;
    const Vec3 normal(RTCHitN_Ng_x(args->hit, args->N, i), RTCHitN_Ng_y(args->hit, args->N, i),
                      RTCHitN_Ng_z(args->hit, args->N, i));
    const Vec3 dir(RTCRayN_dir_x(args->ray, args->N, i), RTCRayN_dir_y(args->ray, args->N, i),
                   RTCRayN_dir_z(args->ray, args->N, i));
    if (!(glm::dot(normal, dir) < 0.0f)) {
      args->valid[i] = 0;
      continue;
    }
    const unsigned id = topLevelId(RTCHitN_geomID(args->hit, args->N, i),
                                   RTCHitN_instID(args->hit, args->N, i, 0));
    if (!colliderEnabled(query, id)) {
      args->valid[i] = 0;
    } else if (query.collect != nullptr) {
      query.collect->push_back({id, RTCRayN_tfar(args->ray, args->N, i), normal});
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
  if (baba <= 0.0f || k2 <= 1e-12f * baba) return false;  // no side, or ray along the axis
  const float k1 = baba * glm::dot(oa, d) - baoa * bard;
  const float k0 = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
  const float h = k1 * k1 - k2 * k0;
  if (h < 0.0f) return false;
  t = (-k1 - std::sqrt(h)) / k2;
  const float y = baoa + t * bard;
  return t >= 0.0f && y > 0.0f && y < baba;
}

// The first entry into the capsule (a sphere when a == b); false when the ray misses it or
// starts inside. The origin being outside, the entry is the nearest of the three surfaces'.
bool enterCapsule(const Entry& e, Vec3 o, Vec3 d, float& t) {
  const Vec3 q = closestOnSegment(o, e.a, e.b);
  if (glm::dot(o - q, o - q) <= e.r * e.r) return false;
  float best = kInfinity, candidate = 0.0f;
  if (enterSphere(e.a, e.r, o, d, candidate)) best = std::min(best, candidate);
  if (e.b != e.a && enterSphere(e.b, e.r, o, d, candidate)) best = std::min(best, candidate);
  if (enterCylinderSide(e.a, e.b, e.r, o, d, candidate)) best = std::min(best, candidate);
  t = best;
  return best < kInfinity;
}

void roundBounds(const RTCBoundsFunctionArguments* args) {
  const Entry& e = *static_cast<const Entry*>(args->geometryUserPtr);
  const Vec3 lo = glm::min(e.a, e.b) - Vec3(e.r), hi = glm::max(e.a, e.b) + Vec3(e.r);
  *args->bounds_o = RTCBounds{lo.x, lo.y, lo.z, 0.0f, hi.x, hi.y, hi.z, 0.0f};
}

void roundIntersect(const RTCIntersectFunctionNArguments* args) {
  // Only single rays are traced (rtcIntersect1).
  if (args->N != 1 || args->valid[0] != -1) return;
  const Entry& e = *static_cast<const Entry*>(args->geometryUserPtr);
  if (!e.collider->enabled) return;
  RTCRayHit& rayhit = *reinterpret_cast<RTCRayHit*>(args->rayhit);
  RTCRay& ray = rayhit.ray;
  const Vec3 o(ray.org_x, ray.org_y, ray.org_z), d(ray.dir_x, ray.dir_y, ray.dir_z);
  float t = 0.0f;
  if (!enterCapsule(e, o, d, t) || t < ray.tnear || t > ray.tfar) return;
  const Vec3 p = o + d * t;
  const Vec3 normal = unitOrZero(p - closestOnSegment(p, e.a, e.b));
  const QueryContext& query = queryOf(args->context);
  if (query.collect != nullptr) {
    query.collect->push_back({args->geomID, t, normal});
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
  hit.instID[0] = args->context->instID[0];
}

// The unit box as 24 corners (4 per face) and 12 counter-clockwise triangles.
struct UnitBox {
  Vec3 corners[24];
  unsigned triangles[36];
};

const UnitBox& unitBox() {
  static const UnitBox box = [] {
    UnitBox b{};
    int face = 0;
    for (int axis = 0; axis < 3; ++axis) {
      for (float side : {-1.0f, 1.0f}) {
        Vec3 n(0.0f), u(0.0f), v(0.0f);
        n[axis] = 0.5f * side;
        u[(axis + 1) % 3] = 0.5f;
        v[(axis + 2) % 3] = 0.5f * side;  // cross(u, v) points along n
        const Vec3 quad[4] = {n - u - v, n + u - v, n + u + v, n - u + v};
        const auto base = static_cast<unsigned>(face * 4);
        for (int i = 0; i < 4; ++i) b.corners[base + static_cast<unsigned>(i)] = quad[i];
        const unsigned tris[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        std::copy(tris, tris + 6, b.triangles + face * 6);
        ++face;
      }
    }
    return b;
  }();
  return box;
}

float maxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

}  // namespace

struct Physics::World {
  World(Runtime& runtime, Scene& scene);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  bool ok() const { return top != nullptr; }
  bool holds(const GameObject* o) const { return byObject.contains(o); }
  void sync();
  bool closest(const Ray& ray, float maxDistance, RaycastHit& hit);
  std::vector<RaycastHit> all(const Ray& ray, float maxDistance);

  struct MeshScene {
    RTCScene scene = nullptr;
    std::string problem;
  };

  void refreshAll();
  void update(Entry& e);
  void remove(Entry& e);
  void makeGeometry(Entry& e, const Snapshot& s);
  void releaseGeometry(Entry& e);
  std::string place(Entry& e, const Snapshot& s, const Mat4& world);
  std::string placeMesh(Entry& e, const Mat4& world);
  std::string placeBox(Entry& e, const Snapshot& s, const Mat4& world);
  std::string placeRound(Entry& e, const Snapshot& s, const Mat4& world);
  void setOn(Entry& e, bool on);
  void report(Entry& e, std::string problem);
  const MeshScene& meshScene(const Mesh& mesh);
  void checkDevice(std::string_view what);
  bool trace(const Ray& ray, float maxDistance, QueryContext& query, RTCRayHit& rayhit);
  RaycastHit finish(const Ray& ray, const RawHit& raw) const;

  Runtime& runtime;
  Scene& scene;
  RTCDevice device = nullptr;
  RTCScene top = nullptr;
  std::unordered_map<const Mesh*, MeshScene> meshes;
  std::vector<std::unique_ptr<Entry>> entries;
  std::unordered_map<const GameObject*, Entry*> byObject;
  std::vector<Entry*> byId;
  unsigned long seenChanges = 0;
  long scannedFrame = 0;
  unsigned long mark = 0;
  bool everSynced = false;
  bool dirty = false;
};

Physics::World::World(Runtime& runtime, Scene& scene) : runtime(runtime), scene(scene) {
  device = sharedDevice();
  if (device == nullptr) {
    runtime.log().write(fmt::format("Physics: the Embree device cannot be made (error {}); "
                                    "nothing can be hit",
                                    static_cast<int>(rtcGetDeviceError(nullptr))));
    return;
  }
  top = rtcNewScene(device);
  rtcSetSceneFlags(top, RTC_SCENE_FLAG_DYNAMIC);
  rtcSetSceneBuildQuality(top, RTC_BUILD_QUALITY_LOW);
}

Physics::World::~World() {
  for (auto& e : entries) releaseGeometry(*e);
  for (auto& [mesh, m] : meshes) {
    if (m.scene != nullptr) rtcReleaseScene(m.scene);
  }
  if (top != nullptr) rtcReleaseScene(top);
}

void Physics::World::checkDevice(std::string_view what) {
  const RTCError error = rtcGetDeviceError(device);
  if (error != RTC_ERROR_NONE)
    runtime.log().write(fmt::format("Physics: Embree error {} {}", static_cast<int>(error), what));
}

void Physics::World::sync() {
  const long frame = runtime.time().frameCount;
  if (!everSynced || scene.changeCount() != seenChanges) {
    everSynced = true;
    seenChanges = scene.changeCount();
    refreshAll();
  } else if (frame != scannedFrame) {
    // No structural change, so every object is alive: compare the collider fields.
    for (auto& e : entries) {
      if (!(snapshotOf(*e->object, *e->collider) == e->seen)) update(*e);
    }
  }
  scannedFrame = frame;
  if (dirty) {
    dirty = false;
    rtcCommitScene(top);
    checkDevice("while updating the collision world");
  }
}

void Physics::World::refreshAll() {
  ++mark;
  for (GameObject* o : scene.objects()) {
    const Collider* c = o->collider();
    if (c == nullptr) continue;
    Entry*& slot = byObject[o];
    if (slot == nullptr) {
      entries.push_back(std::make_unique<Entry>());
      slot = entries.back().get();
      slot->object = o;
    }
    slot->collider = c;
    slot->mark = mark;
    update(*slot);
  }
  // What was not seen has been destroyed: let it go without touching the object.
  for (auto& e : entries) {
    if (e->mark != mark) remove(*e);
  }
  std::erase_if(entries, [](const auto& e) { return e->object == nullptr; });
}

void Physics::World::remove(Entry& e) {
  releaseGeometry(e);
  byObject.erase(e.object);
  e.object = nullptr;
}

void Physics::World::update(Entry& e) {
  const Snapshot s = snapshotOf(*e.object, *e.collider);
  e.seen = s;
  if (!e.object->activeInHierarchy() || e.object->destroyed()) return setOn(e, false);
  const Mat4 world = e.object->localToWorld();
  if (e.placed && s == e.placedFor && world == e.placedAt) return setOn(e, e.geometry != nullptr);
  if (e.geometry == nullptr || e.kind != s.shape || e.mesh != s.mesh) makeGeometry(e, s);
  std::string problem = place(e, s, world);
  // A collider that cannot be hit keeps no geometry until it changes again.
  if (!e.usable) releaseGeometry(e);
  e.placed = true;
  e.placedFor = s;
  e.placedAt = world;
  report(e, std::move(problem));
  setOn(e, e.geometry != nullptr);
}

void Physics::World::releaseGeometry(Entry& e) {
  if (e.geometry == nullptr) return;
  rtcDetachGeometry(top, e.id);
  rtcReleaseGeometry(e.geometry);
  if (e.id < byId.size()) byId[e.id] = nullptr;
  e.geometry = nullptr;
  e.id = RTC_INVALID_GEOMETRY_ID;
  dirty = true;
}

void Physics::World::makeGeometry(Entry& e, const Snapshot& s) {
  releaseGeometry(e);
  e.kind = s.shape;
  e.mesh = s.mesh;
  RTCGeometry g = nullptr;
  if (s.shape == ColliderShape::Mesh) {
    g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_INSTANCE);
    if (s.mesh != nullptr && meshScene(*s.mesh).scene != nullptr)
      rtcSetGeometryInstancedScene(g, meshScene(*s.mesh).scene);
  } else if (s.shape == ColliderShape::Box) {
    g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, sizeof(Vec3), 24);
    rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), 12);
    rtcSetGeometryIntersectFilterFunction(g, frontFacesOnly);
  } else {
    g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_USER);
    rtcSetGeometryUserPrimitiveCount(g, 1);
    rtcSetGeometryUserData(g, &e);
    rtcSetGeometryBoundsFunction(g, roundBounds, nullptr);
    rtcSetGeometryIntersectFunction(g, roundIntersect);
  }
  e.geometry = g;
  e.on = true;  // Embree enables what it attaches
  e.id = rtcAttachGeometry(top, g);
  if (byId.size() <= e.id) byId.resize(e.id + 1, nullptr);
  byId[e.id] = &e;
  dirty = true;
}

std::string Physics::World::place(Entry& e, const Snapshot& s, const Mat4& world) {
  e.usable = false;
  bool finiteWorld = true;
  for (int c = 0; c < 4; ++c) finiteWorld = finiteWorld && finite(Vec3(world[c]));
  if (!finiteWorld) return "the object's transform is not finite";
  std::string problem;
  switch (s.shape) {
    case ColliderShape::Mesh: problem = placeMesh(e, world); break;
    case ColliderShape::Box: problem = placeBox(e, s, world); break;
    default: problem = placeRound(e, s, world); break;
  }
  if (e.usable) rtcCommitGeometry(e.geometry);
  dirty = true;
  return problem;
}

std::string Physics::World::placeMesh(Entry& e, const Mat4& world) {
  if (e.mesh == nullptr) return "a mesh collider needs a mesh (the collider's or the object's)";
  const MeshScene& m = meshScene(*e.mesh);
  if (m.scene == nullptr) return m.problem;
  const glm::mat3 linear(world);
  // A collapsed transform (a zero scale) has no inverse: nothing to hit, and no problem.
  if (!(std::abs(glm::determinant(linear)) > 1e-30f)) return {};
  e.normalMatrix = glm::transpose(glm::inverse(linear));
  rtcSetGeometryTransform(e.geometry, 0, RTC_FORMAT_FLOAT4X4_COLUMN_MAJOR, &world[0][0]);
  e.usable = true;
  return {};
}

std::string Physics::World::placeBox(Entry& e, const Snapshot& s, const Mat4& world) {
  if (!finite(s.center) || !finite(s.size)) return "the box's center and size must be finite";
  const UnitBox& box = unitBox();
  const Mat4 m = world * glm::translate(Mat4(1.0f), s.center) *
                 glm::scale(Mat4(1.0f), glm::abs(s.size));
  auto* vertices = static_cast<float*>(rtcGetGeometryBufferData(e.geometry, RTC_BUFFER_TYPE_VERTEX, 0));
  for (int i = 0; i < 24; ++i) {
    const Vec3 p(m * Vec4(box.corners[i], 1.0f));
    std::memcpy(vertices + 3 * i, &p, sizeof(Vec3));
  }
  // A mirroring transform turns the winding over; turn it back so front faces face out.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
  auto* indices = static_cast<unsigned*>(rtcGetGeometryBufferData(e.geometry, RTC_BUFFER_TYPE_INDEX, 0));
  for (int t = 0; t < 12; ++t) {
    const unsigned* tri = box.triangles + 3 * t;
    indices[3 * t] = tri[0];
    indices[3 * t + 1] = mirrored ? tri[2] : tri[1];
    indices[3 * t + 2] = mirrored ? tri[1] : tri[2];
  }
  rtcUpdateGeometryBuffer(e.geometry, RTC_BUFFER_TYPE_VERTEX, 0);
  rtcUpdateGeometryBuffer(e.geometry, RTC_BUFFER_TYPE_INDEX, 0);
  e.usable = true;
  return {};
}

std::string Physics::World::placeRound(Entry& e, const Snapshot& s, const Mat4& world) {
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
  e.usable = e.r > 0.0f;
  return {};
}

void Physics::World::setOn(Entry& e, bool on) {
  if (e.geometry == nullptr || e.on == on) return;
  if (on) rtcEnableGeometry(e.geometry);
  else rtcDisableGeometry(e.geometry);
  e.on = on;
  dirty = true;
}

void Physics::World::report(Entry& e, std::string problem) {
  if (problem == e.problem) return;
  e.problem = std::move(problem);
  if (!e.problem.empty())
    runtime.log().write(fmt::format("Physics: the collider of \"{}\" cannot be hit: {}",
                                    e.object->name(), e.problem));
}

const Physics::World::MeshScene& Physics::World::meshScene(const Mesh& mesh) {
  auto [it, fresh] = meshes.try_emplace(&mesh);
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
  RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
  static_assert(sizeof(Vec3) == 3 * sizeof(float));
  void* vertices = rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                           sizeof(Vec3), mesh.positions.size());
  std::memcpy(vertices, mesh.positions.data(), mesh.positions.size() * sizeof(Vec3));
  auto* indices = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(
      g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(uint32_t), triangles));
  for (const SubMesh& sub : mesh.subMeshes) {
    const size_t whole = sub.indices.size() / 3 * 3;  // a trailing partial triangle is dropped
    indices = std::copy(sub.indices.begin(), sub.indices.begin() + static_cast<long>(whole), indices);
  }
  rtcSetGeometryBuildQuality(g, RTC_BUILD_QUALITY_MEDIUM);
  rtcSetGeometryIntersectFilterFunction(g, frontFacesOnly);
  rtcCommitGeometry(g);
  m.scene = rtcNewScene(device);
  rtcSetSceneBuildQuality(m.scene, RTC_BUILD_QUALITY_MEDIUM);
  rtcAttachGeometry(m.scene, g);
  rtcReleaseGeometry(g);
  rtcCommitScene(m.scene);
  checkDevice(fmt::format("while building the collider of mesh \"{}\"", mesh.name));
  return m;
}

bool Physics::World::trace(const Ray& ray, float maxDistance, QueryContext& query,
                           RTCRayHit& rayhit) {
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
  rtcIntersect1(top, &query.base, &rayhit);
  return true;
}

RaycastHit Physics::World::finish(const Ray& ray, const RawHit& raw) const {
  const Entry* e = raw.id < byId.size() ? byId[raw.id] : nullptr;
  if (e == nullptr) return {};
  Vec3 normal = e->kind == ColliderShape::Mesh ? e->normalMatrix * raw.normal : raw.normal;
  normal = unitOrZero(normal);
  if (glm::dot(normal, ray.direction) > 0.0f) normal = -normal;
  return {e->object, raw.t, ray.point(raw.t), normal};
}

bool Physics::World::closest(const Ray& ray, float maxDistance, RaycastHit& hit) {
  QueryContext query;
  query.entries = &byId;
  RTCRayHit rayhit;
  if (!trace(ray, maxDistance, query, rayhit) || rayhit.hit.geomID == RTC_INVALID_GEOMETRY_ID)
    return false;
  const RawHit raw{topLevelId(rayhit.hit.geomID, rayhit.hit.instID[0]), rayhit.ray.tfar,
                   Vec3(rayhit.hit.Ng_x, rayhit.hit.Ng_y, rayhit.hit.Ng_z)};
  RaycastHit found = finish(ray, raw);
  if (found.object == nullptr) return false;
  hit = found;
  return true;
}

std::vector<RaycastHit> Physics::World::all(const Ray& ray, float maxDistance) {
  std::vector<RawHit> raw;
  QueryContext query;
  query.entries = &byId;
  query.collect = &raw;
  RTCRayHit rayhit;
  if (!trace(ray, maxDistance, query, rayhit)) return {};
  // One hit per object, its nearest; a structure may report a triangle twice.
  std::unordered_map<unsigned, RawHit> nearest;
  for (const RawHit& h : raw) {
    auto [it, fresh] = nearest.try_emplace(h.id, h);
    if (!fresh && h.t < it->second.t) it->second = h;
  }
  std::vector<RaycastHit> hits;
  for (const auto& [id, h] : nearest) {
    RaycastHit found = finish(ray, h);
    if (found.object != nullptr) hits.push_back(found);
  }
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return hits;
}

// Physics.

Physics::Physics(Runtime& runtime) : runtime_(runtime) {}

Physics::~Physics() = default;

Physics::World* Physics::currentWorld() {
  Scene* scene = runtime_.scene();
  if (scene == nullptr) {
    world_.reset();
    return nullptr;
  }
  if (!world_ || &world_->scene != scene) world_ = std::make_unique<World>(runtime_, *scene);
  if (!world_->ok()) return nullptr;
  world_->sync();
  return world_.get();
}

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
  World* world = currentWorld();
  return world != nullptr && world->closest(ray, maxDistance, hit);
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance) {
  World* world = currentWorld();
  return world != nullptr ? world->all(ray, maxDistance) : std::vector<RaycastHit>{};
}

bool Physics::linecast(Vec3 start, Vec3 end, RaycastHit& hit) {
  const float length = glm::length(end - start);
  if (!(length > 0.0f)) return false;
  return raycast(Ray(start, end - start), hit, length);
}

size_t Physics::builtMeshCount() const {
  if (!world_) return 0;
  return static_cast<size_t>(std::count_if(world_->meshes.begin(), world_->meshes.end(),
                                            [](const auto& m) { return m.second.scene != nullptr; }));
}

void Physics::sceneChanged() {
  world_.reset();
  hovered_ = pressed_ = nullptr;
  ++sceneEpoch_;
}

void Physics::setPointerOverUi(std::function<bool(int pointerId)> answer) {
  pointerOverUi_ = std::move(answer);
}

bool Physics::pointerOverUi() {
  const Input& input = runtime_.input();
  const int pointer = input.touchCount() > 0 ? input.getTouch(0).fingerId : EventSystem::kMouse;
  if (pointerOverUi_) return pointerOverUi_(pointer);
  return runtime_.eventSystem().isPointerOverUI(pointer);
}

GameObject* Physics::pick(const Camera* camera) {
  if (camera == nullptr) return nullptr;
  const Ray ray = camera->screenPointToRay(runtime_.input().pointerPosition());
  RaycastHit hit;
  const float range = camera->farClip() - camera->nearClip();
  return raycast(ray, hit, range) ? hit.object : nullptr;
}

bool Physics::send(Scene& scene, GameObject& object, Hook hook, const char* name) {
  const unsigned long epoch = sceneEpoch_;
  // Index loop: a hook may add components to its object.
  for (size_t i = 0; i < object.components().size(); ++i) {
    Component& c = *object.components()[i];
    if (!(c.type().hooks & kHookPointer) || !c.enabled() || !c.initialised() ||
        !object.activeInHierarchy())
      continue;
    scene.guarded(c, name, [&] { (c.*hook)(); });
    if (sceneEpoch_ != epoch || runtime_.scene() != &scene) return false;
  }
  return true;
}

void Physics::dispatchPointerHooks() {
  Scene* scene = runtime_.scene();
  if (scene == nullptr) return;
  const Camera* camera = Camera::main(*scene);
  // Without a camera nothing is picked; the world need not be built for that.
  if (camera == nullptr && hovered_ == nullptr && pressed_ == nullptr) return;
  World* world = currentWorld();
  if (world == nullptr) return;
  // Forget objects destroyed since the last frame.
  if (hovered_ != nullptr && !world->holds(hovered_)) hovered_ = nullptr;
  if (pressed_ != nullptr && !world->holds(pressed_)) pressed_ = nullptr;
  const Input& input = runtime_.input();
  GameObject* hit = pick(camera);
  if (input.getButtonDown("Fire1")) {
    pressed_ = nullptr;
    if (hit != nullptr && !pointerOverUi()) {
      pressed_ = hit;
      if (!send(*scene, *hit, &Component::pointerPressed, "pointerPressed")) return;
    }
  } else if (!input.getButton("Fire1") || input.getButtonUp("Fire1")) {
    pressed_ = nullptr;  // a touch that ends is still held in its last frame
  } else if (pressed_ != nullptr) {
    if (!send(*scene, *pressed_, &Component::pointerDragged, "pointerDragged")) return;
  }
  GameObject* left = hovered_ != hit ? hovered_ : nullptr;
  hovered_ = hit;
  if (left != nullptr && !send(*scene, *left, &Component::pointerLeft, "pointerLeft")) return;
  if (hit != nullptr) send(*scene, *hit, &Component::pointerHover, "pointerHover");
}

void registerPhysicsComponents(ComponentTypes& types) {
  types.add<Camera>();
  types.add<RigidBody>();
}

}  // namespace anatome
