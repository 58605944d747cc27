// Binary glTF 2.0 (.glb) writer. The same calls in the same order give the same bytes:
// nothing time- or address-dependent is written and floats are stored as they are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/mesh.h"

namespace anatome::content {

class GlbWriter {
 public:
  // A PBR metallic-roughness material; returns its index.
  int addMaterial(const std::string& name, glm::vec4 baseColor, float metallic = 0.0f,
                  float roughness = 0.6f);

  // A mesh with one triangle primitive (POSITION, NORMAL, indices); returns its index.
  // `material` -1 leaves the primitive without a material.
  int addMesh(const std::string& name, const TriMesh& mesh, int material = -1);

  // A node; `parent` -1 makes it a root of the scene. Returns its index. Parents must be
  // added before their children.
  int addNode(const std::string& name, int mesh = -1, int parent = -1,
              glm::vec3 translation = glm::vec3(0.0f),
              glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

  struct Channel {
    int node = -1;
    bool rotation = false;  // false: translation
    std::vector<float> times;         // seconds, strictly increasing
    std::vector<glm::vec4> values;    // xyz (translation) or a quaternion xyzw
  };
  // A linear node animation; returns its index.
  int addAnimation(const std::string& name, const std::vector<Channel>& channels);

  size_t nodeCount() const { return nodes_.size(); }

  std::vector<uint8_t> bytes() const;

  // Writes the file only when its bytes differ from what is there (keeps timestamps
  // stable for incremental builds). Returns false with `error` naming the file on failure.
  bool write(const std::filesystem::path& file, std::string& error) const;

 private:
  struct Node {
    std::string name;
    int mesh = -1;
    int parent = -1;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    float metallic = 0.0f;
    float roughness = 0.6f;
  };
  struct Accessor {
    size_t view = 0;
    int componentType = 0;
    size_t count = 0;
    std::string type;
    bool bounds = false;
    glm::vec3 min{0.0f}, max{0.0f};
    float scalarMin = 0.0f, scalarMax = 0.0f;
    bool scalarBounds = false;
  };
  struct View {
    size_t offset = 0;
    size_t length = 0;
    int target = 0;  // 0 none, 34962 array buffer, 34963 element array buffer
  };
  struct MeshEntry {
    std::string name;
    int position = 0, normal = 0, indices = 0, material = -1;
  };
  struct AnimationEntry {
    std::string name;
    struct Sampler { int input = 0, output = 0; int node = 0; bool rotation = false; };
    std::vector<Sampler> samplers;
  };

  size_t addView(const void* data, size_t length, int target);

  std::vector<uint8_t> bin_;
  std::vector<View> views_;
  std::vector<Accessor> accessors_;
  std::vector<MeshEntry> meshes_;
  std::vector<Node> nodes_;
  std::vector<Material> materials_;
  std::vector<AnimationEntry> animations_;
};

// Writes `bytes` to `file` unless the file already holds exactly them.
bool writeFileIfChanged(const std::filesystem::path& file, const std::string& bytes,
                        std::string& error);

}  // namespace anatome::content
