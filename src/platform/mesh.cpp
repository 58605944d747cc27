#include "platform/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace anatome {

size_t Mesh::triangleCount() const {
  size_t count = 0;
  for (const SubMesh& sub : subMeshes) count += sub.indices.size() / 3;
  return count;
}

void Mesh::computeBounds() {
  if (positions.empty()) {
    bounds = Bounds{};
    return;
  }
  bounds.min = bounds.max = positions.front();
  for (const Vec3& p : positions) {
    bounds.min = glm::min(bounds.min, p);
    bounds.max = glm::max(bounds.max, p);
  }
}

void Mesh::computeNormals() {
  normals.assign(positions.size(), Vec3(0.0f));
  const size_t vertexCount = positions.size();
  for (const SubMesh& sub : subMeshes) {
    for (size_t i = 0; i + 2 < sub.indices.size(); i += 3) {
      const uint32_t a = sub.indices[i], b = sub.indices[i + 1], c = sub.indices[i + 2];
      if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
      // The cross product's length is twice the triangle's area: larger faces weigh more.
      const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  }
  for (Vec3& n : normals) {
    const float length = glm::length(n);
    n = length > 0.0f ? n / length : kUp;
  }
}

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Appends the quad p0..p3 (counter-clockwise seen from its front) as two triangles.
void addQuad(std::vector<uint32_t>& indices, uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
  indices.insert(indices.end(), {p0, p1, p2, p0, p2, p3});
}

// One face of a box: centre `c`, half-extent axes `u` and `v` with cross(u, v) along `n`.
void addBoxFace(Mesh& mesh, Vec3 c, Vec3 u, Vec3 v, Vec3 n) {
  const auto base = static_cast<uint32_t>(mesh.positions.size());
  const Vec3 corners[] = {c - u - v, c + u - v, c + u + v, c - u + v};
  const Vec2 uvs[] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
  for (int i = 0; i < 4; ++i) {
    mesh.positions.push_back(corners[i]);
    mesh.normals.push_back(n);
    mesh.uvs.push_back(uvs[i]);
  }
  addQuad(mesh.subMeshes[0].indices, base, base + 1, base + 2, base + 3);
}

// A latitude row of a sphere-like surface: polar angle from +y and the row's centre height.
struct Row {
  float theta;
  float centerY;
};

// Builds a surface of revolution about y from latitude rows, top to bottom. Each row
// holds segments + 1 vertices (the seam is duplicated so uvs wrap cleanly). Triangles
// that collapse at a pole or between coincident rows are left out.
Mesh makeLatLong(const std::vector<Row>& rows, float radius, int segments, float height) {
  Mesh mesh;
  mesh.subMeshes.resize(1);
  const float top = rows.front().centerY + radius;
  for (const Row& row : rows) {
    for (int j = 0; j <= segments; ++j) {
      const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
      const Vec3 dir(std::sin(row.theta) * std::sin(phi), std::cos(row.theta),
                     std::sin(row.theta) * std::cos(phi));
      const Vec3 p = dir * radius + Vec3(0.0f, row.centerY, 0.0f);
      mesh.positions.push_back(p);
      mesh.normals.push_back(dir);
      mesh.uvs.emplace_back(static_cast<float>(j) / static_cast<float>(segments),
                            (top - p.y) / height);
    }
  }
  const auto stride = static_cast<uint32_t>(segments + 1);
  auto& indices = mesh.subMeshes[0].indices;
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    const bool topPole = std::sin(rows[i].theta) < 1e-6f;
    const bool bottomPole = std::sin(rows[i + 1].theta) < 1e-6f;
    const bool flat = rows[i].theta == rows[i + 1].theta && rows[i].centerY == rows[i + 1].centerY;
    if (flat) continue;
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
      const uint32_t a = static_cast<uint32_t>(i) * stride + j;
      const uint32_t b = a + stride, c = b + 1, d = a + 1;
      if (!bottomPole) indices.insert(indices.end(), {a, b, c});
      if (!topPole) indices.insert(indices.end(), {a, c, d});
    }
  }
  mesh.computeBounds();
  return mesh;
}

}  // namespace

Mesh makeBox(Vec3 size) {
  Mesh mesh;
  mesh.name = "box";
  mesh.subMeshes.resize(1);
  const Vec3 h = size * 0.5f;
  const Vec3 x(h.x, 0.0f, 0.0f), y(0.0f, h.y, 0.0f), z(0.0f, 0.0f, h.z);
  addBoxFace(mesh, x, -z, y, kRight);
  addBoxFace(mesh, -x, z, y, -kRight);
  addBoxFace(mesh, y, x, -z, kUp);
  addBoxFace(mesh, -y, x, z, -kUp);
  addBoxFace(mesh, z, x, y, kForward);
  addBoxFace(mesh, -z, -x, y, -kForward);
  mesh.computeBounds();
  return mesh;
}

Mesh makeSphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<Row> rows;
  for (int i = 0; i <= rings; ++i) {
    rows.push_back({kPi * static_cast<float>(i) / static_cast<float>(rings), 0.0f});
  }
  Mesh mesh = makeLatLong(rows, radius, segments, 2.0f * radius);
  mesh.name = "sphere";
  return mesh;
}

Mesh makeCapsule(float radius, float height, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 1);
  // `rings` rows per hemisphere; the cylinder between them takes what the caps leave.
  const float halfCylinder = std::max(height * 0.5f - radius, 0.0f);
  std::vector<Row> rows;
  for (int i = 0; i <= rings; ++i) {
    rows.push_back({0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings), halfCylinder});
  }
  for (int i = 0; i <= rings; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rings);
    rows.push_back({0.5f * kPi * (1.0f + t), -halfCylinder});
  }
  Mesh mesh = makeLatLong(rows, radius, segments, 2.0f * (halfCylinder + radius));
  mesh.name = "capsule";
  return mesh;
}

Mesh makePlane(Vec2 size) {
  Mesh mesh;
  mesh.name = "plane";
  const float hx = size.x * 0.5f, hz = size.y * 0.5f;
  mesh.positions = {{-hx, 0.0f, -hz}, {-hx, 0.0f, hz}, {hx, 0.0f, hz}, {hx, 0.0f, -hz}};
  mesh.normals.assign(4, kUp);
  mesh.uvs = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
  mesh.subMeshes.resize(1);
  addQuad(mesh.subMeshes[0].indices, 0, 1, 2, 3);
  mesh.computeBounds();
  return mesh;
}

}  // namespace anatome
