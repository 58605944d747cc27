// The brain atlas readers (NIfTI volumes, the AAL label list, the plain-English region
// table) and the generated brain renderings, detail models and animated figure as the app
// loads them.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "brain/brain_atlas.h"
#include "brain/nifti.h"
#include "camera/smooth_orbit_viewchanger.h"
#include "content/detail_models.h"
#include "platform/animator.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "scene/knowobjects.h"
#include "support/fixture.h"
#include "support/shared_scene.h"

namespace anatome::test {
namespace {

namespace fs = std::filesystem;
using content::NiftiError;
using content::NiftiVolume;

// Both naming tests read the table straight from the source tree, so an edit to it is tested as it
// stands, with no content build in between.
const fs::path kRegionTable =
    fs::path(ANATOME_SOURCE_DIR) / "tools/content_builder/data/brain_regions.json";

// An end mark counts only before a space or at the end of the text. "It is 3.5 mm long. It bends."
// gives 2, because the point in 3.5 has a digit after it, and "..." counts once. An abbreviation
// followed by a space counts as a sentence too, and a mark before a line break does not, which
// matters for the two-to-four limits checked below.
int sentences(const std::string& text) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if ((text[i] == '.' || text[i] == '!' || text[i] == '?') &&
        (i + 1 == text.size() || text[i + 1] == ' '))
      ++count;
  return count;
}

// ---- NIfTI volumes built byte by byte --------------------------------------------------

// A NIfTI-1 single file: header, four extension bytes, voxels. `bigEndian` writes every
// field and voxel byte-swapped.
struct NiftiBuilder {
  // Each test sets the fields it cares about and then calls bytes(). The defaults describe a
  // valid, uncompressed, little-endian volume of 8-bit labels, so a single changed field is the
  // only thing wrong with a broken file.
  bool bigEndian = false;
  // dim[0] is the number of axes and the sizes follow it: 2 x 3 x 4 gives the 24 voxels that
  // labelVolume() fills. Changing the sizes means changing the voxels as well, since nothing here
  // ties the two together.
  std::vector<int16_t> dim = {3, 2, 3, 4, 1, 1, 1, 1};
  int16_t datatype = 2, bitpix = 8;
  std::vector<float> pixdim = {1, 1, 1, 1, 0, 0, 0, 0};
  // 352 is the 348-byte header plus the four extension bytes. Slope 1 and intercept 0 leave the
  // stored values unchanged.
  float voxOffset = 352, slope = 1, intercept = 0;
  // With both codes at 0 the file declares no transform. A test that sets quatern or srow must
  // also set the matching code for the reader to use it.
  int16_t qformCode = 0, sformCode = 0;
  std::vector<float> quatern = {0, 0, 0, 0, 0, 0};
  std::vector<float> srow = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  // The explicit length keeps the closing NUL as part of the four-byte magic.
  std::string magic = std::string("n+1\0", 4);
  int32_t sizeofHdr = 348;
  std::vector<uint8_t> voxels;  // raw voxel bytes in little-endian order

  // Copies the value's bytes to offset `at`, reversed for a big-endian file. This assumes a
  // little-endian host. `out` must already reach past at + sizeof(T), as nothing is checked or
  // resized, and T decides how many bytes are written, so each field's declared type must match
  // its width in the header.
  template <typename T>
  void put(std::vector<uint8_t>& out, size_t at, T value) const {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    if (bigEndian) std::reverse(raw, raw + sizeof(T));
    std::memcpy(out.data() + at, raw, sizeof(T));
  }

  std::vector<uint8_t> bytes() const {
    // The buffer never gets shorter than 352 bytes, so the "offset" case can claim an offset of
    // 100 and still carry a whole header. A larger offset leaves a gap of zeros before the voxels.
    std::vector<uint8_t> out(static_cast<size_t>(voxOffset > 352 ? voxOffset : 352), 0);
    put(out, 0, sizeofHdr);
    for (size_t i = 0; i < 8; ++i) put(out, 40 + 2 * i, dim[i]);
    put(out, 70, datatype);
    put(out, 72, bitpix);
    for (size_t i = 0; i < 8; ++i) put(out, 76 + 4 * i, pixdim[i]);
    put(out, 108, voxOffset);
    put(out, 112, slope);
    put(out, 116, intercept);
    put(out, 252, qformCode);
    put(out, 254, sformCode);
    for (size_t i = 0; i < 6; ++i) put(out, 256 + 4 * i, quatern[i]);
    for (size_t i = 0; i < 12; ++i) put(out, 280 + 4 * i, srow[i]);
    // The magic is text, so it is copied in the same order for both byte orders.
    std::memcpy(out.data() + 344, magic.data(), 4);
    // Voxels are swapped one value at a time, so the width has to come from bitpix: 16 bits means
    // pairs of bytes. bitpix must be at least 8, or the loop would not advance. Bytes left over at
    // the end that do not fill a voxel are dropped.
    const size_t width = static_cast<size_t>(bitpix / 8);
    for (size_t v = 0; v + width <= voxels.size(); v += width) {
      std::vector<uint8_t> value(voxels.begin() + v, voxels.begin() + v + width);
      if (bigEndian) std::reverse(value.begin(), value.end());
      out.insert(out.end(), value.begin(), value.end());
    }
    return out;
  }
};

// Gives the values' bytes in host order, which on a little-endian machine is the order `voxels`
// expects. T must match the datatype and bitpix the test sets, such as int16_t with 4 and 16.
template <typename T>
std::vector<uint8_t> rawValues(const std::vector<T>& values) {
  std::vector<uint8_t> out(values.size() * sizeof(T));
  std::memcpy(out.data(), values.data(), out.size());
  return out;
}

// Writes into this test's folder (made fresh for the test by its first call).
fs::path writeFile(const std::string& name, const std::vector<uint8_t>& bytes, bool gzip) {
  // The statics remember which test asked last, so files written by one test share a folder and a
  // test with another name gets its own. The name comes from the running test, so this must not be
  // called outside one.
  static std::string folderTest;
  static fs::path folder;
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  if (test != folderTest) folder = tempFolder("brain_nifti"), folderTest = test;
  const fs::path file = folder / name;
  if (gzip) {
    gzFile out = gzopen(file.string().c_str(), "wb");
    // gzclose() writes out what is still buffered, so the file is complete only after it. In the
    // plain branch the temporary stream closes at the end of its statement, so in both cases the
    // returned path can be read at once.
    gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(out);
  } else {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return file;
}

NiftiBuilder labelVolume() {
  NiftiBuilder b;
  std::vector<uint8_t> labels(24);
  // The labels run 0, 1, 2, 3, 4, 0 and so on. Neighbouring voxels differ, so a shifted or
  // reordered read shows up.
  for (size_t i = 0; i < labels.size(); ++i) labels[i] = static_cast<uint8_t>(i % 5);
  b.voxels = labels;
  return b;
}

TEST(Nifti, ReadsACompressedLabelVolumeWithItsSform) {
  NiftiBuilder b = labelVolume();
  b.sformCode = 4;
  // Each row of four is one world axis: scale 2 and an offset. Voxel (1, 2, 3) therefore lands on
  // 2*1 - 10 = -8, 2*2 - 20 = -16 and 2*3 - 30 = -24, the values expected below.
  b.srow = {2, 0, 0, -10, 0, 2, 0, -20, 0, 0, 2, -30};
  const NiftiVolume v = content::readNifti(writeFile("labels.nii.gz", b.bytes(), true));
  EXPECT_EQ(v.size, glm::ivec3(2, 3, 4));
  EXPECT_EQ(v.datatype, 2);
  EXPECT_EQ(v.transformCode, 4);
  ASSERT_EQ(v.values.size(), 24u);
  for (size_t i = 0; i < 24; ++i) EXPECT_EQ(v.values[i], static_cast<float>(i % 5));
  // Checks that at() and index() agree on the layout. In NIfTI order the first axis runs fastest,
  // so (1, 2, 3) is voxel 1 + 2*2 + 6*3 = 23, the last one, and holds 3.
  EXPECT_EQ(v.at(1, 2, 3), static_cast<float>(v.index(1, 2, 3) % 5));
  const glm::dvec3 world = v.world(glm::dvec3(1, 2, 3));
  EXPECT_DOUBLE_EQ(world.x, -8.0);
  EXPECT_DOUBLE_EQ(world.y, -16.0);
  EXPECT_DOUBLE_EQ(world.z, -24.0);
}

TEST(Nifti, ReadsBigEndianScaledVoxelsWithTheQform) {
  NiftiBuilder b;
  b.bigEndian = true;
  b.dim = {3, 2, 2, 2, 1, 1, 1, 1};
  b.datatype = 4;
  b.bitpix = 16;
  b.pixdim = {-1, 2, 3, 4, 0, 0, 0, 0};  // qfac -1 flips k
  // Each value becomes stored * 2 + 1, so -3 reads as -5 and 100 as 201. Negative 16-bit numbers
  // also show whether the bytes are swapped before the sign is taken.
  b.slope = 2;
  b.intercept = 1;
  b.qformCode = 1;
  // A quarter turn about z: (b, c, d) = (0, 0, sin 45 degrees).
  b.quatern = {0, 0, 0.70710678f, 5, 6, 7};
  b.voxels = rawValues(std::vector<int16_t>{-3, 0, 1, 2, 100, -100, 7, 8});
  const NiftiVolume v = content::readNifti(writeFile("scaled.nii", b.bytes(), false));
  EXPECT_EQ(v.values, (std::vector<float>{-5, 1, 3, 5, 201, -199, 15, 17}));
  // The spacing keeps the three voxel sizes only; the -1 in pixdim[0] is a direction flag and must
  // not leak into it.
  EXPECT_EQ(v.spacing, glm::vec3(2, 3, 4));
  const glm::dvec3 world = v.world(glm::dvec3(1, 1, 1));
  // i (2 mm) turns onto +y, j (3 mm) onto -x, k (4 mm) points down.
  EXPECT_NEAR(world.x, 5 - 3.0, 1e-5);
  // The tolerance is needed because the quaternion is stored as rounded 32-bit floats, so the
  // quarter turn is not exact.
  EXPECT_NEAR(world.y, 6 + 2.0, 1e-5);
  EXPECT_NEAR(world.z, 7 - 4.0, 1e-5);
}

TEST(Nifti, WithoutATransformUsesTheVoxelSizes) {
  NiftiBuilder b;
  b.dim = {3, 1, 1, 2, 1, 1, 1, 1};
  b.datatype = 16;
  b.bitpix = 32;
  b.pixdim = {1, 0.5f, 0.5f, 1.5f, 0, 0, 0, 0};
  // NIfTI treats a slope of 0 as "do not scale". Multiplying by it would turn both values into 0.
  b.slope = 0;  // no scaling
  b.voxels = rawValues(std::vector<float>{0.25f, -2.5f});
  const NiftiVolume v = content::readNifti(writeFile("float.nii", b.bytes(), false));
  EXPECT_EQ(v.values, (std::vector<float>{0.25f, -2.5f}));
  // One step along k is 1.5 mm, the third voxel size, and the first voxel sits at the origin.
  EXPECT_DOUBLE_EQ(v.world(glm::dvec3(0, 0, 1)).z, 1.5);
  EXPECT_EQ(v.transformCode, 0);
}

// Each case breaks a good label volume in one respect and names the words its error must contain,
// so a case also fails when a different check refuses the file first. "huge" declares far more
// voxels than its 24 bytes, so the size limit must be tested before the data length, and "rgb"
// sets a matching bitpix so that only the datatype is at fault.
TEST(Nifti, BrokenFilesAreRefusedNamingTheFileAndTheProblem) {
  struct Case {
    const char* name;
    std::function<void(NiftiBuilder&)> breakIt;
    const char* problem;
    bool gzip = false;
  };
  const std::vector<Case> cases = {
      {"hdrsize", [](NiftiBuilder& b) { b.sizeofHdr = 540; }, "not a NIfTI-1 file"},
      {"magic", [](NiftiBuilder& b) { b.magic = "abcd"; }, "bad magic"},
      {"pair", [](NiftiBuilder& b) { b.magic = std::string("ni1\0", 4); }, ".hdr/.img pair"},
      {"dims", [](NiftiBuilder& b) { b.dim[0] = 0; }, "dim[0] is 0"},
      {"negative", [](NiftiBuilder& b) { b.dim[2] = -3; }, "dim[2] is -3"},
      {"huge", [](NiftiBuilder& b) { b.dim = {3, 30000, 30000, 30000, 1, 1, 1, 1}; },
       "larger than the limit"},
      {"rgb", [](NiftiBuilder& b) { b.datatype = 128; b.bitpix = 24; }, "datatype 128 (RGB24)"},
      {"bitpix", [](NiftiBuilder& b) { b.bitpix = 16; }, "bitpix 16 does not match"},
      {"offset", [](NiftiBuilder& b) { b.voxOffset = 100; }, "voxel data offset"},
      {"short", [](NiftiBuilder& b) { b.voxels.resize(10); }, "voxel data ends early"},
      {"shortgz", [](NiftiBuilder& b) { b.voxels.resize(3); }, "voxel data ends early", true},
      {"sform", [](NiftiBuilder& b) { b.sformCode = 2; b.srow.assign(12, 0.0f); },
       "sform is singular"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NiftiBuilder b = labelVolume();
    c.breakIt(b);
    // The name ends in .nii even for the gzipped case. "shortgz" can reach its expected message
    // only if the reader recognises compression by content and not by the file name.
    const fs::path file = writeFile(std::string(c.name) + ".nii", b.bytes(), c.gzip);
    try {
      content::readNifti(file);
      // This failure does not stop the test, so the remaining cases still run. An exception of
      // another type is not caught here and fails the whole test.
      ADD_FAILURE() << "accepted";
    } catch (const NiftiError& e) {
      const std::string message = e.what();
      // rfind() with position 0 matches only at the very start, so the message has to begin with
      // the file's path.
      EXPECT_EQ(message.rfind(file.string() + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    }
  }
}

TEST(Nifti, TruncatedHeadersMissingFilesAndCorruptCompressionAreRefused) {
  const std::vector<uint8_t> header = labelVolume().bytes();
  std::vector<uint8_t> corrupt;
  {
    const fs::path good = writeFile("good.nii.gz", header, true);
    std::ifstream in(good, std::ios::binary);
    corrupt.assign(std::istreambuf_iterator<char>(in), {});
    // The damage starts after the 10-byte gzip header and stops before the 8-byte trailer. The
    // file is still recognised as gzip and the fault lies in the compressed data itself. XOR with
    // a non-zero value changes every byte it touches.
    for (size_t i = 20; i < corrupt.size() - 8; i += 7) corrupt[i] ^= 0x5a;
  }
  // The corrupt bytes are already compressed, so they are written without a second gzip pass. The
  // missing file is named beside one that exists, so its folder is present and only the file is
  // absent.
  const std::vector<std::pair<fs::path, const char*>> cases = {
      {writeFile("tiny.nii", std::vector<uint8_t>(header.begin(), header.begin() + 100), false),
       "too short for a NIfTI-1 header"},
      {fs::path(writeFile("present.nii", header, false)).replace_filename("absent.nii.gz"),
       "no such file"},
      {writeFile("corrupt.nii.gz", corrupt, false), ""},
  };
  for (const auto& [file, problem] : cases) {
    SCOPED_TRACE(file.string());
    try {
      content::readNifti(file);
      ADD_FAILURE() << "accepted";
    } catch (const NiftiError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(file.string() + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(problem), std::string::npos) << message;
    }
  }
}

// ---- The AAL atlas and its plain-English names -----------------------------------------

TEST(BrainAtlas, LabelListErrorsNameTheFileAndLine) {
  // A blank line is skipped and a Windows line ending is accepted, leaving two labels.
  EXPECT_EQ(content::parseAalLabels("1 Precentral_L 2001\n\n2 Precentral_R 2002\r\n", "aal.txt")
                .size(),
            2u);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1 Precentral_L 2001\n2 Precentral_R\n", "aal.txt: line 2: expected \"index name code\""},
      {"1 Precentral_L 2001 extra\n", "aal.txt: line 1: expected"},
      {"0 Nothing 1\n", "aal.txt: line 1: label index 0 is out of range"},
      {"\n\n", "aal.txt: holds no labels"},
  };
  for (const auto& [text, problem] : cases) {
    SCOPED_TRACE(text);
    try {
      content::parseAalLabels(text, "aal.txt");
      ADD_FAILURE() << "accepted";
    } catch (const content::AtlasError& e) {
      EXPECT_NE(std::string(e.what()).find(problem), std::string::npos) << e.what();
    }
  }
}

TEST(BrainAtlas, UnknownOrMisSidedLabelsAreRefused) {
  const auto kinds = content::readRegionKinds(kRegionTable);
  // "Precentral" lacks the side a paired region needs, "Vermis_3_L" gives a side to a midline
  // region, and the last is well formed but must be refused as unknown.
  for (const char* label : {"Precentral", "Vermis_3_L", "Nucleus_Accumbens_L"}) {
    SCOPED_TRACE(label);
    EXPECT_THROW(content::nameRegion(kinds, {1, label, 1}), content::AtlasError);
  }
  // Two different regions share index 1. A voxel value could then not tell them apart.
  EXPECT_THROW(content::nameRegions(kinds, {{1, "Precentral_L", 1}, {1, "Precentral_R", 2}}),
               content::AtlasError);
}

TEST(BrainAtlas, EveryLabelOfTheAtlasHasAPlainEnglishNameAndDescription) {
  // The atlas comes from a system package. Without it this test is reported as skipped, while the
  // parsing and naming tests above still run on their own input.
  if (!fs::exists(content::kAalLabels))
    GTEST_SKIP() << content::kAalLabels << " is absent (install mricron-data)";
  const auto labels = content::readAalLabels(content::kAalLabels);
  const auto regions = content::nameRegions(content::readRegionKinds(kRegionTable), labels);
  // The group counts below add up to this: 45 + 45 + 9 + 9 + 8 = 116.
  ASSERT_EQ(regions.size(), 116u);
  std::map<std::string, int> perGroup;
  for (const auto& r : regions) {
    SCOPED_TRACE(r.aalName);
    ++perGroup[r.group];
    EXPECT_EQ(r.name.find('_'), std::string::npos) << r.name;
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(r.name[0]))) << r.name;
    EXPECT_EQ(r.description.find('{'), std::string::npos);
    EXPECT_GE(sentences(r.description), 2);
    EXPECT_LE(sentences(r.description), 4);
    // A region on the midline has no side, so its description is not searched for "left" or
    // "right".
    if (r.side) {
      EXPECT_NE(r.description.find(r.side == 'L' ? "left" : "right"), std::string::npos);
    }
  }
  const std::map<std::string, int> expected = {{"Leftbrain", 45},       {"Rightbrain", 45},
                                               {"Left cerebellum", 9},  {"Right cerebellum", 9},
                                               {"Vermis", 8}};
  EXPECT_EQ(perGroup, expected);

  struct Sample {
    const char* aal;
    const char* name;
  };
  const Sample samples[] = {{"Precentral_L", "Left precentral gyrus"},
                            {"Frontal_Inf_Tri_R", "Right inferior frontal gyrus, triangular part"},
                            {"Heschl_R", "Right Heschl's gyrus"},
                            {"Cerebelum_4_5_L", "Left cerebellar lobules IV and V"},
                            {"Cerebelum_10_R", "Right flocculus"},
                            {"Vermis_1_2", "Vermis lobules I and II"}};
  for (const Sample& s : samples) {
    const auto at = std::find_if(regions.begin(), regions.end(),
                                 [&](const auto& r) { return r.aalName == s.aal; });
    // Must stop the test here, because the next line would otherwise read through the end
    // iterator.
    ASSERT_NE(at, regions.end()) << s.aal;
    EXPECT_EQ(at->name, s.name);
  }
}

TEST(BrainAtlas, TheAtlasVolumeReadsAsLabelsInMniSpace) {
  if (!fs::exists(content::kAalVolume))
    GTEST_SKIP() << content::kAalVolume << " is absent (install mricron-data)";
  const NiftiVolume v = content::readNifti(content::kAalVolume);
  EXPECT_EQ(v.size, glm::ivec3(181, 217, 181));
  EXPECT_EQ(v.transformCode, 4);
  // A voxel next to the MNI origin pins the offsets of all three axes at once: a shift by a single
  // voxel would miss (0, 1, 1).
  const glm::dvec3 origin = v.world(glm::dvec3(90, 126, 72));
  EXPECT_NEAR(glm::length(origin - glm::dvec3(0, 1, 1)), 0.0, 1e-6);
  std::set<int> seen;
  for (float value : v.values) {
    // The volume has over seven million voxels, so these checks are fatal: the first bad value
    // ends the test instead of adding a failure for each one.
    ASSERT_EQ(value, std::floor(value));
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 116.0f);
    seen.insert(static_cast<int>(value));
  }
  EXPECT_EQ(seen.size(), 117u);  // background and all 116 labels
}

// ---- The generated content, loaded as the app loads it ---------------------------------

const fs::path kScene = fs::path(ANATOME_SOURCE_DIR) / "tests/fixtures/brain.scene.json";

class GeneratedDetail : public SharedSceneTest<GeneratedDetail> {
 public:
  static fs::path sceneFile() { return kScene; }

 protected:
  // Works for the three model managers used below because each has a `mainvarti` list. The names
  // keep the list's order and any duplicates: the vertebra test relies on the order, and the teeth
  // test on comparing the count with that of a set. The model must carry the given Manager, as the
  // result is not checked for null.
  template <class Manager>
  static std::vector<std::string> pieceNames(const std::string& model) {
    std::vector<std::string> names;
    for (GameObject* piece : object(model).getComponent<Manager>()->mainvarti)
      names.push_back(piece->name());
    return names;
  }
};

TEST_F(GeneratedDetail, TheRegionRenderingHasOneNamedPartPerLabelInTheModeGroups) {
  GameObject& root = object("Brain regions");
  EXPECT_FALSE(root.activeSelf());  // the one-colour rendering shows first
  std::map<std::string, size_t> groups;
  std::set<std::string> names;
  for (GameObject* group : root.children()) {
    for (GameObject* part : group->children()) {
      auto* record = part->getComponent<knowobjects>();
      ASSERT_NE(record, nullptr) << part->name();
      EXPECT_EQ(record->parentobject, group);
      // insert() reports false for a name already seen, so names must be unique across all groups
      // and not just within one.
      EXPECT_TRUE(names.insert(part->name()).second) << part->name();
    }
    groups[group->name()] = group->children().size();
  }
  const std::map<std::string, size_t> expected = {
      {"Leftbrain", 45},        {"Rightbrain", 45}, {"Left cerebellum", 9},
      {"Right cerebellum", 9},  {"Vermis", 8},      {"Brainstem", 3}};
  EXPECT_EQ(groups, expected);
  EXPECT_TRUE(names.count("Left precentral gyrus"));
  EXPECT_TRUE(names.count("Medulla oblongata"));
}

TEST_F(GeneratedDetail, TheTeethAreThirtyTwoNamedPiecesOfTheTeethManager) {
  const auto names = pieceNames<script_teeth_cutmain>("TEETH_CUT");
  EXPECT_EQ(names.size(), 32u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 32u);
  // Two jaws, two sides and eight kinds of tooth allow exactly 32 names. With 32 distinct names
  // that all match, no tooth can be missing.
  const std::regex form(
      "(Upper|Lower) (right|left) (central incisor|lateral incisor|canine|first premolar|"
      "second premolar|first molar|second molar|third molar)");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(std::regex_match(name, form));
    auto* tooth = object(name).getComponent<teethclick>();
    ASSERT_NE(tooth, nullptr);
    EXPECT_GE(sentences(tooth->Info), 2);
    EXPECT_NE(tooth->select_m, nullptr);
  }
  EXPECT_EQ(object("TEETH_CUT").getComponent<script_teeth_cutmain>()->objeselected, "xyz");
}

// The whole-model view glides the camera's centre to the model root, so the root must
// stand at the centre of its pieces.
TEST_F(GeneratedDetail, EachDetailModelRootStandsAtTheCentreOfItsPieces) {
  for (const char* model : {"TEETH_CUT", "CAVITY", "Vertibra"}) {
    SCOPED_TRACE(model);
    // The box starts inside out, so the first mesh sets both corners. If no mesh is found it stays
    // that way and the check after cover() fails instead of comparing against a meaningless
    // centre.
    Vec3 low(1e9f), high(-1e9f);
    // A std::function, so that the lambda can call itself for the children. It does not look at
    // whether an object is active, so hidden pieces count as well.
    std::function<void(const GameObject&)> cover = [&](const GameObject& o) {
      if (o.mesh() != nullptr) {
        const Bounds b = o.worldBounds();
        low = glm::min(low, b.min);
        high = glm::max(high, b.max);
      }
      for (const GameObject* child : o.children()) cover(*child);
    };
    const GameObject& root = object(model);
    cover(root);
    ASSERT_LT(low.x, high.x);
    // The centre is the middle of the box around all the meshes, not the average of the pieces'
    // positions, so many small pieces at one end do not pull it over.
    const Vec3 offset = root.position() - (low + high) * 0.5f;
    EXPECT_LT(glm::length(offset), 0.01f) << "root " << glm::length(offset) << " m off centre";
  }
}

TEST_F(GeneratedDetail, TheVertebraModelHasTheTwentySixPiecesInOrder) {
  // The list is built from the top of the spine down: 2 + 5 + 12 + 5 + 2 = 26 names. It is
  // compared as a vector, so the manager's order has to match too.
  std::vector<std::string> expected = {"C1 (atlas)", "C2 (axis)"};
  for (int i = 3; i <= 7; ++i) expected.push_back("C" + std::to_string(i));
  for (int i = 1; i <= 12; ++i) expected.push_back("T" + std::to_string(i));
  for (int i = 1; i <= 5; ++i) expected.push_back("L" + std::to_string(i));
  expected.push_back("Sacrum");
  expected.push_back("Coccyx");
  EXPECT_EQ(pieceNames<scriptVertibraMain>("Vertibra"), expected);
  for (const std::string& name : expected) {
    SCOPED_TRACE(name);
    auto* piece = object(name).getComponent<Script_qVertibraiclick>();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->Vertibrak, &object("Vertibra"));
    EXPECT_EQ(piece->dr_CameraSystem, &object("CameraSystem"));
    EXPECT_GE(sentences(piece->Info), 2);
    EXPECT_LE(sentences(piece->Info), 4);
    EXPECT_NE(object(name).getComponent<SmoothOrbitViewchanger>(), nullptr);
  }
  // The cervical, thoracic and lumbar vertebrae differ in size down the column.
  const auto height = [&](const std::string& name) {
    return object(name).position().y;
  };
  // What is compared is the y of each piece's position: the neck vertebra must stand above the
  // chest one, and that above the lower back.
  EXPECT_GT(height("C4"), height("T7"));
  EXPECT_GT(height("T7"), height("L3"));
}

TEST_F(GeneratedDetail, TheCavityModelHasItsPiecesAndTheHeartView) {
  const auto names = pieceNames<cavitiman>("CAVITY");
  // Compared as sets, so the order of the cavities in the manager is free.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{"Thoracic cavity", "Pericardial cavity", "Right pleural cavity",
                                   "Left pleural cavity", "Diaphragm", "Abdominal cavity",
                                   "Pelvic cavity"}));
  for (const std::string& name : names) {
    auto* piece = object(name).getComponent<cavityclick>();
    ASSERT_NE(piece, nullptr) << name;
    EXPECT_EQ(piece->Vertibrak, &object("CAVITY"));
    EXPECT_EQ(piece->canvasG, &object("Canvas"));
    EXPECT_FALSE(piece->pan.empty());
  }
  // The cavity view opens on the heart's view while the cavity model is still inactive.
  GameObject* heart = scene().find("HEART_ANIM");
  // find() passes over inactive objects, so this also requires the heart to be active in the scene
  // as loaded.
  ASSERT_NE(heart, nullptr);
  EXPECT_NE(heart->getComponent<SmoothOrbitViewchanger>(), nullptr);
}

TEST_F(GeneratedDetail, TheFigureWalksAndRunsFromItsNodeAnimations) {
  GameObject& figure = object("Walking figure");
  auto* animator = figure.getComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  GameObject& thigh = object("Right thigh");
  // The run clip plays from the start; setting "change" switches to the walk clip.
  const auto sampleSwing = [&] {
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
      runtime_->frame(1.0 / 60.0);
      // Rounding to whole degrees keeps tiny jitter from counting as movement. A still leg gives
      // one value, while a swinging one passes through many in the 40 frames, about two thirds of
      // a second.
      seen.insert(static_cast<int>(std::round(thigh.localEulerAngles().x)));
    }
    return seen.size();
  };
  EXPECT_GT(sampleSwing(), 10u);
  // The second sample goes on in the same running scene, so it shows that the leg still moves
  // after the switch, not that the two clips differ.
  animator->setBool("change", true);
  EXPECT_GT(sampleSwing(), 10u);
}

}  // namespace
}  // namespace anatome::test
