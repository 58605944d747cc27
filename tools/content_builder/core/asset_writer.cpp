/*
 * Collects a scene in memory and turns it into one binary glTF file. The add calls append records
 * to lists and their raw numbers to one shared byte buffer; the index each returns is a position
 * in its list, and entries are never moved or removed, so it stays valid. Meshes and animations
 * reach their data through accessors, which point to views, which are ranges of the buffer.
 * bytes() turns the lists into JSON and packs it with the buffer without changing either, and
 * write() hands the result to writeFileIfChanged.
 */
#include "core/asset_writer.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace anatome::content {
namespace {

constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// Writes the lowest byte first on any machine, as the format demands. 0x46546C67 thus comes out as
// 67 6C 54 46, the letters "glTF".
void appendU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

nlohmann::ordered_json vec(glm::vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

size_t GlbWriter::addView(const void* data, size_t length, int target) {
  while (bin_.size() % 4) bin_.push_back(0);
  // The offset is taken after the padding, so each view starts on a multiple of 4 as float and
  // 32-bit data require. After three 16-bit indices (6 bytes) the next view starts at 8, while the
  // earlier view's length stays 6.
  View view{bin_.size(), length, target};
  const auto* bytes = static_cast<const uint8_t*>(data);
  bin_.insert(bin_.end(), bytes, bytes + length);
  views_.push_back(view);
  return views_.size() - 1;
}

int GlbWriter::addMaterial(const std::string& name, glm::vec4 baseColor, float metallic,
                           float roughness) {
  // Equal materials are not merged; each call makes a new entry.
  materials_.push_back({name, baseColor, metallic, roughness});
  return static_cast<int>(materials_.size() - 1);
}

int GlbWriter::addMesh(const std::string& name, const TriMesh& mesh, int material) {
  MeshEntry entry{name, 0, 0, 0, material};
  const Bounds bounds = meshBounds(mesh);
  // glTF requires min and max on positions, which is why this accessor alone carries vector
  // bounds.
  Accessor position{addView(mesh.positions.data(), mesh.positions.size() * sizeof(glm::vec3),
                            kArrayBuffer),
                    kFloat, mesh.positions.size(), "VEC3", true, bounds.min, bounds.max};
  accessors_.push_back(position);
  entry.position = static_cast<int>(accessors_.size() - 1);
  std::vector<glm::vec3> normals = mesh.normals;
  // Normals must match the positions one to one. If they don't, new ones are computed on a copy,
  // so the caller's mesh stays as it was.
  if (normals.size() != mesh.positions.size()) {
    TriMesh copy = mesh;
    computeSmoothNormals(copy);
    normals = copy.normals;
  }
  Accessor normal{addView(normals.data(), normals.size() * sizeof(glm::vec3), kArrayBuffer),
                  kFloat, normals.size(), "VEC3"};
  accessors_.push_back(normal);
  entry.normal = static_cast<int>(accessors_.size() - 1);
  Accessor indices{0, kUnsignedInt, mesh.indices.size(), "SCALAR"};
  // Short indices halve the size of the index data. The limit is 65535 vertices and not 65536
  // because glTF reserves the index 65535; with 65535 vertices the highest index is 65534.
  if (mesh.positions.size() <= 65535) {
    std::vector<uint16_t> small(mesh.indices.begin(), mesh.indices.end());
    indices.view = addView(small.data(), small.size() * 2, kElementArrayBuffer);
    indices.componentType = kUnsignedShort;
  } else {
    indices.view = addView(mesh.indices.data(), mesh.indices.size() * 4, kElementArrayBuffer);
  }
  accessors_.push_back(indices);
  entry.indices = static_cast<int>(accessors_.size() - 1);
  meshes_.push_back(entry);
  return static_cast<int>(meshes_.size() - 1);
}

int GlbWriter::addNode(const std::string& name, int mesh, int parent, glm::vec3 translation,
                       glm::quat rotation) {
  // The parent is stored as given and turned into child lists only in bytes().
  nodes_.push_back({name, mesh, parent, translation, rotation});
  return static_cast<int>(nodes_.size() - 1);
}

int GlbWriter::addAnimation(const std::string& name, const std::vector<Channel>& channels) {
  AnimationEntry entry{name, {}};
  for (const Channel& channel : channels) {
    // Every channel gets its own time and value accessors, even if several share the same times.
    // Target 0 marks data that is neither vertices nor indices.
    Accessor input{addView(channel.times.data(), channel.times.size() * sizeof(float), 0),
                   kFloat, channel.times.size(), "SCALAR"};
    // glTF wants the time range on the input accessor. First and last suffice because the times
    // increase; with no keys there is no range to give.
    input.scalarBounds = !channel.times.empty();
    if (input.scalarBounds) {
      input.scalarMin = channel.times.front();
      input.scalarMax = channel.times.back();
    }
    accessors_.push_back(input);
    const int inputIndex = static_cast<int>(accessors_.size() - 1);
    std::vector<float> values;
    // Packs the keys tightly: two translation keys take 6 floats, two rotation keys 8. The fourth
    // component of a translation is dropped, and the count below is in keys, not floats.
    for (const glm::vec4& v : channel.values) {
      values.insert(values.end(), {v.x, v.y, v.z});
      if (channel.rotation) values.push_back(v.w);
    }
    Accessor output{addView(values.data(), values.size() * sizeof(float), 0), kFloat,
                    channel.values.size(), channel.rotation ? "VEC4" : "VEC3"};
    accessors_.push_back(output);
    entry.samplers.push_back({inputIndex, static_cast<int>(accessors_.size() - 1), channel.node,
                              channel.rotation});
  }
  animations_.push_back(entry);
  return static_cast<int>(animations_.size() - 1);
}

std::vector<uint8_t> GlbWriter::bytes() const {
  using Json = nlohmann::ordered_json;
  // The ordered type keeps keys in the order they are set, so moving an assignment below changes
  // the bytes of the output.
  Json doc;
  doc["asset"] = {{"version", "2.0"}, {"generator", "anatome content builder"}};
  doc["scene"] = 0;
  Json roots = Json::array();
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].parent < 0) roots.push_back(i);
  doc["scenes"] = Json::array({Json{{"nodes", roots}}});
  Json nodes = Json::array();
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    Json node{{"name", n.name}};
    if (n.mesh >= 0) node["mesh"] = n.mesh;
    // Identity values are left out since readers assume them. The glm constructor used in the
    // rotation test takes w first, whereas the file stores x, y, z, w.
    if (n.translation != glm::vec3(0.0f)) node["translation"] = vec(n.translation);
    if (n.rotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
      node["rotation"] = {n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w};
    // Nodes know their parent, but glTF lists children, so each node scans all others. If nodes 1
    // and 2 have parent 0, node 0 gets [1, 2]. The work grows with the square of the node count.
    Json children = Json::array();
    for (size_t c = 0; c < nodes_.size(); ++c)
      if (nodes_[c].parent == static_cast<int>(i)) children.push_back(c);
    if (!children.empty()) node["children"] = children;
    nodes.push_back(node);
  }
  doc["nodes"] = nodes;
  // glTF does not allow an empty mesh list, so the key is omitted when there is nothing to put in
  // it.
  if (!meshes_.empty()) {
    Json meshes = Json::array();
    for (const MeshEntry& m : meshes_) {
      // Mode 4 means separate triangles, three indices for each.
      Json primitive{{"attributes", {{"POSITION", m.position}, {"NORMAL", m.normal}}},
                     {"indices", m.indices},
                     {"mode", 4}};
      if (m.material >= 0) primitive["material"] = m.material;
      meshes.push_back({{"name", m.name}, {"primitives", Json::array({primitive})}});
    }
    doc["meshes"] = meshes;
  }
  if (!materials_.empty()) {
    Json materials = Json::array();
    for (const Material& m : materials_) {
      Json material{{"name", m.name},
                    {"pbrMetallicRoughness",
                     {{"baseColorFactor", {m.color.r, m.color.g, m.color.b, m.color.a}},
                      {"metallicFactor", m.metallic},
                      {"roughnessFactor", m.roughness}}}};
      // Without this, readers treat the material as opaque and ignore its alpha.
      if (m.color.a < 1.0f) material["alphaMode"] = "BLEND";
      materials.push_back(material);
    }
    doc["materials"] = materials;
  }
  if (!animations_.empty()) {
    Json animations = Json::array();
    for (const AnimationEntry& a : animations_) {
      Json samplers = Json::array(), channels = Json::array();
      // Samplers and channels are written in pairs, so the same number s links a channel to its
      // sampler.
      for (size_t s = 0; s < a.samplers.size(); ++s) {
        samplers.push_back({{"input", a.samplers[s].input},
                            {"output", a.samplers[s].output},
                            {"interpolation", "LINEAR"}});
        channels.push_back({{"sampler", s},
                            {"target",
                             {{"node", a.samplers[s].node},
                              {"path", a.samplers[s].rotation ? "rotation" : "translation"}}}});
      }
      animations.push_back({{"name", a.name}, {"samplers", samplers}, {"channels", channels}});
    }
    doc["animations"] = animations;
  }
  Json accessors = Json::array();
  for (const Accessor& a : accessors_) {
    Json accessor{{"bufferView", a.view}, {"componentType", a.componentType},
                  {"count", a.count}, {"type", a.type}};
    if (a.bounds) {
      accessor["min"] = vec(a.min);
      accessor["max"] = vec(a.max);
    }
    if (a.scalarBounds) {
      // Braces make a one-element array, because glTF expects min and max as arrays even for
      // scalars.
      accessor["min"] = {a.scalarMin};
      accessor["max"] = {a.scalarMax};
    }
    accessors.push_back(accessor);
  }
  if (!accessors_.empty()) doc["accessors"] = accessors;
  Json views = Json::array();
  for (const View& v : views_) {
    Json view{{"buffer", 0}, {"byteOffset", v.offset}, {"byteLength", v.length}};
    if (v.target) view["target"] = v.target;
    views.push_back(view);
  }
  // Padding goes onto a copy since this method is const. The buffer length given in the JSON
  // includes it, so it must be done before that length is written.
  std::vector<uint8_t> bin = bin_;
  while (bin.size() % 4) bin.push_back(0);
  if (!views_.empty()) {
    doc["bufferViews"] = views;
    doc["buffers"] = Json::array({Json{{"byteLength", bin.size()}}});
  }
  // The chunk length must be a multiple of 4. Spaces are used because they are harmless whitespace
  // after the JSON text, where zero bytes would not be.
  std::string json = doc.dump();
  while (json.size() % 4) json.push_back(' ');

  std::vector<uint8_t> out;
  // A 12-byte file header, then 8 bytes of length and type before each chunk. With 200 bytes of
  // JSON and 36 of data the total is 12 + 8 + 200 + 8 + 36 = 264. Both sizes must already be
  // padded.
  const size_t total = 12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size());
  out.reserve(total);
  appendU32(out, 0x46546C67);  // "glTF"
  appendU32(out, 2);
  appendU32(out, static_cast<uint32_t>(total));
  appendU32(out, static_cast<uint32_t>(json.size()));
  appendU32(out, 0x4E4F534A);  // "JSON"
  out.insert(out.end(), json.begin(), json.end());
  // A scene without meshes or animations has no data, so the second chunk is dropped here just as
  // in the total.
  if (!bin.empty()) {
    appendU32(out, static_cast<uint32_t>(bin.size()));
    appendU32(out, 0x004E4942);  // "BIN\0"
    out.insert(out.end(), bin.begin(), bin.end());
  }
  return out;
}

bool GlbWriter::write(const std::filesystem::path& file, std::string& error) const {
  const std::vector<uint8_t> data = bytes();
  // The string serves only as a byte container; zero bytes in it are kept because it is built from
  // a range.
  return writeFileIfChanged(file, std::string(data.begin(), data.end()), error);
}

bool writeFileIfChanged(const std::filesystem::path& file, const std::string& bytes,
                        std::string& error) {
  {
    // The scope closes this stream before the rename below, as some platforms refuse to replace an
    // open file. A file that cannot be opened counts as different and gets written.
    std::ifstream existing(file, std::ios::binary);
    if (existing) {
      const std::string old((std::istreambuf_iterator<char>(existing)),
                            std::istreambuf_iterator<char>());
      if (old == bytes) return true;
    }
  }
  // Write beside the target and rename, so a reader never sees half a file.
  std::filesystem::path temporary = file;
  temporary += ".partial";
  {
    // Truncation discards a partial file left by an earlier run. Leaving the scope flushes and
    // closes the stream, so the rename acts on a closed file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = file.string() + ": cannot open for writing";
      return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = file.string() + ": write failed";
      return false;
    }
  }
  std::error_code ec;
  // Replaces an existing target in one step. The error_code form reports failure through `error`
  // and the return value instead of throwing.
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    error = file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace anatome::content
