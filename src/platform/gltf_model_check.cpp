// Checks on the parsed glTF model: buffer views and accessors fit their storage, mesh
// attributes and indices have valid formats and values, the node hierarchy is a forest,
// and skins and animations reference data of the right shape.
#include <cmath>
#include <map>
#include <set>

#include "platform/gltf_validate.h"

namespace anatome::gltf {

namespace {

constexpr int kByte = TINYGLTF_COMPONENT_TYPE_BYTE;
constexpr int kUByte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
constexpr int kShort = TINYGLTF_COMPONENT_TYPE_SHORT;
constexpr int kUShort = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
constexpr int kUInt = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kScalar = TINYGLTF_TYPE_SCALAR;
constexpr int kVec2 = TINYGLTF_TYPE_VEC2;
constexpr int kVec3 = TINYGLTF_TYPE_VEC3;
constexpr int kVec4 = TINYGLTF_TYPE_VEC4;
constexpr int kMat4 = TINYGLTF_TYPE_MAT4;
constexpr int kArrayBuffer = TINYGLTF_TARGET_ARRAY_BUFFER;
constexpr int kElementArrayBuffer = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;
// Exporters write quaternions and matrices with float precision; this is far above that
// noise and far below any real error.
constexpr double kUnitTolerance = 1e-3;

// An unrecognised type falls back to its number, so a message about a malformed accessor still
// shows what the document held.
std::string typeName(int type) {
  switch (type) {
    case kScalar:
      return "SCALAR";
    case kVec2:
      return "VEC2";
    case kVec3:
      return "VEC3";
    case kVec4:
      return "VEC4";
    case TINYGLTF_TYPE_MAT2:
      return "MAT2";
    case TINYGLTF_TYPE_MAT3:
      return "MAT3";
    case kMat4:
      return "MAT4";
    default:
      return std::to_string(type);
  }
}

std::string componentName(int componentType) {
  switch (componentType) {
    case kByte:
      return "BYTE";
    case kUByte:
      return "UNSIGNED_BYTE";
    case kShort:
      return "SHORT";
    case kUShort:
      return "UNSIGNED_SHORT";
    case kUInt:
      return "UNSIGNED_INT";
    case kFloat:
      return "FLOAT";
    default:
      return std::to_string(componentType);
  }
}

// Builds the format text used in error messages, for example "{VEC3, FLOAT}" or "{VEC4,
// UNSIGNED_SHORT normalized}".
std::string formatName(const tinygltf::Accessor& accessor) {
  return "{" + typeName(accessor.type) + ", " + componentName(accessor.componentType) +
         (accessor.normalized ? " normalized}" : "}");
}

// A mesh attribute name split into its semantic and set index ("TEXCOORD_1" -> TEXCOORD, 1).
struct Semantic {
  // Application-specific names are all reduced to "_" here, so later checks can branch on this
  // field without keeping the original spelling.
  std::string base;
  int set = -1;  // -1 for POSITION, NORMAL, TANGENT and application-specific "_" names
};

// Returns nullopt for a name the format does not define, which checkAttributes reports as an
// error. Callers that only need valid names, such as checkSemanticSets, skip it silently.
std::optional<Semantic> parseSemantic(std::string_view name) {
  if (name == "POSITION" || name == "NORMAL" || name == "TANGENT") {
    return Semantic{std::string(name)};
  }
  if (name.starts_with('_')) return Semantic{"_"};
  for (std::string_view base : {"TEXCOORD", "COLOR", "JOINTS", "WEIGHTS"}) {
    // The length test demands at least one character after the underscore: "TEXCOORD_" has 9
    // characters against a base of 8, so it is passed over and ends as nullopt, just like
    // "TEXCOORD" alone.
    if (!name.starts_with(base) || name.size() <= base.size() + 1 || name[base.size()] != '_') {
      continue;
    }
    const std::string_view digits = name.substr(base.size() + 1);
    // At most five digits keeps std::stoi far from overflow. Leading zeros are refused, so
    // "TEXCOORD_0" passes and "TEXCOORD_01" does not; otherwise two different names could stand
    // for the same set.
    const bool valid = digits.size() < 6 &&
                       digits.find_first_not_of("0123456789") == std::string_view::npos &&
                       (digits == "0" || digits.front() != '0');
    if (!valid) return std::nullopt;
    return Semantic{std::string(base), std::stoi(std::string(digits))};
  }
  return std::nullopt;
}

bool isNormalizedInt(const tinygltf::Accessor& a, std::initializer_list<int> types) {
  return a.normalized && std::find(types.begin(), types.end(), a.componentType) != types.end();
}

// Accepts plain floats or one of the listed integer types with the normalized flag set. A float
// accessor flagged as normalized and an integer accessor without the flag both fail.
bool floatOr(const tinygltf::Accessor& a, std::initializer_list<int> normalizedTypes) {
  return (a.componentType == kFloat && !a.normalized) || isNormalizedInt(a, normalizedTypes);
}

// Whether an accessor's format suits a vertex attribute (or a morph target's delta).
bool attributeFormatAllowed(const Semantic& semantic, bool morphTarget,
                            const tinygltf::Accessor& a) {
  const std::string& base = semantic.base;
  // Application-specific attributes may have any element type; the only component type ruled out
  // is UNSIGNED_INT.
  if (base == "_") return a.componentType != kUInt;
  // This must come before the base attribute rules because TANGENT differs: a base tangent is VEC4
  // with handedness in w, while its morph delta is VEC3, since handedness is not displaced.
  if (morphTarget && (base == "POSITION" || base == "NORMAL" || base == "TANGENT")) {
    return a.type == kVec3 && a.componentType == kFloat;
  }
  if (base == "POSITION" || base == "NORMAL") return a.type == kVec3 && a.componentType == kFloat;
  if (base == "TANGENT") return a.type == kVec4 && a.componentType == kFloat;
  if (base == "TEXCOORD") {
    // Morph targets hold differences, which can be negative, so the signed normalized types are
    // accepted there in addition to the unsigned ones allowed for base coordinates.
    return a.type == kVec2 &&
           floatOr(a, morphTarget ? std::initializer_list<int>{kByte, kShort, kUByte, kUShort}
                                  : std::initializer_list<int>{kUByte, kUShort});
  }
  if (base == "COLOR") return (a.type == kVec3 || a.type == kVec4) && floatOr(a, {kUByte, kUShort});
  if (base == "JOINTS") {
    // Joint values are indices, so a normalized accessor, which would turn them into fractions, is
    // refused.
    return a.type == kVec4 && !a.normalized &&
           (a.componentType == kUByte || a.componentType == kUShort);
  }
  return a.type == kVec4 && floatOr(a, {kUByte, kUShort});  // WEIGHTS
}

// The restart value is the largest number the index type can hold. The default branch serves
// UNSIGNED_INT, as checkIndices has turned away the other types before calling this.
uint32_t primitiveRestart(int componentType) {
  switch (componentType) {
    case kUByte:
      return 0xFFu;
    case kUShort:
      return 0xFFFFu;
    default:
      return 0xFFFFFFFFu;
  }
}

// Whether a column-major matrix is translation * rotation * scale: an affine last row and
// mutually orthogonal basis columns.
bool decomposable(const std::vector<double>& m) {
  // In column-major order, elements 3, 7, 11 and 15 form the bottom row, which must be 0 0 0 1.
  // The vector must hold 16 values; checkNodes tests that before calling.
  if (std::fabs(m[3]) > 1e-6 || std::fabs(m[7]) > 1e-6 || std::fabs(m[11]) > 1e-6 ||
      std::fabs(m[15] - 1.0) > 1e-6) {
    return false;
  }
  const double columns[3][3] = {{m[0], m[1], m[2]}, {m[4], m[5], m[6]}, {m[8], m[9], m[10]}};
  const auto dot = [&](int a, int b) {
    return columns[a][0] * columns[b][0] + columns[a][1] * columns[b][1] +
           columns[a][2] * columns[b][2];
  };
  // Comparing the dot product with the product of the column lengths limits the cosine of the
  // angle, so scale does not matter. Columns (2,0,0) and (0.01,5,0) give 0.02 against a limit of
  // about 0.01 and are refused. Multiplying instead of dividing also lets a zero column, meaning
  // zero scale, pass as 0 > 0 is false.
  for (auto [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
    if (std::fabs(dot(a, b)) > kUnitTolerance * std::sqrt(dot(a, a) * dot(b, b))) return false;
  }
  return true;
}

// What a buffer view is committed to holding. None lasts until a declared target or the first
// accessor that uses the view decides it.
enum class ViewUse { None, Vertex, Index };

// Runs the checks over one model and reports through the shared Issues, mostly carrying on after
// an error so that one run can list several problems. It keeps references to its three arguments,
// so they must outlive it.
class ModelChecker {
 public:
  ModelChecker(const tinygltf::Model& model, const DocumentFacts& facts, Issues& issues)
      : model_(model), facts_(facts), issues_(issues) {
    // A declared target commits the view from the start, so even its first accessor is held to it.
    // The entries are later looked up by view number, so viewTargets has to run parallel to the
    // model's bufferViews.
    for (int target : facts.viewTargets) {
      viewUses_.push_back(target == kArrayBuffer          ? ViewUse::Vertex
                          : target == kElementArrayBuffer ? ViewUse::Index
                                                          : ViewUse::None);
    }
    vertexAccessorsByView_.resize(model.bufferViews.size());
  }

  // The order matters. Views and accessors come first because reading index data relies on their
  // ranges having been checked. checkMesh collects the accessors that checkSharedVertexViews
  // counts, and checkHierarchy fills the parents that checkScenes looks up.
  void run() {
    for (size_t i = 0; i < model_.bufferViews.size(); ++i) checkView(i);
    for (size_t i = 0; i < model_.accessors.size(); ++i) checkAccessor(i);
    for (size_t i = 0; i < model_.meshes.size(); ++i) checkMesh(i);
    checkSharedVertexViews();
    checkNodes();
    checkHierarchy();
    checkScenes();
    checkSkins();
    for (size_t i = 0; i < model_.animations.size(); ++i) checkAnimation(i);
  }

 private:
  const tinygltf::Accessor& accessor(int index) const { return model_.accessors[size_t(index)]; }
  // Whether the accessor's format was recognised. Test this before relying on its layout;
  // checkAccessor passes over unknown ones without an error, so each user of an accessor has to
  // refuse them itself.
  bool known(int index) const { return facts_.accessorKnown[size_t(index)]; }

  // --- Buffer views and accessors ---

  void checkView(size_t i) {
    const tinygltf::BufferView& view = model_.bufferViews[i];
    const std::string where = pointer("/bufferViews", i);
    const uint64_t bufferLength = facts_.bufferLengths[size_t(view.buffer)];
    // Comparing the length with what remains after the offset avoids a sum that could wrap around.
    // With a buffer of 100 bytes, offset 90 and length 20, only 10 bytes remain and the view is
    // refused. The first test keeps the subtraction from going below zero.
    if (view.byteOffset > bufferLength || view.byteLength > bufferLength - view.byteOffset) {
      issues_.error(where, "bytes " + std::to_string(view.byteOffset) + ".." +
                               std::to_string(view.byteOffset + view.byteLength) +
                               " do not fit buffer " + std::to_string(view.buffer) +
                               " of byteLength " + std::to_string(bufferLength));
    }
    // A stride of 0 stands for an absent one, meaning tightly packed elements, so there is nothing
    // more to check.
    if (view.byteStride == 0) return;
    if (view.byteStride > view.byteLength) {
      issues_.error(where + "/byteStride", "byteStride " + std::to_string(view.byteStride) +
                                               " exceeds byteLength " +
                                               std::to_string(view.byteLength));
    }
    // This catches only views that declare the index target. Views used for indices without
    // declaring it are caught in checkIndices.
    if (facts_.viewTargets[i] == kElementArrayBuffer) {
      issues_.error(where + "/byteStride", "an index buffer view cannot have a byteStride");
    }
  }

  void checkAccessor(size_t i) {
    if (!facts_.accessorKnown[i]) return;  // warned about; refused where it is used
    const tinygltf::Accessor& a = model_.accessors[i];
    const std::string where = pointer("/accessors", i);
    const ElementLayout layout = layoutOf(a);
    if (a.normalized && (a.componentType == kFloat || a.componentType == kUInt)) {
      issues_.error(where + "/normalized", "only byte and short accessors can be normalized");
    }
    // Missing bounds are accepted at this point; checkAttributes and checkSamplerInput demand them
    // for positions and animation times.
    if (!a.minValues.empty() && a.minValues.size() != layout.components) {
      issues_.error(where + "/min", "must hold " + std::to_string(layout.components) + " values");
    }
    if (!a.maxValues.empty() && a.maxValues.size() != layout.components) {
      issues_.error(where + "/max", "must hold " + std::to_string(layout.components) + " values");
    }
    // An accessor without a buffer view reads as zeros. No stored bytes back its count then, so
    // the count itself has to be limited, or a tiny file could ask for a huge allocation.
    if (a.bufferView >= 0) {
      checkAccessorStorage(a, layout, where);
    } else if (zeroFilledTooLarge(a)) {
      issues_.error(where, "too many elements to zero-fill (" + std::to_string(a.count) + ")");
    }
    // Sparse overrides can sit on top of either stored data or zeros, so they are checked in both
    // cases.
    if (a.sparse.isSparse) checkSparse(a, layout, where + "/sparse");
  }

  void checkAccessorStorage(const tinygltf::Accessor& a, const ElementLayout& layout,
                            const std::string& where) {
    const tinygltf::BufferView& view = model_.bufferViews[size_t(a.bufferView)];
    const size_t size = layout.componentSize;
    // The offset must be aligned both within the view and within the whole buffer. For floats, an
    // accessor offset of 4 in a view starting at byte 2 passes the first test, but 6 is not a
    // multiple of 4 and fails the second. The else keeps one misalignment from being reported
    // twice.
    if (a.byteOffset % size != 0) {
      issues_.error(where + "/byteOffset", "offset " + std::to_string(a.byteOffset) +
                                               " is not a multiple of the component size " +
                                               std::to_string(size));
    } else if ((view.byteOffset + a.byteOffset) % size != 0) {
      issues_.error(where, "offset in the buffer " +
                               std::to_string(view.byteOffset + a.byteOffset) +
                               " is not a multiple of the component size " + std::to_string(size));
    }
    if (layout.columns > 1 && a.byteOffset % 4 != 0) {
      issues_.error(where + "/byteOffset", "matrix accessors must start on a 4-byte boundary");
    }
    if (view.byteStride != 0 && view.byteStride < layout.size) {
      issues_.error(where, "the buffer view's byteStride " + std::to_string(view.byteStride) +
                               " is less than the element size " + std::to_string(layout.size));
      // A stride smaller than the element would make elements overlap, so the byte range computed
      // below from that stride would mean nothing.
      return;
    }
    const size_t stride = view.byteStride != 0 ? view.byteStride : layout.size;
    // The end is measured within the view, so it is held against the view's length; checkView
    // separately makes sure that the view fits its buffer.
    const uint64_t end = accessorByteSpan(a, stride);
    if (end > view.byteLength) {
      issues_.error(where, "needs bytes up to " + std::to_string(end) + " of buffer view " +
                               std::to_string(a.bufferView) + ", which holds " +
                               std::to_string(view.byteLength));
    }
  }

  // A sparse part's storage: no stride, aligned, inside its view. `span` is the bytes the
  // part needs from its offset.
  void checkSparseStorage(int viewIndex, size_t offset, uint64_t span, size_t size,
                          const std::string& where) {
    const tinygltf::BufferView& view = model_.bufferViews[size_t(viewIndex)];
    if (view.byteStride != 0) {
      issues_.error(where + "/bufferView",
                    "a sparse accessor's buffer view cannot have a byteStride");
    }
    if (size != 0 && (view.byteOffset + offset) % size != 0) {
      issues_.error(where + "/byteOffset",
                    "not a multiple of the component size " + std::to_string(size));
    }
    if (offset + span > view.byteLength) {
      issues_.error(where, "needs bytes up to " + std::to_string(offset + span) +
                               " of buffer view " + std::to_string(viewIndex) + ", which holds " +
                               std::to_string(view.byteLength));
    }
  }

  void checkSparse(const tinygltf::Accessor& a, const ElementLayout& layout,
                   const std::string& where) {
    const auto& sparse = a.sparse;
    const size_t count = size_t(sparse.count);
    if (count > a.count) {
      issues_.error(where + "/count", "overrides " + std::to_string(count) +
                                          " elements of an accessor holding " +
                                          std::to_string(a.count));
    }
    const size_t indexSize = componentSize(sparse.indices.componentType);
    if (sparse.indices.componentType == kByte || sparse.indices.componentType == kShort ||
        sparse.indices.componentType == kFloat || indexSize == 0) {
      issues_.error(where + "/indices/componentType", "sparse indices must be unsigned integers");
      // Without a usable index size, neither the storage range nor the index values can be
      // checked.
      return;
    }
    checkSparseStorage(sparse.indices.bufferView, size_t(sparse.indices.byteOffset),
                       uint64_t(count) * indexSize, indexSize, where + "/indices");
    // Every value but the last takes the full element size, and the last only lastSize, so
    // trailing padding need not be stored. Three values with both sizes at 12 bytes need 12 * 2 +
    // 12 = 36 bytes.
    checkSparseStorage(sparse.values.bufferView, size_t(sparse.values.byteOffset),
                       uint64_t(layout.size) * (count - 1) + layout.lastSize, layout.componentSize,
                       where + "/values");
    // The indices are read only when nothing has failed so far, because reading relies on the
    // ranges checked above. Issues is shared, so an error found earlier anywhere in the model also
    // skips this step.
    if (issues_.failed() || !viewReadable(model_, sparse.indices.bufferView, facts_)) return;
    const std::vector<uint32_t> indices = readSparseIndices(model_, a);
    for (size_t i = 0; i < indices.size(); ++i) {
      // Strictly increasing order also rules out duplicates. For an accessor of 10 elements, the
      // indices 2, 5, 5 fail at position 2. Only the first bad index is reported, as one mistake
      // often spoils the rest.
      if (indices[i] >= a.count || (i > 0 && indices[i] <= indices[i - 1])) {
        issues_.error(where + "/indices", "index " + std::to_string(indices[i]) + " at " +
                                              std::to_string(i) +
                                              " is out of range or not increasing");
        return;
      }
    }
  }

  // --- Meshes ---

  void useView(int view, ViewUse use, const std::string& where) {
    // Taken by reference, so the assignment at the end commits the view for all later accessors,
    // across primitives and meshes. A view first used for vertices and then for indices is
    // reported at the second use.
    ViewUse& current = viewUses_[size_t(view)];
    if (current != ViewUse::None && current != use) {
      issues_.error(where, "buffer view " + std::to_string(view) + " holds " +
                               (current == ViewUse::Index ? "indices" : "vertex attributes") +
                               " and cannot also hold " +
                               (use == ViewUse::Index ? "indices" : "vertex attributes"));
      return;
    }
    current = use;
  }

  void checkMesh(size_t m) {
    const tinygltf::Mesh& mesh = model_.meshes[m];
    const std::string where = pointer("/meshes", m);
    // The first primitive sets the number of morph targets that the others and the default weights
    // must match. This requires a mesh to have at least one primitive.
    const size_t targetCount = mesh.primitives.front().targets.size();
    for (size_t p = 0; p < mesh.primitives.size(); ++p) {
      const std::string at = pointer(where + "/primitives", p);
      if (mesh.primitives[p].targets.size() != targetCount) {
        issues_.error(at, "all primitives of a mesh need the same number of morph targets");
      }
      // The index accessor is taken from the document facts instead of the primitive; a negative
      // number means the primitive is not indexed.
      checkPrimitive(mesh.primitives[p], facts_.primitiveIndices[m][p], at);
    }
    if (!mesh.weights.empty() && mesh.weights.size() != targetCount) {
      issues_.error(where + "/weights", std::to_string(mesh.weights.size()) + " weights for " +
                                            std::to_string(targetCount) + " morph targets");
    }
  }

  void checkPrimitive(const tinygltf::Primitive& primitive, int indices, const std::string& where) {
    const std::map<std::string, int>& attributes = primitive.attributes;
    const auto position = attributes.find("POSITION");
    // POSITION gives the reference vertex count when present, otherwise the first attribute by
    // name. The attribute map must therefore not be empty. The same count then bounds the other
    // attributes, the morph targets and the index values.
    const int reference =
        position != attributes.end() ? position->second : attributes.begin()->second;
    const size_t vertexCount = accessor(reference).count;
    checkAttributes(attributes, vertexCount, false, where + "/attributes");
    checkSemanticSets(attributes, where + "/attributes");
    for (size_t t = 0; t < primitive.targets.size(); ++t) {
      const std::string at = pointer(where + "/targets", t);
      checkAttributes(primitive.targets[t], vertexCount, true, at);
      for (const auto& [name, index] : primitive.targets[t]) {
        // A morph target can only displace data the primitive already has, so a NORMAL delta
        // without a base NORMAL is an error.
        if (!attributes.contains(name)) {
          issues_.error(pointer(at, name), "morph target attribute missing from the primitive");
        }
      }
    }
    if (indices >= 0) checkIndices(indices, vertexCount, where + "/indices");
    if (primitive.material >= 0) checkTexCoords(primitive, where + "/material");
  }

  void checkAttributes(const std::map<std::string, int>& attributes, size_t vertexCount,
                       bool morphTarget, const std::string& where) {
    for (const auto& [name, index] : attributes) {
      const std::string at = pointer(where, name);
      const std::optional<Semantic> semantic = parseSemantic(name);
      if (!semantic) {
        issues_.error(at, "invalid attribute name");
        continue;
      }
      if (!known(index)) {
        issues_.error(at, "accessor " + std::to_string(index) + " has an unknown format");
        // The format tests below would be meaningless for an unknown format, so checking moves on
        // to the next attribute.
        continue;
      }
      const tinygltf::Accessor& a = accessor(index);
      if (!attributeFormatAllowed(*semantic, morphTarget, a)) {
        issues_.error(at, "format " + formatName(a) + " is not allowed for " + name +
                              (morphTarget ? " in a morph target" : ""));
      }
      if (a.count != vertexCount) {
        issues_.error(at, "all accessors of a primitive need the same count; " +
                              std::to_string(a.count) + " is not " + std::to_string(vertexCount));
      }
      // Morph targets pass through here as well, so their POSITION deltas also need bounds.
      if (semantic->base == "POSITION" && (a.minValues.empty() || a.maxValues.empty())) {
        issues_.error(at, "a POSITION accessor needs min and max");
      }
      if (a.bufferView >= 0) checkVertexStorage(index, at);
    }
  }

  void checkVertexStorage(int index, const std::string& where) {
    const tinygltf::Accessor& a = accessor(index);
    const tinygltf::BufferView& view = model_.bufferViews[size_t(a.bufferView)];
    const size_t stride = view.byteStride != 0 ? view.byteStride : layoutOf(a).size;
    // Vertex data has a stricter rule than the component alignment checked earlier. A tightly
    // packed VEC3 of UNSIGNED_BYTE has a stride of 3 and is refused unless the view sets a stride
    // such as 4. With a single element the stride is never stepped over, so it is ignored.
    if (a.byteOffset % 4 != 0 || (a.count > 1 && stride % 4 != 0)) {
      issues_.error(where, "vertex attribute data must be aligned to 4-byte boundaries");
    }
    useView(a.bufferView, ViewUse::Vertex, where);
    // A set is used so that one accessor reused by several primitives counts once and does not
    // make its view look shared.
    vertexAccessorsByView_[size_t(a.bufferView)].insert(index);
  }

  // Indexed semantics count up from 0 without gaps, and JOINTS_n pair with WEIGHTS_n.
  void checkSemanticSets(const std::map<std::string, int>& attributes, const std::string& where) {
    std::map<std::string, std::set<int>> sets;
    for (const auto& [name, index] : attributes) {
      const std::optional<Semantic> semantic = parseSemantic(name);
      // Names without a set number carry -1 and are left out of the numbering rule.
      if (semantic && semantic->set >= 0) sets[semantic->base].insert(semantic->set);
    }
    for (const auto& [base, indices] : sets) {
      // The indices are distinct and not negative, so comparing the largest with the count finds
      // gaps: {0, 1} gives 1 and 1, while {0, 2} gives 2 and 1 and is refused.
      if (*indices.rbegin() != static_cast<int>(indices.size()) - 1) {
        issues_.error(where, base + " sets must be numbered from 0 without gaps");
      }
    }
    // Looking up a missing name adds an empty set with size 0, which is what the comparison needs.
    // It has to come after the loop above, which reads the last element of each set and would
    // break on an empty one.
    if (sets["JOINTS"].size() != sets["WEIGHTS"].size()) {
      issues_.error(where, "the numbers of JOINTS and WEIGHTS attributes differ");
    }
  }

  void checkIndices(int index, size_t vertexCount, const std::string& where) {
    if (!known(index)) {
      issues_.error(where, "accessor " + std::to_string(index) + " has an unknown format");
      return;
    }
    const tinygltf::Accessor& a = accessor(index);
    if (a.type != kScalar || a.normalized ||
        (a.componentType != kUByte && a.componentType != kUShort && a.componentType != kUInt)) {
      issues_.error(where, "format " + formatName(a) +
                               " is not allowed for indices: SCALAR of unsigned integers only");
      return;
    }
    if (a.bufferView >= 0) {
      if (model_.bufferViews[size_t(a.bufferView)].byteStride != 0) {
        issues_.error(where, "the buffer view of indices cannot have a byteStride");
      }
      useView(a.bufferView, ViewUse::Index, where);
    }
    // Reading the values relies on storage that has passed its checks, so any error reported so
    // far, even elsewhere in the model, skips the index values.
    if (issues_.failed()) return;
    const std::vector<uint32_t> values = readAccessor<uint32_t>(model_, index, facts_);
    const uint32_t restart = primitiveRestart(a.componentType);
    for (size_t i = 0; i < values.size(); ++i) {
      // The restart value is refused even when a vertex with that number exists: in a mesh of
      // 70000 vertices, 65535 in an UNSIGNED_SHORT accessor is below the count but still an error.
      if (values[i] >= vertexCount || values[i] == restart) {
        issues_.error(where, "index " + std::to_string(values[i]) + " at " + std::to_string(i) +
                                 (values[i] == restart ? " is the primitive restart value"
                                                       : " is not below the vertex count " +
                                                             std::to_string(vertexCount)));
        return;
      }
    }
  }

  // Every texture the material samples needs the TEXCOORD set it names.
  void checkTexCoords(const tinygltf::Primitive& primitive, const std::string& where) {
    const tinygltf::Material& material = model_.materials[size_t(primitive.material)];
    // These three textures share the TextureInfo type and fit one table. The normal and occlusion
    // textures have types of their own in tinygltf, so they are passed separately below.
    const std::pair<const char*, const tinygltf::TextureInfo*> plain[] = {
        {"pbrMetallicRoughness/baseColorTexture", &material.pbrMetallicRoughness.baseColorTexture},
        {"pbrMetallicRoughness/metallicRoughnessTexture",
         &material.pbrMetallicRoughness.metallicRoughnessTexture},
        {"emissiveTexture", &material.emissiveTexture}};
    const auto require = [&](const char* name, int textureIndex, int texCoord) {
      // A negative index means the material does not use that texture, so it asks nothing of the
      // primitive.
      if (textureIndex < 0 ||
          primitive.attributes.contains("TEXCOORD_" + std::to_string(texCoord))) {
        return;
      }
      issues_.error(where, std::string("the material's ") + name + " needs TEXCOORD_" +
                               std::to_string(texCoord) + ", which the primitive lacks");
    };
    for (const auto& [name, info] : plain) require(name, info->index, info->texCoord);
    require("normalTexture", material.normalTexture.index, material.normalTexture.texCoord);
    require("occlusionTexture", material.occlusionTexture.index,
            material.occlusionTexture.texCoord);
  }

  // Views that several vertex accessors share must say how their elements interleave.
  void checkSharedVertexViews() {
    for (size_t v = 0; v < vertexAccessorsByView_.size(); ++v) {
      if (vertexAccessorsByView_[v].size() > 1 && model_.bufferViews[v].byteStride == 0) {
        issues_.error(pointer("/bufferViews", v),
                      "byteStride is required: several vertex accessors share this view");
      }
    }
  }

  // --- Nodes and scenes ---

  size_t morphTargetCount(int mesh) const {
    // Reading the first primitive is enough because checkMesh reports meshes whose primitives
    // disagree. A node without a mesh gives 0, so any weights on such a node are an error.
    return mesh < 0 ? 0 : model_.meshes[size_t(mesh)].primitives.front().targets.size();
  }

  void checkNodes() {
    for (size_t i = 0; i < model_.nodes.size(); ++i) {
      const tinygltf::Node& node = model_.nodes[i];
      const std::string where = pointer("/nodes", i);
      if (node.rotation.size() == 4) {
        const double length =
            std::sqrt(node.rotation[0] * node.rotation[0] + node.rotation[1] * node.rotation[1] +
                      node.rotation[2] * node.rotation[2] + node.rotation[3] * node.rotation[3]);
        // The tolerance applies to the length, not its square: (0, 0, 0.7071, 0.7071) has a length
        // of about 0.99999 and passes, while a length of 1.01 does not.
        if (std::fabs(length - 1.0) > kUnitTolerance) {
          issues_.error(where + "/rotation", "the rotation quaternion is not normalized");
        }
      }
      if (node.matrix.size() == 16 && !decomposable(node.matrix)) {
        issues_.error(where + "/matrix", "the matrix is not a translation, rotation and scale");
      }
      if (!node.weights.empty() && node.weights.size() != morphTargetCount(node.mesh)) {
        issues_.error(where + "/weights", std::to_string(node.weights.size()) + " weights for " +
                                              std::to_string(morphTargetCount(node.mesh)) +
                                              " morph targets");
      }
      // A skin on a node without a mesh is let through, since there are no vertices that would
      // need joints and weights.
      if (node.skin >= 0 && node.mesh >= 0 && !skinned(model_.meshes[size_t(node.mesh)])) {
        issues_.error(where, "the node has a skin but its mesh has no JOINTS_0 and WEIGHTS_0");
      }
    }
  }

  // One primitive without both attributes is enough to make the whole mesh count as not skinned.
  static bool skinned(const tinygltf::Mesh& mesh) {
    return std::all_of(mesh.primitives.begin(), mesh.primitives.end(), [](const auto& p) {
      return p.attributes.contains("JOINTS_0") && p.attributes.contains("WEIGHTS_0");
    });
  }

  // Every node has at most one parent, and following parents never comes back around.
  void checkHierarchy() {
    parents_.assign(model_.nodes.size(), -1);
    for (size_t i = 0; i < model_.nodes.size(); ++i) {
      const std::vector<int>& children = model_.nodes[i].children;
      for (size_t k = 0; k < children.size(); ++k) {
        int& parent = parents_[size_t(children[k])];
        // The first parent found is kept and later claims are only reported, so every node has a
        // single upward link for the loop search below. Listing the same child twice under one
        // node is caught here too.
        if (parent >= 0) {
          issues_.error(pointer(pointer("/nodes", i) + "/children", k),
                        "node " + std::to_string(children[k]) + " already has parent " +
                            std::to_string(parent));
          continue;
        }
        parent = static_cast<int>(i);
      }
    }
    enum : uint8_t { kUnvisited, kOnPath, kDone };
    std::vector<uint8_t> state(model_.nodes.size(), kUnvisited);
    for (size_t start = 0; start < model_.nodes.size(); ++start) {
      std::vector<int> path;
      int node = static_cast<int>(start);
      // Walks upward from each node and stops at a root or at a node already seen, so every node
      // is entered once and the total work stays linear in the node count.
      while (node >= 0 && state[size_t(node)] == kUnvisited) {
        state[size_t(node)] = kOnPath;
        path.push_back(node);
        node = parents_[size_t(node)];
      }
      // Meeting a node of the current path again means a loop. With parents 0 to 1, 1 to 2 and 2
      // to 0, the walk from 0 marks all three and returns to 0, which is reported.
      if (node >= 0 && state[size_t(node)] == kOnPath) {
        issues_.error(pointer("/nodes", size_t(node)), "the node is part of a loop");
      }
      // Marking the path as done before the next start lets later walks end quietly on it. Left as
      // on the path, these nodes would be mistaken for loops, and a real loop would be reported
      // again.
      for (int visited : path) state[size_t(visited)] = kDone;
    }
  }

  void checkScenes() {
    for (size_t s = 0; s < model_.scenes.size(); ++s) {
      const std::vector<int>& nodes = model_.scenes[s].nodes;
      for (size_t k = 0; k < nodes.size(); ++k) {
        // Depends on the parents recorded by checkHierarchy, where -1 marks a root.
        if (parents_[size_t(nodes[k])] >= 0) {
          issues_.error(pointer(pointer("/scenes", s) + "/nodes", k),
                        "node " + std::to_string(nodes[k]) + " is not a root node");
        }
      }
    }
  }

  void checkSkins() {
    for (size_t s = 0; s < model_.skins.size(); ++s) {
      const tinygltf::Skin& skin = model_.skins[s];
      if (skin.inverseBindMatrices < 0) continue;
      const std::string where = pointer("/skins", s) + "/inverseBindMatrices";
      const tinygltf::Accessor& a = accessor(skin.inverseBindMatrices);
      if (!known(skin.inverseBindMatrices) || a.type != kMat4 || a.componentType != kFloat) {
        issues_.error(where, "inverse bind matrices must be {MAT4, FLOAT}");
      } else if (a.count < skin.joints.size()) {
        issues_.error(where, "fewer inverse bind matrices than joints");
      }
    }
  }

  // --- Animations ---

  void checkAnimation(size_t index) {
    const tinygltf::Animation& animation = model_.animations[index];
    const std::string where = pointer("/animations", index);
    std::set<std::pair<int, std::string>> targets;
    for (size_t c = 0; c < animation.channels.size(); ++c) {
      const tinygltf::AnimationChannel& channel = animation.channels[c];
      const std::string at = pointer(where + "/channels", c);
      // The cast turns a negative index into a very large number, so this one comparison covers
      // both ends of the range. The channel is then skipped, as its sampler is looked up below.
      if (size_t(channel.sampler) >= animation.samplers.size()) {
        issues_.error(at + "/sampler", "unresolved reference: there is no samplers[" +
                                           std::to_string(channel.sampler) + "]");
        continue;
      }
      if (channel.target_node < 0) continue;  // targets something an extension defines
      // The insertion fails when the same node and path pair has been seen in this animation, as
      // two channels would then compete for one property. Different animations may target the same
      // pair, since the set is local to one call.
      if (!targets.insert({channel.target_node, channel.target_path}).second) {
        issues_.error(at, "another channel already animates this node's " + channel.target_path);
      }
      checkChannelOutput(channel, animation.samplers[size_t(channel.sampler)], at);
    }
    // Samplers are checked on their own and not per channel, so the times of one shared by several
    // channels are reported once, and those no channel uses are checked as well.
    for (size_t s = 0; s < animation.samplers.size(); ++s) {
      checkSamplerInput(animation.samplers[s], pointer(where + "/samplers", s) + "/input");
    }
  }

  void checkSamplerInput(const tinygltf::AnimationSampler& sampler, const std::string& where) {
    const tinygltf::Accessor& input = accessor(sampler.input);
    if (!known(sampler.input) || input.type != kScalar || input.componentType != kFloat) {
      issues_.error(where, "animation times must be {SCALAR, FLOAT}");
      return;
    }
    if (input.minValues.empty() || input.maxValues.empty()) {
      issues_.error(where, "the accessor of animation times needs min and max");
    }
    if (sampler.interpolation == "CUBICSPLINE" && input.count < 2) {
      issues_.error(where, "cubic spline interpolation needs at least two keyframes");
    }
    const std::vector<float> times = readAccessor<float>(model_, sampler.input, facts_);
    for (size_t i = 0; i < times.size(); ++i) {
      // The comparisons are written in negated form so that NaN, for which every comparison is
      // false, is refused too. Equal neighbouring times also fail, so no interval between keys has
      // zero length.
      if (!(times[i] >= 0.0f) || (i > 0 && !(times[i] > times[i - 1]))) {
        issues_.error(where, "animation times must be non-negative and strictly increasing");
        return;
      }
    }
  }

  void checkChannelOutput(const tinygltf::AnimationChannel& channel,
                          const tinygltf::AnimationSampler& sampler, const std::string& where) {
    const std::string& path = channel.target_path;
    const tinygltf::Accessor& output = accessor(sampler.output);
    bool allowed = known(sampler.output);
    // The number of output elements per keyframe before tangents are counted; it stays 1 except
    // for morph weights.
    size_t perKey = 1;
    if (path == "translation" || path == "scale") {
      allowed = allowed && output.type == kVec3 && output.componentType == kFloat;
    } else if (path == "rotation") {
      allowed =
          allowed && output.type == kVec4 && floatOr(output, {kByte, kUByte, kShort, kUShort});
    } else if (path == "weights") {
      allowed =
          allowed && output.type == kScalar && floatOr(output, {kByte, kUByte, kShort, kUShort});
      // Weights are stored as a flat list of scalars, one per morph target for each keyframe, so
      // the count depends on the mesh of the targeted node.
      perKey = morphTargetCount(model_.nodes[size_t(channel.target_node)].mesh);
      if (perKey == 0) issues_.error(where, "animates morph weights of a node without targets");
    } else {
      return;  // an unknown path, warned about and not kept
    }
    if (!allowed) {
      issues_.error(where, "output format " + formatName(output) + " is not allowed for " + path);
      return;
    }
    const bool cubic = sampler.interpolation == "CUBICSPLINE";
    // CUBICSPLINE stores an in-tangent, a value and an out-tangent per key. Ten keyframes for four
    // morph targets need 10 * 4 * 3 = 120 elements, while ten rotation keys with LINEAR need 10.
    const size_t expected = accessor(sampler.input).count * perKey * (cubic ? 3 : 1);
    if (output.count != expected) {
      issues_.error(where, "the sampler's output holds " + std::to_string(output.count) +
                               " elements where " + std::to_string(expected) + " are needed");
    }
  }

  const tinygltf::Model& model_;
  const DocumentFacts& facts_;
  Issues& issues_;
  // One entry per buffer view, seeded from the declared targets and updated by useView.
  std::vector<ViewUse> viewUses_;
  // For each buffer view, the distinct accessors that vertex attributes and morph targets read
  // from it.
  std::vector<std::set<int>> vertexAccessorsByView_;
  // The parent of each node or -1 for a root; empty until checkHierarchy runs.
  std::vector<int> parents_;
};

}  // namespace

// Results come back only through issues. Apart from a channel's sampler, references inside the
// model are used as indices without a range test, so they must have been resolved before this is
// called.
void checkModel(const tinygltf::Model& model, const DocumentFacts& facts, Issues& issues) {
  ModelChecker(model, facts, issues).run();
}

}  // namespace anatome::gltf
