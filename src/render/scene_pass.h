// Draws a camera's draw list with GL: the three mesh looks (lit, unlit, X-ray), opaque
// batches as instanced draws, then the see-through items back to front with blending and
// without depth writes.
//
// Lighting is tied to the camera (a key light from the upper left behind the viewer, a
// cooler fill from the right, a sky/ground ambient by world up), so a part stays readable
// from every side the user turns it to.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "render/gl.h"
#include "render/mesh_cache.h"
#include "render/texture_cache.h"

namespace anatome {

struct DrawList;
struct DrawItem;

struct ViewSetup {
  Mat4 viewProjection{1.0f};
  Mat4 cameraToWorld{1.0f};
  // Where relative material texture paths resolve.
  std::filesystem::path assetFolder;
};

class ScenePass {
 public:
  // Compiles the programs; false with `error` when the driver refuses them.
  bool init(std::string& error);
  // Returns the number of draw calls issued.
  size_t draw(const DrawList& list, const ViewSetup& view, MeshCache& meshes,
              TextureCache& textures);

 private:
  struct Program {
    gl::Program program;
    GLint viewProjection = -1, cameraPosition = -1, keyDirection = -1, fillDirection = -1;
    GLint texture = -1;
  };
  void useProgram(const Program& p, const ViewSetup& view);
  void uploadInstances(const DrawList& list);
  size_t drawItems(const std::vector<DrawItem>& items, size_t first, size_t count,
                   size_t instanceBase, const ViewSetup& view, MeshCache& meshes,
                   TextureCache& textures);
  GLuint textureFor(const DrawItem& item, const ViewSetup& view, TextureCache& textures);

  Program programs_[3];
  const Program* current_ = nullptr;
  gl::Buffer instances_;
  std::vector<float> instanceData_;
};

}  // namespace anatome
