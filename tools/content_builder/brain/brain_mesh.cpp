#include "brain/brain_mesh.h"

#include <algorithm>
#include <deque>

#include <glm/gtc/matrix_transform.hpp>

#include "core/grid_mesher.h"

namespace anatome::content {
namespace {

constexpr int kMargin = 4;  // voxels around a label's box: room for the blur and the border

// Separable binomial blur (1 4 6 4 1) / 16 along one axis of a dense box.
void blurAxis(std::vector<float>& values, glm::ivec3 size, int axis) {
  static constexpr float kWeights[5] = {1.0f / 16, 4.0f / 16, 6.0f / 16, 4.0f / 16, 1.0f / 16};
  std::vector<float> out(values.size(), 0.0f);
  const glm::ivec3 step(1, size.x, size.x * size.y);
  const int length = size[axis];
  for (int k = 0; k < size.z; ++k)
    for (int j = 0; j < size.y; ++j)
      for (int i = 0; i < size.x; ++i) {
        const glm::ivec3 at(i, j, k);
        const size_t index = static_cast<size_t>(k) * step.z + j * step.y + i;
        float sum = 0.0f;
        for (int t = -2; t <= 2; ++t) {
          const int p = at[axis] + t;
          if (p < 0 || p >= length) continue;
          sum += kWeights[t + 2] * values[index + static_cast<ptrdiff_t>(t) * step[axis]];
        }
        out[index] = sum;
      }
  values = std::move(out);
}

// Marks as inside every outside voxel that cannot reach the box border through outside
// voxels (6-connected): the cavities a solid shape encloses.
void fillEnclosed(std::vector<float>& mask, glm::ivec3 size) {
  std::vector<uint8_t> reached(mask.size(), 0);
  std::deque<glm::ivec3> open;
  auto index = [&](glm::ivec3 p) {
    return (static_cast<size_t>(p.z) * size.y + p.y) * size.x + p.x;
  };
  auto visit = [&](glm::ivec3 p) {
    const size_t at = index(p);
    if (mask[at] > 0.5f || reached[at]) return;
    reached[at] = 1;
    open.push_back(p);
  };
  for (int k = 0; k < size.z; ++k)
    for (int j = 0; j < size.y; ++j)
      for (int i = 0; i < size.x; ++i)
        if (i == 0 || j == 0 || k == 0 || i == size.x - 1 || j == size.y - 1 || k == size.z - 1)
          visit({i, j, k});
  static constexpr glm::ivec3 kSteps[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                           {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  while (!open.empty()) {
    const glm::ivec3 p = open.front();
    open.pop_front();
    for (const glm::ivec3& s : kSteps) {
      const glm::ivec3 q = p + s;
      if (glm::any(glm::lessThan(q, glm::ivec3(0))) || glm::any(glm::greaterThanEqual(q, size)))
        continue;
      visit(q);
    }
  }
  for (size_t i = 0; i < mask.size(); ++i)
    if (!reached[i]) mask[i] = 1.0f;
}

// The label a voxel value stands for, or -1 when it is not a whole number in range (a
// float volume may hold anything, NaN included).
int labelOf(float value, int labelCount) {
  if (!(value >= 1.0f && value < static_cast<float>(labelCount))) return -1;
  const int label = static_cast<int>(value);
  return static_cast<float>(label) == value ? label : -1;
}

}  // namespace

std::vector<LabelBox> labelBoxes(const NiftiVolume& volume, int labelCount) {
  std::vector<LabelBox> boxes(static_cast<size_t>(std::max(labelCount, 0)));
  for (int k = 0; k < volume.size.z; ++k)
    for (int j = 0; j < volume.size.y; ++j)
      for (int i = 0; i < volume.size.x; ++i) {
        const int label = labelOf(volume.at(i, j, k), labelCount);
        if (label < 0) continue;
        LabelBox& box = boxes[static_cast<size_t>(label)];
        box.min = glm::min(box.min, glm::ivec3(i, j, k));
        box.max = glm::max(box.max, glm::ivec3(i, j, k));
        ++box.voxels;
      }
  return boxes;
}

TriMesh labelSurface(const NiftiVolume& volume, const std::vector<int>& labels, LabelBox box,
                     const LabelSurfaceOptions& options) {
  if (box.empty() || labels.empty()) return {};
  const glm::ivec3 origin = box.min - glm::ivec3(kMargin);
  const glm::ivec3 size = box.max - box.min + glm::ivec3(1 + 2 * kMargin);
  const int maxLabel = *std::max_element(labels.begin(), labels.end());
  if (maxLabel < 1) return {};
  std::vector<uint8_t> wanted(static_cast<size_t>(maxLabel) + 1, 0);
  for (int label : labels)
    if (label > 0) wanted[static_cast<size_t>(label)] = 1;

  std::vector<float> mask(static_cast<size_t>(size.x) * size.y * size.z, 0.0f);
  size_t inside = 0;
  for (int k = 0; k < size.z; ++k)
    for (int j = 0; j < size.y; ++j)
      for (int i = 0; i < size.x; ++i) {
        const glm::ivec3 v = origin + glm::ivec3(i, j, k);
        if (glm::any(glm::lessThan(v, glm::ivec3(0))) ||
            glm::any(glm::greaterThanEqual(v, volume.size)))
          continue;
        const int label = labelOf(volume.at(v.x, v.y, v.z), maxLabel + 1);
        if (label > 0 && wanted[static_cast<size_t>(label)]) {
          mask[(static_cast<size_t>(k) * size.y + j) * size.x + i] = 1.0f;
          ++inside;
        }
      }
  if (inside == 0) return {};
  if (options.fillHoles) fillEnclosed(mask, size);
  for (int axis = 0; axis < 3; ++axis) blurAxis(mask, size, axis);

  ScalarGrid grid;
  grid.size = size;
  grid.origin = glm::vec3(origin);
  grid.cell = 1.0f;
  grid.values.resize(mask.size());
  // Inside is below zero: the surface runs where the blurred mask is one half.
  for (size_t i = 0; i < mask.size(); ++i) grid.values[i] = 0.5f - mask[i];
  TriMesh mesh = meshIsoSurface(grid, 0.0f);
  if (options.smoothingPasses > 0) smoothTaubin(mesh, options.smoothingPasses);
  return mesh;
}

glm::mat4 BrainPlacement::voxelToModel() const {
  return worldToModel() * glm::mat4(voxelToWorld);
}

glm::mat4 BrainPlacement::worldToModel() const {
  // Atlas RAS (x right, y anterior, z superior) to model axes (x the subject's right,
  // y up, the face towards -z): a proper rotation, so the winding stays outward.
  glm::dmat4 axes(0.0);
  axes[0][0] = 1.0;   // model x = atlas x
  axes[2][1] = 1.0;   // model y = atlas z
  axes[1][2] = -1.0;  // model z = -atlas y
  axes[3][3] = 1.0;
  const glm::dmat4 toModel = glm::translate(glm::dmat4(1.0), center) *
                             glm::scale(glm::dmat4(1.0), glm::dvec3(scale)) * axes *
                             glm::translate(glm::dmat4(1.0), -atlasCenter);
  return glm::mat4(toModel);
}

}  // namespace anatome::content
