// The checks that decide whether a glTF file may be imported, used by gltf_import.cpp:
// the GLB container, the JSON document's structure, the URIs and buffers it names, and
// the parsed model's offsets, formats, hierarchy and data. Messages carry a JSON pointer.
#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace anatome::gltf {

using Json = nlohmann::json;

// Problems found in one file: any error refuses it, warnings are passed on.
class Issues {
 public:
  void error(std::string_view pointer, std::string_view message);
  void warning(std::string_view pointer, std::string_view message);
  bool failed() const { return !errors_.empty(); }
  const std::vector<std::string>& errors() const { return errors_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  size_t errorCount() const { return errorCount_; }

 private:
  std::vector<std::string> errors_;  // the first ones only; errorCount_ counts them all
  std::vector<std::string> warnings_;
  size_t errorCount_ = 0;
};

// "/a/b" + key, escaped as JSON pointers require.
std::string pointer(std::string_view base, std::string_view key);
std::string pointer(std::string_view base, size_t index);

// --- Container and JSON (gltf_container.cpp) ---

// A file's JSON text, plus its BIN chunk when it is a GLB file that has one.
struct Container {
  std::string_view json;
  std::optional<std::span<const uint8_t>> bin;
  bool binary = false;
};

// Tells GLB from JSON by the "glTF" magic and checks the GLB header and chunks.
std::optional<Container> readContainer(std::span<const uint8_t> bytes, Issues& issues);

// Parses the JSON text; the root must be an object.
std::optional<Json> parseJson(std::string_view text, Issues& issues);

// --- URIs and buffers (gltf_container.cpp) ---

struct UriTarget {
  enum class Kind { Data, File, Remote };
  Kind kind = Kind::Data;
  std::string mediaType;       // Data: lower case, may be empty
  std::vector<uint8_t> data;   // Data, when decoding was asked for
  std::filesystem::path file;  // File: inside the glTF file's folder
};

// Resolves a buffer or image URI. Refuses malformed URIs and paths that leave `folder`
// (absolute paths, "..", file: URIs); remote URIs are reported but never fetched.
std::optional<UriTarget> resolveUri(std::string_view uri, const std::filesystem::path& folder,
                                    bool decodeData, std::string_view where, Issues& issues);

// The bytes of every buffer, exactly byteLength long, or nullopt when the file does not
// provide them (no URI outside a GLB's first buffer, or a remote URI).
using BufferBytes = std::vector<std::optional<std::vector<uint8_t>>>;
BufferBytes loadBuffers(const Json& doc, const Container& container,
                        const std::filesystem::path& folder, Issues& issues);

// The resolved file of each image with a relative URI, empty for embedded ones.
std::vector<std::filesystem::path> resolveImages(const Json& doc,
                                                 const std::filesystem::path& folder,
                                                 Issues& issues);

// --- Document structure (gltf_schema.cpp) ---

// Checks value types, required properties, ranges, enumerations, references between
// objects and extension declarations. Integers written as floats (1.0) become integers.
void checkSchema(Json& doc, Issues& issues);

// --- tinygltf input (gltf_validate.cpp) ---

// What the document says that tinygltf's model does not keep as written: tinygltf sets
// bufferView targets from their use, refuses unknown accessor types and index accessors
// without a buffer view, so those parts reach it rewritten (see tinygltfInput()).
struct DocumentFacts {
  std::vector<int> viewTargets;                    // declared target, 0 when none
  std::vector<bool> accessorKnown;                 // type and componentType are defined ones
  std::vector<std::vector<int>> primitiveIndices;  // [mesh][primitive] accessor, -1 if none
  std::vector<uint64_t> bufferLengths;             // declared byteLength
  std::vector<bool> bufferAvailable;
};

DocumentFacts collectFacts(const Json& doc, const BufferBytes& buffers);

// The document as handed to tinygltf: buffers point at names the file callbacks serve from
// memory, images carry a stub, unknown accessor formats and primitive indices are removed.
Json tinygltfInput(const Json& doc, const BufferBytes& buffers);
std::string servedBufferName(size_t index);

// --- Model checks (gltf_model_check.cpp) ---

// Checks offsets, strides, alignment, attribute formats, index values, the node hierarchy,
// skins and animations of a model whose document passed checkSchema().
void checkModel(const tinygltf::Model& model, const DocumentFacts& facts, Issues& issues);

// --- Accessor data (gltf_validate.cpp) ---

size_t componentSize(int componentType);  // 0 for types glTF does not define
size_t componentCount(int type);

// Where an element's components lie: matrix columns start on 4-byte boundaries.
struct ElementLayout {
  size_t componentSize = 0;
  size_t components = 0;
  size_t rows = 0;
  size_t columns = 1;
  size_t columnStride = 0;
  size_t size = 0;      // bytes of one element, column padding included
  size_t lastSize = 0;  // bytes the last element needs (no padding after its last column)
};
ElementLayout layoutOf(const tinygltf::Accessor& accessor);

// Bytes from the view's start to the end of the accessor's last element.
uint64_t accessorByteSpan(const tinygltf::Accessor& accessor, size_t stride);
// Whether a zero-filled accessor (no buffer view) is too large to allocate.
bool zeroFilledTooLarge(const tinygltf::Accessor& accessor);
bool viewReadable(const tinygltf::Model& model, int view, const DocumentFacts& facts);

// An accessor's elements, components in order, with strides, sparse substitution and
// zero-filled accessors handled; integers are normalised to [0, 1] or [-1, 1] when the
// accessor says so and T is floating point. Empty when the data is not readable.
template <typename T>
std::vector<T> readAccessor(const tinygltf::Model& model, int accessor, const DocumentFacts& facts);

// The element indices of a sparse accessor, as stored.
std::vector<uint32_t> readSparseIndices(const tinygltf::Model& model,
                                        const tinygltf::Accessor& accessor);

// True when the accessor's data (its view's and sparse views' buffers) is available.
bool accessorReadable(const tinygltf::Model& model, int accessor, const DocumentFacts& facts);

}  // namespace anatome::gltf
