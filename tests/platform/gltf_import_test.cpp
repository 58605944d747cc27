/*
 * Checks the glTF importer on documents built in memory, on files written to a scratch folder and
 * on a folder of conformance cases when that is present. GltfBuilder collects accessors in one
 * growing buffer and JSON document; tests add meshes, nodes or animations through doc() and export
 * the whole as .gltf or .glb bytes for importGltf. An import yields either an asset or an error
 * text, and the tests check which of the two they got. The indices that the builder returns are
 * positions in its document's arrays and have meaning in that document alone.
 */
#include "platform/gltf_import.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace anatome {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Component type codes as the glTF format defines them. The code passed to accessor() must match
// the element type of the vector that goes with it.
constexpr int kUByte = 5121;
constexpr int kShort = 5122;
constexpr int kUShort = 5123;
constexpr int kFloat = 5126;

// Base64 with padding: three bytes become four characters of 6 bits each. A single byte of value 1
// gives "AQ==".
std::string base64(const std::vector<uint8_t>& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Packs up to three bytes into 24 bits from the top, with zeros for those past the end.
    const uint32_t b = uint32_t(bytes[i]) << 16 |
                       (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                       (i + 2 < bytes.size() ? uint32_t(bytes[i + 2]) : 0);
    out += kAlphabet[b >> 18 & 63];
    out += kAlphabet[b >> 12 & 63];
    out += i + 1 < bytes.size() ? kAlphabet[b >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[b & 63] : '=';
  }
  return out;
}

std::vector<uint8_t> toBytes(const std::string& text) { return {text.begin(), text.end()}; }

// A glTF document with one buffer that grows as accessors are added.
class GltfBuilder {
 public:
  // A glTF document must state its version. The other arrays come into being when something is
  // added to them.
  GltfBuilder() : doc_{{"asset", {{"version", "2.0"}}}} {}

  // Appends `values` in a buffer view of their own and returns an accessor over them.
  template <typename T>
  int accessor(const std::vector<T>& values, int componentType, const std::string& type,
               const Json& extra = Json::object()) {
    // Numbers per element; a type other than the three named counts as four, which suits VEC4. The
    // length of the values must be a multiple of this.
    const size_t components = type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : 4;
    // The this-> is needed because the new variable hides the member function of the same name.
    const int view = this->view(values);
    Json accessor = {{"bufferView", view},
                     {"componentType", componentType},
                     {"count", values.size() / components},
                     {"type", type}};
    // Merged last, so a key in extra replaces an equal one set above.
    accessor.update(extra);
    // push_back turns a missing entry into an array, so the first accessor gets index 0.
    doc_["accessors"].push_back(accessor);
    return static_cast<int>(doc_["accessors"].size()) - 1;
  }

  // A POSITION accessor, with the min and max it needs.
  int positions(const std::vector<Vec3>& points) {
    std::vector<float> flat;
    // The bounds start from the first point, so the list must not be empty.
    Vec3 low = points.front(), high = points.front();
    for (const Vec3& p : points) {
      flat.insert(flat.end(), {p.x, p.y, p.z});
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    return accessor(flat, kFloat, "VEC3",
                    {{"min", {low.x, low.y, low.z}}, {"max", {high.x, high.y, high.z}}});
  }

  // Appends raw values as a buffer view and returns its index.
  template <typename T>
  int view(const std::vector<T>& values) {
    // Rounds the offset up to a multiple of 4, since accessor data must be aligned to its
    // component size: after 6 bytes of indices the next view starts at 8. The padding belongs to
    // no view.
    data_.resize((data_.size() + 3) / 4 * 4);
    const size_t offset = data_.size();
    // Growing comes before copying, as resize may move the storage and the address must be taken
    // afterwards.
    data_.resize(offset + values.size() * sizeof(T));
    std::memcpy(data_.data() + offset, values.data(), values.size() * sizeof(T));
    doc_["bufferViews"].push_back(
        {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * sizeof(T)}});
    return static_cast<int>(doc_["bufferViews"].size()) - 1;
  }

  // Open for direct edits, which is how tests add meshes, nodes and other parts that the builder
  // has no method for.
  Json& doc() { return doc_; }
  const Json& doc() const { return doc_; }
  const std::vector<uint8_t>& data() const { return data_; }

  // The document with its buffer embedded as a data URI.
  std::vector<uint8_t> gltf() const {
    // Works on a copy, so the same builder can be exported again in another form.
    Json doc = doc_;
    // A document without data gets no buffers entry, as glTF does not allow a buffer of length 0.
    if (!data_.empty()) {
      // The JSON library reads a braced list of pairs that start with a string as an object and
      // other lists as an array, so the outer braces make an array with one buffer.
      doc["buffers"] = {{{"byteLength", data_.size()},
                         {"uri", "data:application/octet-stream;base64," + base64(data_)}}};
    }
    return toBytes(doc.dump());
  }

  // The document and its buffer in a GLB container.
  std::vector<uint8_t> glb() const {
    Json doc = doc_;
    // A buffer without a URI refers to the container's binary chunk. The length is that of the
    // data before padding.
    doc["buffers"] = {{{"byteLength", data_.size()}}};
    std::string json = doc.dump();
    // Chunks must end on a 4-byte boundary; the format asks for spaces after the JSON and zeros
    // after the binary data.
    json.resize((json.size() + 3) / 4 * 4, ' ');
    std::vector<uint8_t> bin = data_;
    bin.resize((bin.size() + 3) / 4 * 4, 0);
    std::vector<uint8_t> out;
    // Writes 32 bits with the lowest byte first, e.g. 300 as 2C 01 00 00.
    const auto u32 = [&](size_t value) {
      for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
    };
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    u32(2);
    // Total length: a 12-byte header, then two chunks, each with 8 bytes of length and type before
    // its content. It counts the padded sizes, so both resizes must come first.
    u32(12 + 8 + json.size() + 8 + bin.size());
    u32(json.size());
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), json.begin(), json.end());
    u32(bin.size());
    out.insert(out.end(), {'B', 'I', 'N', 0});
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
  }

  // The path need not exist, as the buffer is embedded in the document.
  GltfResult import() const { return importGltf(gltf(), "memory/test.gltf"); }

 private:
  Json doc_;
  std::vector<uint8_t> data_;
};

// A folder of its own under the test temporary directory, emptied first.
fs::path scratchFolder(const std::string& name) {
  const fs::path folder = fs::path(testing::TempDir()) / ("anatome_gltf_" + name);
  // Files left by an earlier run could otherwise stand in for one that this run failed to write.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void writeFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  fs::create_directories(file.parent_path());
  // Binary mode keeps line-end bytes unchanged on platforms that translate text.
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Scale applies first, then rotation, then translation, the order glTF prescribes for a node.
Mat4 compose(const GltfNode& node) {
  return glm::translate(Mat4(1.0f), node.translation) * glm::mat4_cast(node.rotation) *
         glm::scale(Mat4(1.0f), node.scale);
}

// --- The reference validator's verdicts ---

// Every case with a report must import when the report has no errors, and be refused with a
// message naming the file when it has some.
TEST(GltfConformance, EveryCaseMatchesTheReferenceVerdict) {
  const fs::path root =
      fs::path(ANATOME_SOURCE_DIR) / ".." / "shared" / "data" / "gltf-conformance";
  // The cases are optional: without the folder the test is skipped, not failed.
  if (!fs::is_directory(root)) GTEST_SKIP() << "no glTF conformance cases at " << root;
  std::vector<fs::path> cases;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& file = entry.path();
    if ((file.extension() == ".gltf" || file.extension() == ".glb") &&
        fs::exists(file.string() + ".report.json")) {
      // A file with no report beside it has no verdict to compare with and is left out.
      cases.push_back(file);
    }
  }
  // A folder that exists but yields no cases is a failure, so the test cannot pass by checking
  // nothing.
  ASSERT_FALSE(cases.empty()) << "no cases with reports under " << root;
  // Directory order is unspecified; sorting keeps the list of mismatches the same from run to run.
  std::sort(cases.begin(), cases.end());
  // Collected in one text, so that a single run lists the mismatches together instead of stopping
  // at the first.
  std::string mismatches;
  for (const fs::path& file : cases) {
    std::ifstream report(file.string() + ".report.json");
    // A file is valid when its report counts 0 errors; other kinds of issue are not looked at.
    // at() throws if the report lacks a key.
    const bool valid = Json::parse(report).at("issues").at("numErrors").get<int>() == 0;
    const GltfResult result = importGltf(file);
    const std::string name = fs::relative(file, root).string();
    if (valid && !result.asset) {
      mismatches += name + ": valid, refused with: " + result.error + "\n";
    } else if (!valid && result.asset) {
      mismatches += name + ": invalid, imported\n";
    } else if (!valid && (!result.error.starts_with(file.string() + ": ") ||
                          result.error.size() <= file.string().size() + 2)) {
      // The error must start with the file's path and ": ". The + 2 counts those two characters,
      // so a message that ends right after them is a mismatch as well.
      mismatches += name + ": refused without naming the file and problem: " + result.error + "\n";
    }
  }
  EXPECT_TRUE(mismatches.empty()) << mismatches;
}

// --- What an import produces ---

// A mesh of a triangle (indexed, with normals and uvs) and a quad (byte indices, neither),
// plus a non-indexed triangle: one mesh, three submeshes over merged vertices.
GltfBuilder primitivesFile() {
  GltfBuilder b;
  const int triangle = b.positions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const int normals = b.accessor<float>({0, 0, 1, 0, 0, 1, 0, 0, 1}, kFloat, "VEC3");
  // 65535 is the largest 16-bit value and stands for 1.0, as the accessor is normalized.
  const int uvs =
      b.accessor<uint16_t>({0, 0, 65535, 0, 0, 65535}, kUShort, "VEC2", {{"normalized", true}});
  const int triangleIndices = b.accessor<uint16_t>({0, 1, 2}, kUShort, "SCALAR");
  // Lies in the plane y = 0 and winds so that its computed normal is +y: the edges (2, 0, 0) and
  // (2, 0, -2) have the cross product (0, 4, 0).
  const int quad = b.positions({{0, 0, 5}, {2, 0, 5}, {2, 0, 3}, {0, 0, 3}});
  // Six bytes long, so two bytes of padding come before the next view.
  const int quadIndices = b.accessor<uint8_t>({0, 1, 2, 0, 2, 3}, kUByte, "SCALAR");
  const int loose = b.positions({{-1, -1, -1}, {-1, 0, -1}, {0, -1, -1}});
  // The third primitive has neither indices nor a material, which covers both defaults.
  b.doc()["meshes"] = {
      {{"name", "parts"},
       {"primitives",
        {{{"attributes", {{"POSITION", triangle}, {"NORMAL", normals}, {"TEXCOORD_0", uvs}}},
          {"indices", triangleIndices},
          {"material", 0}},
         {{"attributes", {{"POSITION", quad}}}, {"indices", quadIndices}, {"material", 1}},
         {{"attributes", {{"POSITION", loose}}}}}}}};
  b.doc()["materials"] = {
      {{"name", "skin"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0.5, 0.25, 1}}}}},
      {{"name", "bone"}}};
  return b;
}

TEST(GltfImport, PrimitivesBecomeSubMeshesOverMergedVertices) {
  const GltfResult result = primitivesFile().import();
  ASSERT_TRUE(result.asset) << result.error;
  ASSERT_EQ(result.asset->meshes.size(), 1u);
  const Mesh& mesh = result.asset->meshes[0];
  EXPECT_EQ(mesh.name, "parts");
  // 3 + 4 + 3 vertices, in the order of the primitives.
  ASSERT_EQ(mesh.positions.size(), 10u);
  ASSERT_EQ(mesh.subMeshes.size(), 3u);
  EXPECT_EQ(mesh.subMeshes[0].indices, (std::vector<uint32_t>{0, 1, 2}));
  // Indices are shifted by the vertices merged before them: the quad's 0, 1, 2, 0, 2, 3 start at
  // 3. The triangle without indices gets 7, 8, 9 in order.
  EXPECT_EQ(mesh.subMeshes[1].indices, (std::vector<uint32_t>{3, 4, 5, 3, 5, 6}));
  EXPECT_EQ(mesh.subMeshes[2].indices, (std::vector<uint32_t>{7, 8, 9}));
  EXPECT_EQ(mesh.subMeshes[0].material, 0);
  EXPECT_EQ(mesh.subMeshes[1].material, 1);
  // -1 stands for a primitive that names no material.
  EXPECT_EQ(mesh.subMeshes[2].material, -1);
  expectNear(mesh.positions[5], {2, 0, 3});
  // Normals: read for the triangle, computed from the winding for the others.
  ASSERT_EQ(mesh.normals.size(), 10u);
  expectNear(mesh.normals[1], {0, 0, 1});
  // Vertices 3 to 6 belong to the quad, 7 to 9 to the triangle without indices.
  for (size_t i = 3; i < 7; ++i) expectNear(mesh.normals[i], {0, 1, 0});
  for (size_t i = 7; i < 10; ++i) expectNear(mesh.normals[i], {0, 0, -1});
  // Uvs: normalised from 16 bits for the triangle, zero where a primitive has none.
  ASSERT_EQ(mesh.uvs.size(), 10u);
  EXPECT_FLOAT_EQ(mesh.uvs[1].x, 1.0f);
  EXPECT_FLOAT_EQ(mesh.uvs[2].y, 1.0f);
  EXPECT_EQ(mesh.uvs[4], Vec2(0.0f));
  // The bounds span the three primitives: the minimum comes from the triangle without indices, the
  // largest z from the quad.
  expectNear(mesh.bounds.min, {-1, -1, -1});
  expectNear(mesh.bounds.max, {2, 1, 5});
  ASSERT_EQ(result.asset->materials.size(), 2u);
  EXPECT_EQ(result.asset->materials[0].baseColor, Color(1, 0.5f, 0.25f, 1));
  // This material gives no factor, so each colour component is 1.
  EXPECT_EQ(result.asset->materials[1].baseColor, Color(1.0f));
}

// The same document as .gltf with an external .bin and as .glb gives the same mesh.
TEST(GltfImport, GlbAndExternalBufferMatchEmbeddedData) {
  const GltfBuilder b = primitivesFile();
  const fs::path folder = scratchFolder("external");
  Json doc = b.doc();
  // The URI is percent-encoded while the file on disk has a plain space in its name, so the
  // importer must decode it.
  doc["buffers"] = {{{"byteLength", b.data().size()}, {"uri", "data%20file.bin"}}};
  writeFile(folder / "model.gltf", toBytes(doc.dump()));
  writeFile(folder / "data file.bin", b.data());
  const GltfResult external = importGltf(folder / "model.gltf");
  const GltfResult binary = importGltf(b.glb(), "memory/test.glb");
  const GltfResult embedded = b.import();
  for (const GltfResult* result : {&external, &binary, &embedded}) {
    ASSERT_TRUE(result->asset) << result->error;
    const Mesh& mesh = result->asset->meshes[0];
    const Mesh& reference = embedded.asset->meshes[0];
    EXPECT_EQ(mesh.positions, reference.positions);
    EXPECT_EQ(mesh.subMeshes[1].indices, reference.subMeshes[1].indices);
    EXPECT_EQ(mesh.uvs, reference.uvs);
  }
}

// Zero-filled and sparse accessors: the base is zeros or stored values, and the sparse
// entries replace the elements they name.
TEST(GltfImport, SparseAccessorsReplaceTheElementsTheyName) {
  GltfBuilder b;
  // Element 1 becomes (0, 1, 0) and element 2 becomes (1, 0, 0); element 0 keeps its zeros.
  const int sparseIndices = b.view<uint8_t>({1, 2});
  const int sparseValues = b.view<float>({0, 1, 0, 1, 0, 0});
  // Added by hand because it has no bufferView of its own, which makes the base zeros. It is the
  // document's first accessor, hence POSITION 0 below, and its min and max describe the values
  // after replacement.
  b.doc()["accessors"].push_back(
      {{"componentType", kFloat},
       {"count", 3},
       {"type", "VEC3"},
       {"min", {0, 0, 0}},
       {"max", {1, 1, 0}},
       {"sparse",
        {{"count", 2},
         {"indices", {{"bufferView", sparseIndices}, {"componentType", kUByte}}},
         {"values", {{"bufferView", sparseValues}}}}}});
  b.doc()["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}};
  const GltfResult result = b.import();
  ASSERT_TRUE(result.asset) << result.error;
  const std::vector<Vec3>& positions = result.asset->meshes[0].positions;
  ASSERT_EQ(positions.size(), 3u);
  expectNear(positions[0], {0, 0, 0});
  expectNear(positions[1], {0, 1, 0});
  expectNear(positions[2], {1, 0, 0});
}

TEST(GltfImport, NodeHierarchyKeepsParentsAndDecomposesMatrices) {
  // Sine and cosine of 45 degrees, the parts of a quaternion for a quarter turn.
  const float s = std::sqrt(0.5f);
  // Quat takes w first, so this is a quarter turn about z; the JSON rotation below lists x, y, z,
  // w.
  const Mat4 childMatrix = glm::translate(Mat4(1.0f), Vec3(4, 5, 6)) *
                           glm::mat4_cast(Quat(s, 0, 0, s)) * glm::scale(Mat4(1.0f), Vec3(1, 2, 3));
  // A mirror has a negative determinant, so no rotation with positive scales can express it.
  const Mat4 mirrorMatrix = glm::scale(Mat4(1.0f), Vec3(-1, 2, 1));
  // glTF stores a matrix column by column, and m[c] is a column in glm.
  const auto flat = [](const Mat4& m) {
    std::vector<float> out;
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) out.push_back(m[c][r]);
    }
    return out;
  };
  GltfBuilder b;
  b.doc()["nodes"] = {{{"name", "root"},
                       {"translation", {1, 2, 3}},
                       {"rotation", {0, s, 0, s}},
                       {"scale", {2, 2, 2}},
                       {"children", {1, 2}}},
                      {{"name", "child"}, {"matrix", flat(childMatrix)}, {"children", {3}}},
                      {{"name", "mirror"}, {"matrix", flat(mirrorMatrix)}},
                      {{"name", "leaf"}, {"mesh", 0}}};
  b.doc()["scenes"] = {{{"nodes", {0}}}};
  const int position = b.positions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  b.doc()["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", position}}}}}}}};
  const GltfResult result = b.import();
  ASSERT_TRUE(result.asset) << result.error;
  const std::vector<GltfNode>& nodes = result.asset->nodes;
  ASSERT_EQ(nodes.size(), 4u);
  // The document lists children; the importer turns this into one parent index per node, with -1
  // for the root.
  EXPECT_EQ(nodes[0].parent, -1);
  EXPECT_EQ(nodes[1].parent, 0);
  EXPECT_EQ(nodes[2].parent, 0);
  EXPECT_EQ(nodes[3].parent, 1);
  EXPECT_EQ(nodes[3].name, "leaf");
  EXPECT_EQ(nodes[3].mesh, 0);
  EXPECT_EQ(nodes[0].mesh, -1);
  expectNear(nodes[0].translation, {1, 2, 3});
  // A quarter turn about y takes the forward axis to +x, which would fail if the quaternion's
  // components were read in another order.
  expectNear(nodes[0].rotation * kForward, {1, 0, 0});
  expectNear(nodes[0].scale, {2, 2, 2});
  for (const auto& [node, expected] :
       {std::pair{&nodes[1], childMatrix}, std::pair{&nodes[2], mirrorMatrix}}) {
    SCOPED_TRACE(node->name);
    // Compares recomposed matrices, because a mirror can be split into scale and rotation in more
    // than one way.
    const Mat4 actual = compose(*node);
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual[c][r], expected[c][r], 1e-5f);
    }
  }
  expectNear(nodes[1].scale, {1, 2, 3});
  expectNear(nodes[3].translation, {0, 0, 0});
  // The leaf has no transform in the document, so it gets zero translation and a scale of 1.
  EXPECT_EQ(nodes[3].scale, Vec3(1.0f));
}

TEST(GltfImport, AnimationChannelsKeepTimesAndValues) {
  GltfBuilder b;
  b.doc()["nodes"] = {{{"name", "bone"}}};
  // Animation input needs min and max, so they are given by hand.
  const int times = b.accessor<float>({0, 0.5f, 2}, kFloat, "SCALAR", {{"min", {0}}, {"max", {2}}});
  const int moves = b.accessor<float>({0, 0, 0, 1, 0, 0, 1, 2, 0}, kFloat, "VEC3");
  // Quaternions as normalized 16-bit numbers in x, y, z, w order: 32767 stands for 1 and 23170 for
  // 23170 / 32767, about 0.7071.
  const int turns = b.accessor<int16_t>({0, 0, 0, 32767, 0, 23170, 0, 23170, 0, 32767, 0, 0},
                                        kShort, "VEC4", {{"normalized", true}});
  const int twoTimes = b.accessor<float>({0, 1}, kFloat, "SCALAR", {{"min", {0}}, {"max", {1}}});
  // 18 numbers make six VEC3 values: two times with three entries each, as a cubic spline needs.
  const int spline = b.accessor<float>(std::vector<float>(18, 1.0f), kFloat, "VEC3");
  b.doc()["animations"] = {
      {{"name", "wave"},
       {"samplers",
        {{{"input", times}, {"output", moves}},
         {{"input", times}, {"output", turns}, {"interpolation", "STEP"}},
         {{"input", twoTimes}, {"output", spline}, {"interpolation", "CUBICSPLINE"}}}},
       {"channels",
        {{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}},
         {{"sampler", 1}, {"target", {{"node", 0}, {"path", "rotation"}}}},
         {{"sampler", 2}, {"target", {{"node", 0}, {"path", "scale"}}}}}}}};
  const GltfResult result = b.import();
  ASSERT_TRUE(result.asset) << result.error;
  ASSERT_EQ(result.asset->animations.size(), 1u);
  const GltfAnimation& animation = result.asset->animations[0];
  EXPECT_EQ(animation.name, "wave");
  ASSERT_EQ(animation.channels.size(), 3u);
  const GltfAnimation::Channel& move = animation.channels[0];
  EXPECT_EQ(move.node, 0);
  EXPECT_EQ(move.path, "translation");
  // The first sampler names no interpolation, so this is the default.
  EXPECT_EQ(move.interpolation, "LINEAR");
  EXPECT_EQ(move.times, (std::vector<float>{0, 0.5f, 2}));
  ASSERT_EQ(move.values.size(), 3u);
  // Values of three components are widened with w = 0.
  EXPECT_EQ(move.values[2], Vec4(1, 2, 0, 0));
  const GltfAnimation::Channel& turn = animation.channels[1];
  EXPECT_EQ(turn.path, "rotation");
  EXPECT_EQ(turn.interpolation, "STEP");
  ASSERT_EQ(turn.values.size(), 3u);
  EXPECT_EQ(turn.values[0], Vec4(0, 0, 0, 1));
  EXPECT_NEAR(turn.values[1].y, std::sqrt(0.5f), 1e-4f);
  EXPECT_EQ(turn.values[2], Vec4(0, 1, 0, 0));
  const GltfAnimation::Channel& grow = animation.channels[2];
  EXPECT_EQ(grow.interpolation, "CUBICSPLINE");
  EXPECT_EQ(grow.times.size(), 2u);
  EXPECT_EQ(grow.values.size(), 6u);  // in-tangent, value and out-tangent per time
}

// --- Refusals that depend on the data, which the conformance cases mostly leave out ---

struct DataCase {
  const char* name;
  // Indices into a mesh of four vertices, so 3 is the highest that fits.
  std::vector<uint16_t> indices;
  std::vector<float> times;
  // Elements to replace in an accessor of four. Two entries are needed to match the two values
  // stored for them.
  std::vector<uint8_t> sparseIndices;
  const char* problem;  // expected in the message; nullptr when the file must import
};

// Puts the three lists into one document, so a case can spoil one of them while the others stay
// valid.
GltfResult importDataCase(const DataCase& c) {
  GltfBuilder b;
  const int position = b.positions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  const int indices = b.accessor(c.indices, kUShort, "SCALAR");
  b.doc()["meshes"] = {
      {{"primitives", {{{"attributes", {{"POSITION", position}}}, {"indices", indices}}}}}};
  const int sparseIndices = b.view(c.sparseIndices);
  const int sparseValues = b.view<float>({5, 6});
  // No mesh or animation refers to this accessor, so its sparse indices have to be checked for
  // their own sake.
  const int sparse = b.accessor<float>({0, 0, 0, 0}, kFloat, "SCALAR");
  b.doc()["accessors"][sparse]["sparse"] = {
      {"count", c.sparseIndices.size()},
      {"indices", {{"bufferView", sparseIndices}, {"componentType", kUByte}}},
      {"values", {{"bufferView", sparseValues}}}};
  // The declared range is wider than the times in the cases and includes negative ones; the valid
  // case shows that the import accepts this.
  const int times = b.accessor(c.times, kFloat, "SCALAR", {{"min", {-9}}, {"max", {9}}});
  // Three numbers per time keep the input and output counts equal, so a mismatch there cannot be
  // the cause of a refusal.
  const int moves = b.accessor(std::vector<float>(c.times.size() * 3, 0.0f), kFloat, "VEC3");
  b.doc()["nodes"] = {{{"mesh", 0}}};
  b.doc()["animations"] = {
      {{"samplers", {{{"input", times}, {"output", moves}}}},
       {"channels", {{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}}}}}};
  return b.import();
}

TEST(GltfImport, RefusesBadIndicesTimesAndSparseIndices) {
  // The valid case shows that the rest of the document imports, so a refusal comes from the list
  // that was changed. With four vertices, 4 is the first index too high; 65535, the largest 16-bit
  // index, is reserved for primitive restart and must be reported as that.
  const DataCase cases[] = {
      {"valid", {0, 1, 2, 2, 1, 3}, {0, 1, 2}, {1, 3}, nullptr},
      {"index past the vertices", {0, 1, 4}, {0, 1, 2}, {1, 3}, "not below the vertex count 4"},
      {"primitive restart index", {0, 1, 65535}, {0, 1, 2}, {1, 3}, "primitive restart"},
      {"times repeat", {0, 1, 2}, {0, 1, 1}, {1, 3}, "strictly increasing"},
      {"negative time", {0, 1, 2}, {-1, 0, 1}, {1, 3}, "non-negative"},
      {"sparse indices decrease", {0, 1, 2}, {0, 1, 2}, {3, 1}, "not increasing"},
      {"sparse index past the count", {0, 1, 2}, {0, 1, 2}, {1, 4}, "out of range"},
  };
  for (const DataCase& c : cases) {
    SCOPED_TRACE(c.name);
    const GltfResult result = importDataCase(c);
    if (!c.problem) {
      EXPECT_TRUE(result.asset) << result.error;
    } else {
      EXPECT_FALSE(result.asset);
      // The text is checked as well as the refusal, so a case cannot pass by failing for some
      // other reason.
      EXPECT_NE(result.error.find(c.problem), std::string::npos) << result.error;
    }
  }
}

// --- Paths ---

// URIs are read only inside the glTF file's folder, whatever way they try to leave it; the
// files outside exist, so only the check stops them.
TEST(GltfPaths, RefusesUrisThatLeaveTheFilesFolder) {
  const fs::path folder = scratchFolder("paths");
  const std::vector<uint8_t> data(12, 0);
  writeFile(folder / "outside.bin", data);
  writeFile(folder / "model" / "inside.bin", data);
  const std::string outside = (folder / "outside.bin").string();
  struct UriCase {
    std::string uri;
    bool image;  // used as an image's URI rather than a buffer's
    bool allowed;
  };
  // A path may contain .. as long as it ends up inside the folder, and percent codes count in
  // decoded form, so %2E%2E is the same as two dots. textures/skin.png is not written, which shows
  // that an image need not exist at import.
  const UriCase cases[] = {
      {"inside.bin", false, true},          {"./sub/../inside.bin", false, true},
      {"../outside.bin", false, false},     {"sub/../../outside.bin", false, false},
      {"%2E%2E/outside.bin", false, false}, {outside, false, false},
      {"file://" + outside, false, false},  {"C:/outside.bin", false, false},
      {"../outside.png", true, false},      {"textures/skin.png", true, true},
  };
  for (const UriCase& c : cases) {
    SCOPED_TRACE(c.uri);
    // An image case keeps a buffer that can be read, so the image's URI alone decides the result.
    Json doc = {
        {"asset", {{"version", "2.0"}}},
        {"buffers",
         {{{"byteLength", data.size()}, {"uri", c.image ? std::string("inside.bin") : c.uri}}}}};
    if (c.image) doc["images"] = {{{"uri", c.uri}}};
    // The document comes from memory and model.gltf is not written; the path sets the folder from
    // which URIs resolve.
    const GltfResult result = importGltf(toBytes(doc.dump()), folder / "model" / "model.gltf");
    if (c.allowed) {
      EXPECT_TRUE(result.asset) << result.error;
    } else {
      EXPECT_FALSE(result.asset);
      // Either message will do, as an absolute path may be turned down in other words than a
      // relative one that climbs out.
      EXPECT_TRUE(result.error.find("leaves the file's folder") != std::string::npos ||
                  result.error.find("absolute path") != std::string::npos)
          << result.error;
    }
  }
}

TEST(GltfPaths, BaseColorTextureResolvesAgainstTheFilesFolder) {
  GltfBuilder b;
  // The %20 must come out as a space in the resolved path. The second image is embedded, so there
  // is no file to point to.
  b.doc()["images"] = {{{"uri", "textures/skin%20tone.png"}},
                       {{"uri", "data:image/png;base64,AAAA"}}};
  b.doc()["textures"] = {{{"source", 0}}, {{"source", 1}}};
  b.doc()["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}},
                          {{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 1}}}}}}};
  const GltfResult result = importGltf(b.gltf(), fs::path("assets") / "body.gltf");
  ASSERT_TRUE(result.asset) << result.error;
  // Compared as paths and not as text, so the kind of separator does not matter where the platform
  // accepts both.
  EXPECT_EQ(fs::path(result.asset->materials[0].baseColorTexture),
            fs::path("assets") / "textures" / "skin tone.png");
  EXPECT_EQ(result.asset->materials[1].baseColorTexture, "");
}

}  // namespace
}  // namespace anatome
