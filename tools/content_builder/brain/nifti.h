// NIfTI-1 volume reader for the brain atlas: single-file volumes (.nii, or .nii.gz read
// through zlib), any byte order, the common integer and float voxel types, intensity
// scaling, and the voxel-to-world transform from the sform or the qform.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace anatome::content {

// A problem with a volume file; the message starts with the file's path.
class NiftiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct NiftiVolume {
  glm::ivec3 size{0};               // voxels along i, j, k
  glm::vec3 spacing{1.0f};          // voxel size in mm (pixdim 1 to 3)
  int datatype = 0;                 // the header's datatype code
  // Voxel (i, j, k) to world millimetres (RAS: +x right, +y anterior, +z superior).
  glm::dmat4 voxelToWorld{1.0};
  int transformCode = 0;            // the sform or qform code used, 0 for pixdim only
  std::vector<float> values;        // scaled values, i fastest, then j, then k

  size_t index(int i, int j, int k) const {
    return (static_cast<size_t>(k) * size.y + j) * size.x + i;
  }
  float at(int i, int j, int k) const { return values[index(i, j, k)]; }
  glm::dvec3 world(glm::dvec3 voxel) const {
    return glm::dvec3(voxelToWorld * glm::dvec4(voxel, 1.0));
  }
};

// Largest volume accepted, in voxels: guards against headers that claim absurd sizes.
inline constexpr size_t kMaxNiftiVoxels = size_t{1} << 28;

// Reads a volume file. Gzip compression is recognised by content, not by name. Only the
// first 3D volume of a 4D+ file is read. Throws NiftiError naming the file and the problem.
NiftiVolume readNifti(const std::filesystem::path& file);

// Parses a volume held in memory (the decompressed file); `name` is used in messages.
NiftiVolume parseNifti(const std::vector<uint8_t>& bytes, const std::string& name);

}  // namespace anatome::content
