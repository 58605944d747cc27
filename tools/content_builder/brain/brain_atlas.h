// The AAL brain atlas as the builder sees it: the label list that ships beside the volume
// (aal.nii.txt: "index name code" per line), the table that gives every label a plain
// English name, colour and description (data/brain_regions.json), and the groups the
// brain renderings are organised in.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace anatome::content {

// A problem with an atlas data file; the message starts with the file's path.
class AtlasError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The scene objects the brain modes switch, and the other groups of the renderings.
inline constexpr const char* kLeftBrainGroup = "Leftbrain";
inline constexpr const char* kRightBrainGroup = "Rightbrain";
inline constexpr const char* kLeftCerebellumGroup = "Left cerebellum";
inline constexpr const char* kRightCerebellumGroup = "Right cerebellum";
inline constexpr const char* kVermisGroup = "Vermis";

struct AalLabel {
  int index = 0;     // voxel value in the volume
  std::string name;  // e.g. "Precentral_L"
  int code = 0;
};

// One row of the region table: a region kind, paired (left and right) or unpaired.
struct RegionKind {
  std::string aal;          // label name without the side suffix, e.g. "Precentral"
  std::string name;         // e.g. "precentral gyrus"
  std::string division;     // "cerebrum", "cerebellum" or "vermis"
  glm::vec3 color{0.8f};
  std::string description;  // "{side}" stands for "left" or "right"
};

// A label with its plain-English identity.
struct BrainRegion {
  int index = 0;
  std::string aalName;
  std::string name;         // e.g. "Left precentral gyrus"
  std::string group;        // one of the group names above
  std::string division;
  char side = 0;            // 'L', 'R' or 0 for midline regions
  glm::vec3 color{0.8f};
  std::string description;
};

// Parses the label list; blank lines are skipped. Throws AtlasError naming file and line.
std::vector<AalLabel> readAalLabels(const std::filesystem::path& file);
std::vector<AalLabel> parseAalLabels(const std::string& text, const std::string& name);

// Reads data/brain_regions.json. Throws AtlasError naming the file and the problem.
std::vector<RegionKind> readRegionKinds(const std::filesystem::path& file);

// Names one label from the table. Throws AtlasError when the table has no row for it.
BrainRegion nameRegion(const std::vector<RegionKind>& kinds, const AalLabel& label);

// Names every label; duplicate indices or names are refused.
std::vector<BrainRegion> nameRegions(const std::vector<RegionKind>& kinds,
                                     const std::vector<AalLabel>& labels);

// Where Debian's mricron-data puts the atlas.
inline const std::filesystem::path kAalVolume = "/usr/share/mricron/templates/aal.nii.gz";
inline const std::filesystem::path kAalLabels = "/usr/share/mricron/templates/aal.nii.txt";

}  // namespace anatome::content
