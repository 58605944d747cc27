// Meshes of labelled volumes: the surface of one label (or a set of labels) of the atlas,
// smoothed, and the placement that carries atlas millimetres into the body's head.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "brain/nifti.h"
#include "core/mesh.h"

namespace anatome::content {

// Voxel bounds of every label value in [0, labelCount): min and max index per axis; a
// label that does not occur has min > max.
struct LabelBox {
  glm::ivec3 min{INT32_MAX};
  glm::ivec3 max{INT32_MIN};
  size_t voxels = 0;
  bool empty() const { return voxels == 0; }
};
std::vector<LabelBox> labelBoxes(const NiftiVolume& volume, int labelCount);

struct LabelSurfaceOptions {
  bool fillHoles = false;   // close cavities the labels enclose (for solid unions)
  int smoothingPasses = 8;  // Taubin passes after meshing
};

// The surface around the voxels whose value is one of `labels` (within `box`), in the
// volume's voxel coordinates: a blurred mask meshed at half height, then smoothed. Empty
// when no voxel carries one of the labels.
TriMesh labelSurface(const NiftiVolume& volume, const std::vector<int>& labels, LabelBox box,
                     const LabelSurfaceOptions& options);

// Carries atlas space into model space: voxel -> atlas mm (RAS) -> metres with +y up, the
// subject's right at +x and the face towards -z (as the body), scaled about `atlasCenter`
// and moved to `center`.
struct BrainPlacement {
  glm::dmat4 voxelToWorld{1.0};
  glm::dvec3 atlasCenter{0.0};  // atlas mm that lands on `center`
  glm::dvec3 center{0.0};       // model space, metres
  double scale = 0.001;         // metres per atlas millimetre
  glm::mat4 voxelToModel() const;
  glm::mat4 worldToModel() const;  // from atlas millimetres
};

}  // namespace anatome::content
