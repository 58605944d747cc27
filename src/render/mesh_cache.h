// Meshes on the GPU: each scene mesh uploads once (one interleaved vertex buffer and one
// index buffer holding every sub-mesh, with each sub-mesh's range), on first draw.
// Scene meshes live as long as their scene, so the cache is cleared when the scene changes.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/gl.h"

namespace anatome {

struct Mesh;

struct GpuMesh {
  struct Range {
    GLsizei count = 0;
    size_t byteOffset = 0;
  };
  gl::VertexArray vao;
  gl::Buffer vertices;
  gl::Buffer indices;
  std::vector<Range> subMeshes;
};

class MeshCache {
 public:
  // Vertex attribute locations shared with the mesh shaders.
  static constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2;

  // The uploaded mesh, uploading it first when needed. Leaves its VAO bound.
  const GpuMesh& get(const Mesh& mesh);
  void clear() { meshes_.clear(); }
  size_t size() const { return meshes_.size(); }

 private:
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
};

}  // namespace anatome
