/*
 * Turns scene meshes into GPU buffers the first time they are asked for and returns the stored
 * copy afterwards. get looks the mesh up by address and, for a new one, upload fills a vertex
 * buffer and a shared index buffer. Either way the mesh's vertex array is bound on return, ready
 * for drawing by sub-mesh range. Later edits to a mesh at the same address are not picked up until
 * the cache is cleared.
 */
#include "render/mesh_cache.h"

#include "platform/mesh.h"

namespace anatome {

namespace {

// Position, normal, uv: eight floats a vertex.
constexpr size_t kFloats = 8;

// Normals or uvs may be fewer than positions; missing ones become the up vector and zero.
std::vector<float> interleave(const Mesh& mesh) {
  std::vector<float> out(mesh.positions.size() * kFloats, 0.0f);
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    float* v = &out[i * kFloats];
    const Vec3 p = mesh.positions[i];
    const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : kUp;
    const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0.0f);
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
    v[3] = n.x, v[4] = n.y, v[5] = n.z;
    v[6] = uv.x, v[7] = uv.y;
  }
  return out;
}

void upload(const Mesh& mesh, GpuMesh& gpu) {
  gpu.vao = gl::makeVertexArray();
  gpu.vertices = gl::makeBuffer();
  gpu.indices = gl::makeBuffer();
  // Bound before the rest, because the vertex array records the attribute pointers and the index
  // buffer binding made below.
  glBindVertexArray(gpu.vao.id());
  const std::vector<float> vertices = interleave(mesh);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  // A vertex takes 32 bytes: position at 0, normal at 12, uv at 24.
  constexpr GLsizei stride = kFloats * sizeof(float);
  glEnableVertexAttribArray(MeshCache::kPosition);
  glVertexAttribPointer(MeshCache::kPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(MeshCache::kNormal);
  glVertexAttribPointer(MeshCache::kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(MeshCache::kUv);
  glVertexAttribPointer(MeshCache::kUv, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(6 * sizeof(float)));

  std::vector<uint32_t> indices;
  const auto vertexCount = static_cast<uint32_t>(mesh.positions.size());
  for (const SubMesh& sub : mesh.subMeshes) {
    // The offset is in bytes: after a first sub-mesh of 6 kept indices, the second starts at 24.
    GpuMesh::Range range{0, indices.size() * sizeof(uint32_t)};
    // Indices past the vertices would read outside the buffer: such triangles are dropped.
    for (size_t i = 0; i + 2 < sub.indices.size(); i += 3) {
      const uint32_t* t = &sub.indices[i];
      if (t[0] >= vertexCount || t[1] >= vertexCount || t[2] >= vertexCount) continue;
      indices.insert(indices.end(), t, t + 3);
      range.count += 3;
    }
    // Pushed even when its count is 0, so range positions keep matching the mesh's sub-mesh
    // positions.
    gpu.subMeshes.push_back(range);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
}

}  // namespace

const GpuMesh& MeshCache::get(const Mesh& mesh) {
  auto [it, added] = meshes_.try_emplace(&mesh);
  if (added)
    upload(mesh, it->second);
  else
    glBindVertexArray(it->second.vao.id());
  return it->second;
}

}  // namespace anatome
