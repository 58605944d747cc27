// Accessor layout and reading, the document facts tinygltf does not keep, and the input
// handed to tinygltf. The model checks themselves are in gltf_model_check.cpp.
#include "platform/gltf_validate.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace anatome::gltf {

namespace {

// Spelled as in the JSON and compared exactly, case included. This list and kComponentTypes have
// to stay in step with componentCount(), componentSize() and decode(), or an accessor could count
// as known and still have no size.
constexpr std::string_view kAccessorTypes[] = {"SCALAR", "VEC2", "VEC3", "VEC4",
                                               "MAT2",   "MAT3", "MAT4"};
constexpr int kComponentTypes[] = {5120, 5121, 5122, 5123, 5125, 5126};
// Accessors without a buffer view are zero-filled; beyond this many bytes they are refused
// rather than allocated.
constexpr uint64_t kMaxZeroFilledBytes = uint64_t(1) << 28;

}  // namespace

size_t componentSize(int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

// VEC4 and MAT2 both give 4, so the count alone cannot tell a vector from a matrix; layoutOf()
// looks at the type again for that. An undefined type gives 0.
size_t componentCount(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
    case TINYGLTF_TYPE_MAT2:
      return 4;
    case TINYGLTF_TYPE_MAT3:
      return 9;
    case TINYGLTF_TYPE_MAT4:
      return 16;
    default:
      return 0;
  }
}

// A MAT3 of bytes has 3 columns of 3 bytes, each padded to a stride of 4, so size is 12 and
// lastSize 11. A VEC3 of floats is one column of 12 bytes, and both sizes are 12.
ElementLayout layoutOf(const tinygltf::Accessor& accessor) {
  ElementLayout layout;
  layout.componentSize = componentSize(accessor.componentType);
  layout.components = componentCount(accessor.type);
  const bool matrix = accessor.type == TINYGLTF_TYPE_MAT2 || accessor.type == TINYGLTF_TYPE_MAT3 ||
                      accessor.type == TINYGLTF_TYPE_MAT4;
  // tinygltf numbers its matrix types 32 plus the dimension, so MAT3 (35) gives 3 columns. The
  // other types count as one column, which also keeps the division below from dividing by zero.
  layout.columns = matrix ? accessor.type - 32 : 1;
  layout.rows = layout.components / layout.columns;
  const size_t columnBytes = layout.rows * layout.componentSize;
  // Matrix columns start on 4-byte boundaries; the last column is not padded.
  layout.columnStride = matrix ? (columnBytes + 3) / 4 * 4 : columnBytes;
  layout.size = layout.columnStride * layout.columns;
  layout.lastSize = layout.columnStride * (layout.columns - 1) + columnBytes;
  return layout;
}

// The stride is counted between element starts and the last element adds only its unpadded size:
// offset 8, stride 16 and three float VEC3 give 8 + 32 + 12 = 52. The early return for an empty
// accessor keeps count - 1 from wrapping around.
uint64_t accessorByteSpan(const tinygltf::Accessor& accessor, size_t stride) {
  if (accessor.count == 0) return accessor.byteOffset;
  const ElementLayout layout = layoutOf(accessor);
  return accessor.byteOffset + uint64_t(stride) * (accessor.count - 1) + layout.lastSize;
}

// Measured in the accessor's stored format, not in the type it is later read as. The limit itself
// still passes: 4194304 float MAT4 elements of 64 bytes are exactly 2^28 bytes.
bool zeroFilledTooLarge(const tinygltf::Accessor& accessor) {
  return uint64_t(accessor.count) * layoutOf(accessor).size > kMaxZeroFilledBytes;
}

// --- Facts and tinygltf input ---

namespace {

// at() and get() throw when a property is missing or has the wrong JSON type, so the document's
// structure must have been checked before.
bool knownFormat(const Json& accessor) {
  const std::string type = accessor.at("type").get<std::string>();
  const int componentType = accessor.at("componentType").get<int>();
  return std::find(std::begin(kAccessorTypes), std::end(kAccessorTypes), type) !=
             std::end(kAccessorTypes) &&
         std::find(std::begin(kComponentTypes), std::end(kComponentTypes), componentType) !=
             std::end(kComponentTypes);
}

// Returns a reference, so the fallback is static and outlives the call. Callers can loop over the
// result without testing whether the optional top-level array exists.
const Json& arrayOrEmpty(const Json& doc, const char* key) {
  static const Json empty = Json::array();
  const auto found = doc.find(key);
  return found == doc.end() ? empty : *found;
}

}  // namespace

// Must be given the document itself, not the result of tinygltfInput(), which has already lost the
// facts gathered here. Entries are pushed in document order, so the same index works in the JSON
// arrays, in these vectors and in the parsed model.
DocumentFacts collectFacts(const Json& doc, const BufferBytes& buffers) {
  DocumentFacts facts;
  for (const Json& view : arrayOrEmpty(doc, "bufferViews")) {
    facts.viewTargets.push_back(view.value("target", 0));
  }
  for (const Json& accessor : arrayOrEmpty(doc, "accessors")) {
    facts.accessorKnown.push_back(knownFormat(accessor));
  }
  for (const Json& mesh : arrayOrEmpty(doc, "meshes")) {
    // Added before the primitives are visited, so a mesh without primitives still takes its place
    // and later meshes keep their index.
    std::vector<int>& indices = facts.primitiveIndices.emplace_back();
    for (const Json& primitive : mesh.at("primitives")) {
      indices.push_back(primitive.value("indices", -1));
    }
  }
  for (const Json& buffer : arrayOrEmpty(doc, "buffers")) {
    facts.bufferLengths.push_back(buffer.at("byteLength").get<uint64_t>());
  }
  for (const auto& bytes : buffers) facts.bufferAvailable.push_back(bytes.has_value());
  return facts;
}

std::string servedBufferName(size_t index) {
  return "anatome-buffer-" + std::to_string(index) + ".bin";
}

// Edits a copy and replaces entries in place without removing one, so indices in the parsed model
// still match those in DocumentFacts. `buffers` needs one entry per buffer of the document, as it
// is indexed without a check.
Json tinygltfInput(const Json& doc, const BufferBytes& buffers) {
  Json input = doc;
  if (input.contains("buffers")) {
    Json& list = input.at("buffers");
    for (size_t i = 0; i < list.size(); ++i) {
      list[i]["uri"] = servedBufferName(i);
      list[i]["byteLength"] = buffers[i] ? buffers[i]->size() : 1;  // a stub byte when absent
    }
  }
  if (input.contains("images")) {
    for (Json& image : input.at("images")) {
      // The whole image object is replaced, so a bufferView or mimeType goes too; the name is
      // carried over when there is one.
      Json stub = {{"uri", "data:image/png;base64,AAAA"}};
      if (image.contains("name")) stub["name"] = image.at("name");
      image = std::move(stub);
    }
  }
  if (input.contains("accessors")) {
    for (Json& accessor : input.at("accessors")) {
      if (knownFormat(accessor)) continue;
      // Gives tinygltf a format it accepts while the accessor keeps its index. The model then
      // shows a made-up type, which is why accessorReadable() consults accessorKnown before
      // anything reads it.
      accessor["type"] = "SCALAR";
      accessor["componentType"] = TINYGLTF_COMPONENT_TYPE_FLOAT;
      accessor.erase("sparse");
    }
  }
  if (input.contains("meshes")) {
    for (Json& mesh : input.at("meshes")) {
      for (Json& primitive : mesh.at("primitives")) primitive.erase("indices");
    }
  }
  return input;
}

// --- Reading ---

bool viewReadable(const tinygltf::Model& model, int view, const DocumentFacts& facts) {
  // The sign is tested before the cast, because -1 as size_t would be a huge index. This says only
  // that the buffer's bytes were provided; whether the view fits inside them is tested in
  // viewBytes().
  if (view < 0 || size_t(view) >= model.bufferViews.size()) return false;
  const int buffer = model.bufferViews[size_t(view)].buffer;
  return buffer >= 0 && size_t(buffer) < facts.bufferAvailable.size() &&
         facts.bufferAvailable[size_t(buffer)];
}

bool accessorReadable(const tinygltf::Model& model, int index, const DocumentFacts& facts) {
  if (index < 0 || size_t(index) >= model.accessors.size() || !facts.accessorKnown[size_t(index)]) {
    return false;
  }
  const tinygltf::Accessor& accessor = model.accessors[size_t(index)];
  // Without a buffer view there are no bytes to miss, only a size limit on the zeros. A sparse
  // accessor also needs both its index view and its value view.
  if (accessor.bufferView >= 0 && !viewReadable(model, accessor.bufferView, facts)) return false;
  if (accessor.bufferView < 0 && zeroFilledTooLarge(accessor)) return false;
  return !accessor.sparse.isSparse ||
         (viewReadable(model, accessor.sparse.indices.bufferView, facts) &&
          viewReadable(model, accessor.sparse.values.bufferView, facts));
}

namespace {

// Copies the bytes because `at` may not be aligned for Raw; reading through a cast pointer would
// be undefined then.
template <typename Raw>
Raw load(const uint8_t* at) {
  Raw value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Normalisation applies only when T is floating point; an integer T receives the stored number.
template <typename T>
T decode(const uint8_t* at, int componentType, bool normalized) {
  const bool normalize = normalized && std::is_floating_point_v<T>;
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const auto raw = load<int8_t>(at);
      // The signed range has one value more on the negative side: -128 / 127 is about -1.008, so
      // it is clamped to -1. The short case does the same for -32768.
      return normalize ? T(std::max(raw / 127.0, -1.0)) : T(raw);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
      const auto raw = load<uint8_t>(at);
      return normalize ? T(raw / 255.0) : T(raw);
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      const auto raw = load<int16_t>(at);
      return normalize ? T(std::max(raw / 32767.0, -1.0)) : T(raw);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      const auto raw = load<uint16_t>(at);
      return normalize ? T(raw / 65535.0) : T(raw);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      return T(load<uint32_t>(at));
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return T(load<float>(at));
    default:
      return T(0);
  }
}

// The bytes of a buffer view, empty when it does not fit its buffer's data.
std::span<const uint8_t> viewBytes(const tinygltf::Model& model, int index) {
  // Neither index is checked here, so the view must have passed viewReadable().
  const tinygltf::BufferView& view = model.bufferViews[size_t(index)];
  const std::vector<unsigned char>& data = model.buffers[size_t(view.buffer)].data;
  // Compared by subtraction so that a huge offset plus length cannot wrap around; the first test
  // keeps the subtraction from going below zero. With 100 bytes and offset 90, a length of 20
  // exceeds the remaining 10 and is refused.
  if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
    return {};
  }
  return std::span<const uint8_t>(data).subspan(view.byteOffset, view.byteLength);
}

// Reads `count` elements from `bytes` into `out`; false when they do not fit.
template <typename T>
bool readElements(std::span<const uint8_t> bytes, uint64_t offset, size_t stride, size_t count,
                  const tinygltf::Accessor& accessor, T* out) {
  const ElementLayout layout = layoutOf(accessor);
  // Has to come before the bounds test, where count - 1 would wrap around.
  if (count == 0) return true;
  if (offset + uint64_t(stride) * (count - 1) + layout.lastSize > bytes.size()) return false;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* element = bytes.data() + offset + i * stride;
    for (size_t c = 0; c < layout.components; ++c) {
      // Skips the padding between matrix columns, so `out` is packed. In a MAT3 of bytes,
      // component 4 is column 1, row 1, at 1 * 4 + 1 * 1 = 5.
      const size_t at =
          (c / layout.rows) * layout.columnStride + (c % layout.rows) * layout.componentSize;
      *out++ = decode<T>(element + at, accessor.componentType, accessor.normalized);
    }
  }
  return true;
}

}  // namespace

std::vector<uint32_t> readSparseIndices(const tinygltf::Model& model,
                                        const tinygltf::Accessor& accessor) {
  const auto& indices = accessor.sparse.indices;
  const size_t size = componentSize(indices.componentType);
  const std::span<const uint8_t> bytes = viewBytes(model, indices.bufferView);
  const size_t count = size_t(accessor.sparse.count);
  // Indices are packed without a stride. An empty result stands for failure as well as for a count
  // of zero, so callers compare its size with the sparse count.
  if (size == 0 || size_t(indices.byteOffset) + count * size > bytes.size()) return {};
  std::vector<uint32_t> out(count);
  for (size_t i = 0; i < count; ++i) {
    out[i] = decode<uint32_t>(bytes.data() + size_t(indices.byteOffset) + i * size,
                              indices.componentType, false);
  }
  return out;
}

namespace {

// Overwrites the elements a sparse accessor lists.
template <typename T>
bool applySparse(const tinygltf::Model& model, const tinygltf::Accessor& accessor,
                 std::vector<T>& out) {
  const auto& sparse = accessor.sparse;
  const std::vector<uint32_t> targets = readSparseIndices(model, accessor);
  if (targets.size() != size_t(sparse.count)) return false;
  const ElementLayout layout = layoutOf(accessor);
  std::vector<T> values(targets.size() * layout.components);
  // Replacement values have the accessor's own format and lie packed at layout.size, whatever
  // stride the base view uses.
  if (!readElements(viewBytes(model, sparse.values.bufferView), uint64_t(sparse.values.byteOffset),
                    layout.size, targets.size(), accessor, values.data())) {
    return false;
  }
  for (size_t i = 0; i < targets.size(); ++i) {
    // Keeps the copy below inside `out`. Elements already overwritten stay so on failure, and
    // readAccessor() then discards the whole vector.
    if (targets[i] >= accessor.count) return false;
    // For VEC3, target 5 fills out[15] to out[17]. If an element is listed twice, the later value
    // wins.
    std::copy_n(values.begin() + ptrdiff_t(i * layout.components), layout.components,
                out.begin() + ptrdiff_t(size_t(targets[i]) * layout.components));
  }
  return true;
}

}  // namespace

// The readability test comes first because the lookups below are unchecked. The result starts as
// zeros, is filled from the buffer view if there is one, and then takes the sparse replacements; a
// failure at either step returns an empty vector, never a partial one.
template <typename T>
std::vector<T> readAccessor(const tinygltf::Model& model, int index, const DocumentFacts& facts) {
  if (!accessorReadable(model, index, facts)) return {};
  const tinygltf::Accessor& accessor = model.accessors[size_t(index)];
  const ElementLayout layout = layoutOf(accessor);
  std::vector<T> out(accessor.count * layout.components, T(0));
  if (accessor.bufferView >= 0) {
    const tinygltf::BufferView& view = model.bufferViews[size_t(accessor.bufferView)];
    // A byteStride of 0 means the elements are packed.
    const size_t stride = view.byteStride != 0 ? view.byteStride : layout.size;
    if (!readElements(viewBytes(model, accessor.bufferView), accessor.byteOffset, stride,
                      accessor.count, accessor, out.data())) {
      return {};
    }
  }
  if (accessor.sparse.isSparse && !applySparse(model, accessor, out)) return {};
  return out;
}

// The template is defined in this source file, so other sources can link only against the types
// instantiated here; a new T needs its own line.
template std::vector<float> readAccessor(const tinygltf::Model&, int, const DocumentFacts&);
template std::vector<double> readAccessor(const tinygltf::Model&, int, const DocumentFacts&);
template std::vector<uint32_t> readAccessor(const tinygltf::Model&, int, const DocumentFacts&);

}  // namespace anatome::gltf
