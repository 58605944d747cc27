// glTF import: validates the file in stages (container, JSON structure, URIs and buffers,
// model data) and only then turns tinygltf's model into meshes, nodes, materials and
// animations.
#include "platform/gltf_import.h"

#include <climits>
#include <fstream>
#include <numeric>
#include <sstream>

#include "platform/gltf_validate.h"

namespace anatome {

namespace {

using gltf::DocumentFacts;
using gltf::Issues;
using gltf::Json;

// Limits the error text shown to the user. The total is still given, so 5 errors print as three
// messages and "(and 2 more)".
constexpr size_t kErrorsInMessage = 3;

// --- tinygltf ---

// tinygltf reads buffers through these callbacks; they serve the bytes already loaded and
// checked, by the names tinygltfInput() gave them, and read nothing from disk.
struct ServedBuffers {
  // Position i holds the bytes of glTF buffer i. find() relies on this when it compares against
  // servedBufferName(i).
  std::vector<std::vector<uint8_t>> data;

  std::optional<size_t> find(const std::string& name) const {
    for (size_t i = 0; i < data.size(); ++i) {
      if (name == gltf::servedBufferName(i)) return i;
    }
    return std::nullopt;
  }
};

// `user` is the ServedBuffers pointer given to SetFsCallbacks(), so that object must stay alive
// for the whole parse.
bool servedExists(const std::string& name, void* user) {
  return static_cast<ServedBuffers*>(user)->find(name).has_value();
}

// The names are keys into ServedBuffers, not real paths. Expanding or changing one would make
// find() miss it.
std::string keepPath(const std::string& path, void*) { return path; }

bool readServed(std::vector<unsigned char>* out, std::string* err, const std::string& name,
                void* user) {
  auto& served = *static_cast<ServedBuffers*>(user);
  const std::optional<size_t> index = served.find(name);
  if (!index) {
    if (err) *err = "not a buffer of this file";
    return false;
  }
  // Swapping avoids a copy of a possibly large buffer, but it takes the bytes out of `served`.
  // Each buffer can thus be handed over once; a second read of the same name would return whatever
  // `out` held at the first.
  out->swap(served.data[*index]);
  return true;
}

// Importing has no reason to write, so a write request fails without touching the disk.
bool refuseWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
  return false;
}

// Images are never decoded; the stub tinygltf gets for each is accepted as is.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
  return true;
}

// tinygltf's messages, one per line, without blank lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

// Serialises the prepared JSON and lets tinygltf parse it, with file access replaced by the
// callbacks above. `served` is not const because readServed() empties it as it goes. Warnings are
// passed on only when the parse succeeds.
std::optional<tinygltf::Model> parseWithTinygltf(const Json& input, ServedBuffers& served,
                                                 Issues& issues) {
  const std::string text = input.dump();
  // LoadASCIIFromString() takes the length as an unsigned int, so a longer text would be silently
  // cut by the cast below.
  if (text.size() > UINT_MAX) {
    issues.error("", "the JSON is too large");
    return std::nullopt;
  }
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(skipImage, nullptr);
  loader.SetFsCallbacks({servedExists, keepPath, readServed, refuseWrite, &served});
  tinygltf::Model model;
  std::string err, warn;
  if (!loader.LoadASCIIFromString(&model, &err, &warn, text.c_str(),
                                  static_cast<unsigned>(text.size()), "")) {
    for (const std::string& line : lines(err)) issues.error("", "tinygltf: " + line);
    // Covers a failure without any message. load() stops at earlier errors, so failed() here
    // reflects only the lines just added, and a nullopt result is always accompanied by an error.
    if (!issues.failed()) issues.error("", "tinygltf could not parse the file");
    return std::nullopt;
  }
  for (const std::string& line : lines(warn)) issues.warning("", "tinygltf: " + line);
  return model;
}

// --- Conversion ---

// Triangle corners from a primitive's indices: strips and fans become lists, and a trailing
// incomplete triangle is dropped.
std::vector<uint32_t> triangleList(int mode, const std::vector<uint32_t>& indices) {
  if (mode == TINYGLTF_MODE_TRIANGLES) {
    return {indices.begin(), indices.begin() + ptrdiff_t(indices.size() / 3 * 3)};
  }
  std::vector<uint32_t> out;
  for (size_t i = 0; i + 2 < indices.size(); ++i) {
    if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
      // Every fan triangle shares the first index: 0 1 2 3 becomes (0,1,2) and (0,2,3).
      out.insert(out.end(), {indices[0], indices[i + 1], indices[i + 2]});
    } else if (i % 2 == 0) {
      out.insert(out.end(), {indices[i], indices[i + 1], indices[i + 2]});
    } else {
      // Every second strip triangle runs the other way round, so its first two corners are swapped
      // to keep the same facing. The strip 0 1 2 3 becomes (0,1,2) and (2,1,3); without the swap,
      // half of the surface would face backwards.
      out.insert(out.end(), {indices[i + 1], indices[i], indices[i + 2]});
    }
  }
  return out;
}

// Groups a flat float array by three. The division rounds down, so an incomplete group at the end
// is ignored and the reads stay in range.
std::vector<Vec3> toVec3(const std::vector<float>& values) {
  std::vector<Vec3> out(values.size() / 3);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = Vec3(values[3 * i], values[3 * i + 1], values[3 * i + 2]);
  }
  return out;
}

std::vector<Vec2> toVec2(const std::vector<float>& values) {
  std::vector<Vec2> out(values.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = Vec2(values[2 * i], values[2 * i + 1]);
  return out;
}

// Translation, rotation and scale of a column-major matrix known to be decomposable.
void decompose(const std::vector<double>& m, GltfNode& node) {
  Mat4 matrix;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) matrix[column][row] = float(m[size_t(column * 4 + row)]);
  }
  node.translation = Vec3(matrix[3]);
  glm::mat3 basis(matrix);
  node.scale = Vec3(glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2]));
  // A negative determinant means the matrix mirrors, which no quaternion can express. The
  // mirroring is put into scale.x; dividing the first column by that negative value below flips it
  // back and leaves a pure rotation.
  if (glm::determinant(basis) < 0.0f) node.scale.x = -node.scale.x;
  for (int axis = 0; axis < 3; ++axis) {
    // The return also avoids a division by zero. Translation and scale are already stored, and the
    // rotation keeps the value the node came with.
    if (node.scale[axis] == 0.0f) return;  // no rotation can be read from a collapsed axis
    basis[axis] /= node.scale[axis];
  }
  node.rotation = glm::normalize(glm::quat_cast(basis));
}

// Turns a parsed model into a GltfAsset. It holds references only, so the model, facts, image
// paths and issues must outlive it. Child, texture, image and sampler indices are used without
// range checks, so the model has to be checked beforehand; load() calls checkModel() and stops on
// errors before getting here.
class Converter {
 public:
  Converter(const tinygltf::Model& model, const DocumentFacts& facts,
            const std::vector<std::filesystem::path>& images, Issues& issues)
      : model_(model), facts_(facts), images_(images), issues_(issues) {}

  GltfAsset run() {
    GltfAsset asset;
    for (size_t m = 0; m < model_.meshes.size(); ++m) asset.meshes.push_back(convertMesh(m));
    // glTF lists children, while the asset stores parents, so the links are inverted in a first
    // pass. A node that nobody lists keeps -1 and is a root. The pass has to finish before any
    // node is converted, because a child may come before its parent in the array.
    std::vector<int> parents(model_.nodes.size(), -1);
    for (size_t i = 0; i < model_.nodes.size(); ++i) {
      for (int child : model_.nodes[i].children) parents[size_t(child)] = int(i);
    }
    for (size_t i = 0; i < model_.nodes.size(); ++i) {
      asset.nodes.push_back(convertNode(model_.nodes[i], parents[i]));
    }
    for (const tinygltf::Material& material : model_.materials) {
      asset.materials.push_back(convertMaterial(material));
    }
    for (size_t a = 0; a < model_.animations.size(); ++a) {
      asset.animations.push_back(convertAnimation(a));
    }
    return asset;
  }

 private:
  std::vector<float> read(int accessor) const {
    return gltf::readAccessor<float>(model_, accessor, facts_);
  }

  // Returns the accessor index or -1 when the primitive lacks the attribute. Callers must test for
  // that before calling read().
  int attribute(const tinygltf::Primitive& primitive, const char* name) const {
    const auto found = primitive.attributes.find(name);
    return found == primitive.attributes.end() ? -1 : found->second;
  }

  Mesh convertMesh(size_t m) {
    const tinygltf::Mesh& source = model_.meshes[m];
    Mesh mesh;
    mesh.name = source.name;
    for (size_t p = 0; p < source.primitives.size(); ++p) {
      const std::string where = gltf::pointer(gltf::pointer("/meshes", m) + "/primitives", p);
      // The index accessor comes from facts_.primitiveIndices, not from the primitive itself, so
      // that table needs an entry for every mesh and primitive.
      appendPrimitive(mesh, source.primitives[p], facts_.primitiveIndices[m][p], where);
    }
    // append() fills in UVs only up to the last part that had some. This pads the parts after it
    // with zeros, so uvs is either empty or as long as positions.
    if (!mesh.uvs.empty()) mesh.uvs.resize(mesh.positions.size(), Vec2(0.0f));
    mesh.computeBounds();
    return mesh;
  }

  // The primitive's indices as a triangle list, or nullopt when they cannot be read.
  std::optional<std::vector<uint32_t>> triangles(const tinygltf::Primitive& primitive, int indices,
                                                 size_t vertexCount, const std::string& where) {
    std::vector<uint32_t> corners(vertexCount);
    // A negative accessor means the primitive is not indexed, and its vertices are used in order:
    // 0, 1, 2 and so on. If there is an accessor but it yields nothing, the result is nullopt and
    // the primitive is skipped, not drawn in plain order.
    if (indices >= 0) {
      corners = gltf::readAccessor<uint32_t>(model_, indices, facts_);
      if (corners.empty()) return std::nullopt;
    } else {
      std::iota(corners.begin(), corners.end(), 0u);
    }
    std::vector<uint32_t> list = triangleList(primitive.mode, corners);
    // For plain triangles the list can only be shorter than the input when leftovers were cut, so
    // comparing sizes is enough. Strips and fans change the count anyway and are not tested.
    if (primitive.mode == TINYGLTF_MODE_TRIANGLES && list.size() != corners.size()) {
      issues_.warning(where, "dropped an incomplete triangle at the end");
    }
    return list;
  }

  // Builds the primitive as a mesh of its own and then merges it with append(). Every reason to
  // skip is settled before the merge, so a skipped primitive leaves the mesh unchanged.
  void appendPrimitive(Mesh& mesh, const tinygltf::Primitive& primitive, int indices,
                       const std::string& where) {
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES &&
        primitive.mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
        primitive.mode != TINYGLTF_MODE_TRIANGLE_FAN) {
      issues_.warning(where, "skipped: points and lines are not kept");
      return;
    }
    if (attribute(primitive, "POSITION") < 0) {
      issues_.warning(where, "skipped: it has no POSITION attribute");
      return;
    }
    Mesh part;
    part.positions = toVec3(read(attribute(primitive, "POSITION")));
    std::optional<std::vector<uint32_t>> list =
        triangles(primitive, indices, part.positions.size(), where);
    if (part.positions.empty() || !list) {
      issues_.warning(where, "skipped: its data is not in the file");
      return;
    }
    part.subMeshes.push_back({std::move(*list), primitive.material});
    if (const int normal = attribute(primitive, "NORMAL"); normal >= 0) {
      part.normals = toVec3(read(normal));
    }
    // One size test covers a missing NORMAL attribute, unreadable data and a wrong count.
    // Afterwards the part should have one normal per vertex, which append() needs to keep normals
    // lined up with positions.
    if (part.normals.size() != part.positions.size()) part.computeNormals();
    if (const int uv = attribute(primitive, "TEXCOORD_0"); uv >= 0) part.uvs = toVec2(read(uv));
    append(mesh, std::move(part));
  }

  // Appends a single-submesh part, offsetting its indices past the vertices already there.
  static void append(Mesh& mesh, Mesh&& part) {
    // Must be taken before the positions are inserted. If the mesh already has 4 vertices, index 0
    // of the part becomes 4.
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    if (part.uvs.size() == part.positions.size()) {
      // Gives earlier parts without UVs zeros first, so these UVs land on their own vertices. With
      // 4 vertices before and 3 now, uvs grows to 4 and then to 7. A part whose UV count does not
      // match its vertices adds none.
      mesh.uvs.resize(base, Vec2(0.0f));
      mesh.uvs.insert(mesh.uvs.end(), part.uvs.begin(), part.uvs.end());
    }
    mesh.positions.insert(mesh.positions.end(), part.positions.begin(), part.positions.end());
    mesh.normals.insert(mesh.normals.end(), part.normals.begin(), part.normals.end());
    SubMesh sub = std::move(part.subMeshes.front());
    for (uint32_t& index : sub.indices) index += base;
    mesh.subMeshes.push_back(std::move(sub));
  }

  GltfNode convertNode(const tinygltf::Node& source, int parent) const {
    GltfNode node;
    node.name = source.name;
    node.parent = parent;
    node.mesh = source.mesh;
    // A node with a full matrix is split into parts, and its separate translation, rotation and
    // scale are not read. When the matrix is absent, each of those is applied only if it has the
    // right number of values; otherwise the default of GltfNode stays.
    if (source.matrix.size() == 16) {
      decompose(source.matrix, node);
      return node;
    }
    const auto& t = source.translation;
    const auto& r = source.rotation;
    const auto& s = source.scale;
    if (t.size() == 3) node.translation = Vec3(float(t[0]), float(t[1]), float(t[2]));
    if (r.size() == 4) {
      // glTF stores a quaternion as x, y, z, w, while the constructor takes w first, hence r[3] in
      // front.
      node.rotation = glm::normalize(Quat(float(r[3]), float(r[0]), float(r[1]), float(r[2])));
    }
    if (s.size() == 3) node.scale = Vec3(float(s[0]), float(s[1]), float(s[2]));
    return node;
  }

  GltfMaterialInfo convertMaterial(const tinygltf::Material& source) const {
    GltfMaterialInfo material;
    material.name = source.name;
    const std::vector<double>& factor = source.pbrMetallicRoughness.baseColorFactor;
    if (factor.size() == 4) {
      material.baseColor =
          Color(float(factor[0]), float(factor[1]), float(factor[2]), float(factor[3]));
    }
    const int texture = source.pbrMetallicRoughness.baseColorTexture.index;
    if (texture >= 0) {
      // A material refers to a texture, and the texture refers to an image; either index may be -1
      // for none. images_ is indexed by glTF image, which works because resolveImages() keeps an
      // entry for every image. An image that is not a separate file yields an empty string.
      const int image = model_.textures[size_t(texture)].source;
      if (image >= 0) material.baseColorTexture = images_[size_t(image)].string();
    }
    return material;
  }

  GltfAnimation convertAnimation(size_t index) {
    const tinygltf::Animation& source = model_.animations[index];
    GltfAnimation animation;
    animation.name = source.name;
    for (size_t c = 0; c < source.channels.size(); ++c) {
      const tinygltf::AnimationChannel& channel = source.channels[c];
      const std::string& path = channel.target_path;
      // Channels without a target node, and those animating anything but these three paths, such
      // as morph weights, are left out without a warning.
      if (channel.target_node < 0 ||
          (path != "translation" && path != "rotation" && path != "scale")) {
        continue;
      }
      const tinygltf::AnimationSampler& sampler = source.samplers[size_t(channel.sampler)];
      GltfAnimation::Channel out;
      out.node = channel.target_node;
      out.path = path;
      out.interpolation = sampler.interpolation;
      // Any other interpolation text, including an empty one, is treated as LINEAR, which is the
      // glTF default.
      if (out.interpolation != "STEP" && out.interpolation != "CUBICSPLINE") {
        out.interpolation = "LINEAR";
      }
      out.times = read(sampler.input);
      const std::vector<float> values = read(sampler.output);
      if (out.times.empty() || values.empty()) {
        // Uses c, the channel's position in the source file, since skipped channels make positions
        // in animation.channels differ.
        issues_.warning(gltf::pointer(gltf::pointer("/animations", index) + "/channels", c),
                        "skipped: its data is not in the file");
        continue;
      }
      const size_t width = path == "rotation" ? 4 : 3;
      // Packs the floats into four-component values, with 0 as the fourth for translation and
      // scale. Eight floats give two rotations. All values are kept in file order, so CUBICSPLINE,
      // which stores in-tangent, value and out-tangent per key, has three entries for each time.
      for (size_t i = 0; i + width <= values.size(); i += width) {
        out.values.emplace_back(values[i], values[i + 1], values[i + 2],
                                width == 4 ? values[i + 3] : 0.0f);
      }
      animation.channels.push_back(std::move(out));
    }
    return animation;
  }

  const tinygltf::Model& model_;
  const DocumentFacts& facts_;
  const std::vector<std::filesystem::path>& images_;
  Issues& issues_;
};

GltfAsset convert(const tinygltf::Model& model, const DocumentFacts& facts,
                  const std::vector<std::filesystem::path>& images, Issues& issues) {
  return Converter(model, facts, images, issues).run();
}

// Runs the stages in order, each relying on the one before. Errors stop the import between stages
// rather than at the first fault, so buffer and image problems are reported together. Every
// nullopt comes with an error in `issues`.
std::optional<GltfAsset> load(std::span<const uint8_t> bytes, const std::filesystem::path& file,
                              Issues& issues) {
  const std::filesystem::path folder = file.parent_path();
  const std::optional<gltf::Container> container = gltf::readContainer(bytes, issues);
  if (!container) return std::nullopt;
  std::optional<Json> doc = gltf::parseJson(container->json, issues);
  if (!doc) return std::nullopt;
  gltf::checkSchema(*doc, issues);
  if (issues.failed()) return std::nullopt;
  gltf::BufferBytes buffers = gltf::loadBuffers(*doc, *container, folder, issues);
  const std::vector<std::filesystem::path> images = gltf::resolveImages(*doc, folder, issues);
  if (issues.failed()) return std::nullopt;
  // Both calls take `buffers` and must come before the loop below, which moves the bytes out of
  // it.
  const DocumentFacts facts = gltf::collectFacts(*doc, buffers);
  const Json input = gltf::tinygltfInput(*doc, buffers);
  ServedBuffers served;
  for (auto& bytes : buffers) {
    // A buffer without data is given a single zero byte, so positions in served.data still match
    // the glTF buffer indices.
    served.data.push_back(bytes ? std::move(*bytes) : std::vector<uint8_t>(1));
  }
  const std::optional<tinygltf::Model> model = parseWithTinygltf(input, served, issues);
  if (!model) return std::nullopt;
  gltf::checkModel(*model, facts, issues);
  if (issues.failed()) return std::nullopt;
  return convert(*model, facts, images, issues);
}

// Joins the first few errors and adds how many were left out. The remainder is taken from
// errorCount(), not from the stored list, because that list is capped.
std::string describe(const std::filesystem::path& file, const Issues& issues) {
  std::string message = file.string() + ": ";
  const std::vector<std::string>& errors = issues.errors();
  for (size_t i = 0; i < errors.size() && i < kErrorsInMessage; ++i) {
    message += (i > 0 ? "; " : "") + errors[i];
  }
  if (issues.errorCount() > kErrorsInMessage) {
    message += " (and " + std::to_string(issues.errorCount() - kErrorsInMessage) + " more)";
  }
  return message;
}

}  // namespace

// Warnings are copied before the outcome is known, so they reach the caller on failure too.
// Exactly one of error and asset is then filled in: load() returns an asset whenever it has
// recorded no error.
GltfResult importGltf(std::span<const uint8_t> bytes, const std::filesystem::path& file) {
  Issues issues;
  std::optional<GltfAsset> asset = load(bytes, file, issues);
  GltfResult result;
  for (const std::string& warning : issues.warnings()) {
    result.warnings.push_back(file.string() + ": " + warning);
  }
  if (issues.failed()) {
    result.error = describe(file, issues);
  } else {
    result.asset = std::move(asset);
  }
  return result;
}

GltfResult importGltf(const std::filesystem::path& file) {
  std::error_code ec;
  const bool regular = std::filesystem::is_regular_file(file, ec);
  const uintmax_t size = regular ? std::filesystem::file_size(file, ec) : 0;
  // The size is used only if it could be determined. After an error the vector stays empty, and
  // the test below ends the function before it reads anything.
  std::vector<uint8_t> bytes(ec ? 0 : size);
  std::ifstream in(file, std::ios::binary);
  // The order of these tests keeps read() from running without a valid size. An empty file passes,
  // since reading 0 bytes succeeds, and is then reported as empty by readContainer(). If the file
  // cannot be opened, read() fails and the message has no further reason.
  if (!regular || ec ||
      !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    GltfResult result;
    result.error = file.string() + ": cannot read the file" +
                   (ec        ? ": " + ec.message()
                    : regular ? ""
                              : ": not a regular file");
    return result;
  }
  return importGltf(bytes, file);
}

}  // namespace anatome
