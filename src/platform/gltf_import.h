// glTF 2.0 import: reads .gltf files (external or embedded buffers) and .glb files,
// validates them against the format's rules before any data is used, and returns their
// meshes, node hierarchy, materials and node animations. Images are never read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/mesh.h"

namespace anatome {

struct GltfNode {
  std::string name;
  int parent = -1;  // index into GltfAsset::nodes, -1 for a root
  Vec3 translation{0.0f};
  Quat rotation = kIdentity;
  Vec3 scale{1.0f};
  int mesh = -1;  // index into GltfAsset::meshes, -1 when none
};

struct GltfMaterialInfo {
  std::string name;
  Color baseColor{1.0f};
  // The base colour image as a path resolved against the file's folder; empty when the
  // material has none or the image is embedded (data URI or buffer view).
  std::string baseColorTexture;
};

struct GltfAnimation {
  struct Channel {
    int node = -1;                          // index into GltfAsset::nodes
    std::string path;                       // "translation", "rotation" or "scale"
    std::string interpolation = "LINEAR";   // "LINEAR", "STEP" or "CUBICSPLINE"
    std::vector<float> times;               // seconds, strictly increasing
    // xyz (w = 0) or a quaternion xyzw, one per time; CUBICSPLINE keeps three per time:
    // in-tangent, value, out-tangent.
    std::vector<Vec4> values;
  };
  std::string name;
  std::vector<Channel> channels;  // morph-weight channels are not kept
};

struct GltfAsset {
  std::vector<Mesh> meshes;  // one per glTF mesh, same order; one SubMesh per primitive kept
  std::vector<GltfNode> nodes;
  std::vector<GltfMaterialInfo> materials;
  std::vector<GltfAnimation> animations;
};

struct GltfResult {
  std::optional<GltfAsset> asset;  // set when the file imported
  std::string error;               // names the file and the problem when it did not
  std::vector<std::string> warnings;  // things skipped or defaulted on import
};

// Imports a .gltf or .glb file (told apart by content, not extension).
GltfResult importGltf(const std::filesystem::path& file);

// Imports a file already in memory; `file` names it in messages and its folder is where
// relative URIs resolve.
GltfResult importGltf(std::span<const uint8_t> bytes, const std::filesystem::path& file);

}  // namespace anatome
