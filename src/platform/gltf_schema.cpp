// The glTF document's structure as tables of properties, and the walk that checks a
// document against them, followed by the document-level rules the tables cannot express.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "platform/gltf_validate.h"

namespace anatome::gltf {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// As a double this bound is exact, so comparing it with a value read as a double loses nothing.
constexpr double kIntMax = std::numeric_limits<int32_t>::max();
// Above this magnitude neighbouring integers share one double, so a value could no longer be told
// apart from the one next to it.
constexpr double kSafeIntegerMax = 9007199254740992.0;  // 2^53

// Object has a fixed table of properties, while Map is a JSON object with free keys whose values
// share one element type. Any accepts whatever is there.
enum class Kind : uint8_t { Any, Bool, Integer, Number, String, Object, Array, Map };

// Property and Type point at each other, so one of them has to be declared ahead.
struct Type;

// One row of an object's table. SchemaChecker::checkObject reads the rows in order, so the order
// of a table is also the order in which its problems are reported.
struct Property {
  std::string_view name;
  // Must be set, because checkObject dereferences it without a test.
  const Type* type;
  // When a required property is absent the error is placed on the enclosing object, since the
  // property itself has no place in the document.
  bool required = false;
  std::string_view needs = {};  // a property that must be present alongside this one
};

// A single struct serves every kind, and the check for a kind reads just the fields that concern
// it. Types refer to one another by pointer, so each one used in a table must be a constant that
// lives as long as the table does.
struct Type {
  Kind kind = Kind::Any;
  // The infinite defaults mean that a Type which sets no bounds passes checkRange for every finite
  // number.
  double min = -kInf;  // Integer, Number
  double max = kInf;
  bool exclusiveMin = false;
  // Zero means no such rule, and the check tests for it before dividing.
  int64_t multipleOf = 0;
  // Has to be spelled exactly like the key of the root array, because it is looked up among the
  // root's keys. A misspelling would make each reference of this type unresolved.
  std::string_view collection = {};              // Integer: the root array the value indexes
  std::span<const std::string_view> names = {};  // String: defined values (others warn)
  std::span<const int64_t> values = {};          // Integer: defined values (others warn)
  // Must be set for both kinds, as checkArray and checkMap dereference it for every item.
  const Type* element = nullptr;                 // Array, Map
  size_t minItems = 0;
  size_t maxItems = SIZE_MAX;
  bool unique = false;
  std::span<const Property> properties = {};  // Object; name, extensions, extras implied
};

// There is no upper bound here because the limit depends on the document: checkInteger compares
// the index with the actual length of the named root array.
constexpr Type ref(std::string_view collection) {
  return {.kind = Kind::Integer, .min = 0, .collection = collection};
}
// Keeps the address of the element type, not a copy, so the argument must be a named constant and
// not a temporary.
constexpr Type arrayOf(const Type& element, size_t minItems, size_t maxItems = SIZE_MAX,
                       bool unique = false) {
  return {.kind = Kind::Array,
          .element = &element,
          .minItems = minItems,
          .maxItems = maxItems,
          .unique = unique};
}
// Like arrayOf, this stores the address of the element type. The keys themselves carry no rule.
constexpr Type mapOf(const Type& element, size_t minItems) {
  return {.kind = Kind::Map, .element = &element, .minItems = minItems};
}
constexpr Type object(std::span<const Property> properties) {
  return {.kind = Kind::Object, .properties = properties};
}
// The two limits are errors while a miss in the list is a warning. For kMode, 7 gives a warning
// and -1 gives both an error and a warning.
constexpr Type intEnum(std::span<const int64_t> values) {
  return {.kind = Kind::Integer, .min = 0, .max = kIntMax, .values = values};
}
constexpr Type stringEnum(std::span<const std::string_view> names) {
  return {.kind = Kind::String, .names = names};
}

constexpr Type kBool{.kind = Kind::Bool};
constexpr Type kString{.kind = Kind::String};
constexpr Type kNumber{.kind = Kind::Number};
constexpr Type kUnit{.kind = Kind::Number, .min = 0, .max = 1};
constexpr Type kSigned{.kind = Kind::Number, .min = -1, .max = 1};
// Zero itself is rejected, unlike in kNonNegative.
constexpr Type kPositive{.kind = Kind::Number, .min = 0, .exclusiveMin = true};
constexpr Type kNonNegative{.kind = Kind::Number, .min = 0};
// No maximum is given, but checkInteger still rejects anything beyond 2^53. kSmallIndex and
// kSmallLength add the limit of a signed 32-bit integer.
constexpr Type kOffset{.kind = Kind::Integer, .min = 0};
constexpr Type kSmallIndex{.kind = Kind::Integer, .min = 0, .max = kIntMax};
constexpr Type kLength{.kind = Kind::Integer, .min = 1};
constexpr Type kSmallLength{.kind = Kind::Integer, .min = 1, .max = kIntMax};
// Both the range and the multiple apply: 8 passes, 6 is in range but leaves 2 when divided by 4,
// and 256 is a multiple but above the maximum.
constexpr Type kStride{.kind = Kind::Integer, .min = 4, .max = 252, .multipleOf = 4};

constexpr Type kAccessorRef = ref("accessors");
constexpr Type kBufferRef = ref("buffers");
constexpr Type kViewRef = ref("bufferViews");
constexpr Type kNodeRef = ref("nodes");

constexpr int64_t kTargets[] = {34962, 34963};
constexpr int64_t kComponentTypes[] = {5120, 5121, 5122, 5123, 5125, 5126};
constexpr int64_t kIndexComponentTypes[] = {5121, 5123, 5125};
constexpr int64_t kModes[] = {0, 1, 2, 3, 4, 5, 6};
constexpr int64_t kMagFilters[] = {9728, 9729};
constexpr int64_t kMinFilters[] = {9728, 9729, 9984, 9985, 9986, 9987};
constexpr int64_t kWraps[] = {33071, 33648, 10497};
constexpr std::string_view kAccessorTypes[] = {"SCALAR", "VEC2", "VEC3", "VEC4",
                                               "MAT2",   "MAT3", "MAT4"};
constexpr std::string_view kAlphaModes[] = {"OPAQUE", "MASK", "BLEND"};
constexpr std::string_view kImageTypes[] = {"image/jpeg", "image/png"};
constexpr std::string_view kPaths[] = {"translation", "rotation", "scale", "weights"};
constexpr std::string_view kInterpolations[] = {"LINEAR", "STEP", "CUBICSPLINE"};
constexpr std::string_view kCameraTypes[] = {"perspective", "orthographic"};

// Attribute names are free, but there must be at least one and each value must be a valid accessor
// index.
constexpr Type kAttributes = mapOf(kAccessorRef, 1);
constexpr Type kNumbers = arrayOf(kNumber, 1);
constexpr Type kVec3 = arrayOf(kNumber, 3, 3);
// Used for node children, scene nodes and skin joints: if the list is present it may not be empty,
// and no node may appear in it twice.
constexpr Type kNodeSet = arrayOf(kNodeRef, 1, SIZE_MAX, true);
constexpr Type kStrings = arrayOf(kString, 1, SIZE_MAX, true);

constexpr Property kAssetProps[] = {{"version", &kString, true},
                                    {"minVersion", &kString},
                                    {"generator", &kString},
                                    {"copyright", &kString}};
constexpr Property kBufferProps[] = {{"uri", &kString}, {"byteLength", &kLength, true}};
constexpr Type kTarget = intEnum(kTargets);
constexpr Property kViewProps[] = {{"buffer", &kBufferRef, true},
                                   {"byteOffset", &kOffset},
                                   {"byteLength", &kLength, true},
                                   {"byteStride", &kStride},
                                   {"target", &kTarget}};

constexpr Type kComponentType = intEnum(kComponentTypes);
constexpr Type kIndexComponentType = intEnum(kIndexComponentTypes);
constexpr Type kAccessorType = stringEnum(kAccessorTypes);
// The lengths run from the single value of a SCALAR to the sixteen of a MAT4.
constexpr Type kBounds = arrayOf(kNumber, 1, 16);
// Here the buffer view is required, whereas the accessor that holds the sparse block may leave its
// own out.
constexpr Property kSparseIndexProps[] = {{"bufferView", &kViewRef, true},
                                          {"byteOffset", &kSmallIndex},
                                          {"componentType", &kIndexComponentType, true}};
constexpr Property kSparseValueProps[] = {{"bufferView", &kViewRef, true},
                                          {"byteOffset", &kSmallIndex}};
constexpr Type kSparseIndices = object(kSparseIndexProps);
constexpr Type kSparseValues = object(kSparseValueProps);
constexpr Property kSparseProps[] = {{"count", &kSmallLength, true},
                                     {"indices", &kSparseIndices, true},
                                     {"values", &kSparseValues, true}};
constexpr Type kSparse = object(kSparseProps);
// An offset only has meaning inside a buffer view, hence the dependency on bufferView.
constexpr Property kAccessorProps[] = {{"bufferView", &kViewRef},
                                       {"byteOffset", &kOffset, false, "bufferView"},
                                       {"componentType", &kComponentType, true},
                                       {"normalized", &kBool},
                                       {"count", &kLength, true},
                                       {"type", &kAccessorType, true},
                                       {"max", &kBounds},
                                       {"min", &kBounds},
                                       {"sparse", &kSparse}};

constexpr Type kMaterialRef = ref("materials");
constexpr Type kMode = intEnum(kModes);
// Each morph target has the same shape as a primitive's attributes, so the same map type is
// reused.
constexpr Type kMorphTargets = arrayOf(kAttributes, 1);
constexpr Property kPrimitiveProps[] = {{"attributes", &kAttributes, true},
                                        {"indices", &kAccessorRef},
                                        {"material", &kMaterialRef},
                                        {"mode", &kMode},
                                        {"targets", &kMorphTargets}};
constexpr Type kPrimitive = object(kPrimitiveProps);
constexpr Type kPrimitives = arrayOf(kPrimitive, 1);
constexpr Property kMeshProps[] = {{"primitives", &kPrimitives, true}, {"weights", &kNumbers}};

constexpr Type kCameraRef = ref("cameras");
constexpr Type kSkinRef = ref("skins");
constexpr Type kMeshRef = ref("meshes");
constexpr Type kMatrix = arrayOf(kNumber, 16, 16);
// Exactly four components, each from -1 to 1, so a component of 1.5 is an error.
constexpr Type kRotation = arrayOf(kSigned, 4, 4);
// A skin or weights without a mesh is an error. The conflict between matrix and the separate
// transform properties cannot be stated per property and is left to checkNodes.
constexpr Property kNodeProps[] = {
    {"camera", &kCameraRef}, {"children", &kNodeSet}, {"skin", &kSkinRef, false, "mesh"},
    {"matrix", &kMatrix},    {"mesh", &kMeshRef},     {"rotation", &kRotation},
    {"scale", &kVec3},       {"translation", &kVec3}, {"weights", &kNumbers, false, "mesh"}};
constexpr Property kSceneProps[] = {{"nodes", &kNodeSet}};

constexpr Type kTextureRef = ref("textures");
constexpr Property kTextureInfoProps[] = {{"index", &kTextureRef, true},
                                          {"texCoord", &kSmallIndex}};
constexpr Property kNormalInfoProps[] = {
    {"index", &kTextureRef, true}, {"texCoord", &kSmallIndex}, {"scale", &kNumber}};
constexpr Property kOcclusionInfoProps[] = {
    {"index", &kTextureRef, true}, {"texCoord", &kSmallIndex}, {"strength", &kUnit}};
constexpr Type kTextureInfo = object(kTextureInfoProps);
constexpr Type kColor4 = arrayOf(kUnit, 4, 4);
constexpr Type kColor3 = arrayOf(kUnit, 3, 3);
constexpr Property kPbrProps[] = {{"baseColorFactor", &kColor4},
                                  {"baseColorTexture", &kTextureInfo},
                                  {"metallicFactor", &kUnit},
                                  {"roughnessFactor", &kUnit},
                                  {"metallicRoughnessTexture", &kTextureInfo}};
constexpr Type kPbr = object(kPbrProps);
constexpr Type kNormalInfo = object(kNormalInfoProps);
constexpr Type kOcclusionInfo = object(kOcclusionInfoProps);
constexpr Type kAlphaMode = stringEnum(kAlphaModes);
constexpr Property kMaterialProps[] = {
    {"pbrMetallicRoughness", &kPbr},       {"normalTexture", &kNormalInfo},
    {"occlusionTexture", &kOcclusionInfo}, {"emissiveTexture", &kTextureInfo},
    {"emissiveFactor", &kColor3},          {"alphaMode", &kAlphaMode},
    {"alphaCutoff", &kNonNegative},        {"doubleSided", &kBool}};

constexpr Type kSamplerRef = ref("samplers");
constexpr Type kImageRef = ref("images");
constexpr Property kTextureProps[] = {{"sampler", &kSamplerRef}, {"source", &kImageRef}};
constexpr Type kImageType = stringEnum(kImageTypes);
// The table ties bufferView to mimeType, but the choice between uri and bufferView needs both
// looked at together, which checkImages does.
constexpr Property kImageProps[] = {
    {"uri", &kString}, {"mimeType", &kImageType}, {"bufferView", &kViewRef, false, "mimeType"}};
constexpr Type kMagFilter = intEnum(kMagFilters);
constexpr Type kMinFilter = intEnum(kMinFilters);
constexpr Type kWrap = intEnum(kWraps);
constexpr Property kSamplerProps[] = {
    {"magFilter", &kMagFilter}, {"minFilter", &kMinFilter}, {"wrapS", &kWrap}, {"wrapT", &kWrap}};

constexpr Type kPath = stringEnum(kPaths);
constexpr Type kInterpolation = stringEnum(kInterpolations);
constexpr Property kChannelTargetProps[] = {{"node", &kNodeRef}, {"path", &kPath, true}};
constexpr Type kChannelTarget = object(kChannelTargetProps);
// The sampler is a plain index and not a reference, because it counts into the animation's own
// samplers. A ref to "samplers" would be checked against the root array of that name, which holds
// texture samplers.
constexpr Property kChannelProps[] = {{"sampler", &kSmallIndex, true},
                                      {"target", &kChannelTarget, true}};
constexpr Property kAnimationSamplerProps[] = {{"input", &kAccessorRef, true},
                                               {"interpolation", &kInterpolation},
                                               {"output", &kAccessorRef, true}};
constexpr Type kChannel = object(kChannelProps);
constexpr Type kAnimationSampler = object(kAnimationSamplerProps);
constexpr Type kChannels = arrayOf(kChannel, 1);
constexpr Type kAnimationSamplers = arrayOf(kAnimationSampler, 1);
constexpr Property kAnimationProps[] = {{"channels", &kChannels, true},
                                        {"samplers", &kAnimationSamplers, true}};
constexpr Property kSkinProps[] = {
    {"inverseBindMatrices", &kAccessorRef}, {"skeleton", &kNodeRef}, {"joints", &kNodeSet, true}};

// An orthographic camera must give zfar and may start at a znear of zero. A perspective one may
// omit zfar but needs a znear above zero.
constexpr Property kOrthographicProps[] = {{"xmag", &kNumber, true},
                                           {"ymag", &kNumber, true},
                                           {"zfar", &kPositive, true},
                                           {"znear", &kNonNegative, true}};
constexpr Property kPerspectiveProps[] = {{"aspectRatio", &kPositive},
                                          {"yfov", &kPositive, true},
                                          {"zfar", &kPositive},
                                          {"znear", &kPositive, true}};
constexpr Type kOrthographic = object(kOrthographicProps);
constexpr Type kPerspective = object(kPerspectiveProps);
constexpr Type kCameraType = stringEnum(kCameraTypes);
// Both projections are optional at this level because which one is needed depends on the type
// value. checkCameras settles that.
constexpr Property kCameraProps[] = {
    {"orthographic", &kOrthographic}, {"perspective", &kPerspective}, {"type", &kCameraType, true}};

constexpr Type kAsset = object(kAssetProps);
constexpr Type kAccessor = object(kAccessorProps);
constexpr Type kAnimation = object(kAnimationProps);
constexpr Type kBuffer = object(kBufferProps);
constexpr Type kView = object(kViewProps);
constexpr Type kCamera = object(kCameraProps);
constexpr Type kImage = object(kImageProps);
constexpr Type kMaterial = object(kMaterialProps);
constexpr Type kMesh = object(kMeshProps);
constexpr Type kNode = object(kNodeProps);
constexpr Type kSampler = object(kSamplerProps);
constexpr Type kScene = object(kSceneProps);
constexpr Type kSkin = object(kSkinProps);
constexpr Type kTexture = object(kTextureProps);
// The root arrays have a minimum of one item, so a document without animations, for example, must
// leave the property out and not write an empty array.
constexpr Type kAccessors = arrayOf(kAccessor, 1);
constexpr Type kAnimations = arrayOf(kAnimation, 1);
constexpr Type kBuffers = arrayOf(kBuffer, 1);
constexpr Type kViews = arrayOf(kView, 1);
constexpr Type kCameras = arrayOf(kCamera, 1);
constexpr Type kImages = arrayOf(kImage, 1);
constexpr Type kMaterials = arrayOf(kMaterial, 1);
constexpr Type kMeshes = arrayOf(kMesh, 1);
constexpr Type kNodes = arrayOf(kNode, 1);
constexpr Type kSamplers = arrayOf(kSampler, 1);
constexpr Type kSceneRef = ref("scenes");
constexpr Type kScenes = arrayOf(kScene, 1);
constexpr Type kSkins = arrayOf(kSkin, 1);
constexpr Type kTextures = arrayOf(kTexture, 1);
// These keys are the names that the ref() collections must match. Only asset is required, so a
// document with nothing else passes the tables.
constexpr Property kRootProps[] = {{"extensionsUsed", &kStrings}, {"extensionsRequired", &kStrings},
                                   {"accessors", &kAccessors},    {"animations", &kAnimations},
                                   {"asset", &kAsset, true},      {"buffers", &kBuffers},
                                   {"bufferViews", &kViews},      {"cameras", &kCameras},
                                   {"images", &kImages},          {"materials", &kMaterials},
                                   {"meshes", &kMeshes},          {"nodes", &kNodes},
                                   {"samplers", &kSamplers},      {"scene", &kSceneRef},
                                   {"scenes", &kScenes},          {"skins", &kSkins},
                                   {"textures", &kTextures}};
// The walk starts from this type, and every other table is reached through it.
constexpr Type kRoot = object(kRootProps);

constexpr const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Bool:
      return "a boolean";
    case Kind::Integer:
      return "an integer";
    case Kind::Number:
      return "a number";
    case Kind::String:
      return "a string";
    case Kind::Object:
    // Map and Object are both written as JSON objects, so a reader of the message sees no
    // difference.
    case Kind::Map:
      return "an object";
    case Kind::Array:
      return "an array";
    case Kind::Any:
      break;
  }
  // Reached for Any. Without a default label in the switch, a compiler can warn when a new Kind is
  // not handled.
  return "a value";
}

std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::null:
      return "null";
    // The signed, unsigned and floating-point forms that the JSON library keeps apart all end up
    // here, since JSON itself has just one number type.
    default:
      return "a number";
  }
}

std::string formatNumber(double value) {
  // Whole values print without a fraction, so 3.0 becomes "3" and not "3.000000". The magnitude
  // test also keeps the cast within int64_t, where an overflow would be undefined.
  if (std::trunc(value) == value && std::fabs(value) < kSafeIntegerMax) {
    return std::to_string(static_cast<int64_t>(value));
  }
  char text[32];
  // Takes fractions and very large values: 0.5 gives "0.5" and 1e300 gives "1e+300". The short %g
  // form always fits the buffer.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

namespace {

// Walks a document and its type tables side by side. The facts needed from the whole document are
// collected in the constructor, then check calls itself through the array, map and object checks.
// Problems are recorded and the walk goes on, so one run reports as many as it can.
class SchemaChecker {
 public:
  SchemaChecker(const Json& root, Issues& issues) : issues_(issues) {
    // Lengths are gathered before the walk because references may point ahead: accessors are
    // checked before bufferViews, yet they refer to them.
    for (const auto& [key, value] : root.items()) {
      // A root value that is not an array gets no entry, so references into it are reported as
      // unresolved.
      if (value.is_array()) sizes_[key] = value.size();
    }
    if (const auto used = root.find("extensionsUsed"); used != root.end() && used->is_array()) {
      for (const Json& name : *used) {
        // Entries of another type are skipped quietly here, since the walk reports them through
        // kStrings.
        if (name.is_string()) declared_.insert(name.get<std::string>());
      }
    }
  }

  // The value is mutable because checkInteger may rewrite it in place. The path in where is a JSON
  // pointer that grows with each level and is empty for the root.
  void check(Json& value, const Type& type, const std::string& where) {
    switch (type.kind) {
      case Kind::Any:
        return;
      case Kind::Bool:
        if (!value.is_boolean()) mismatch(value, type, where);
        return;
      case Kind::Integer:
        return checkInteger(value, type, where);
      case Kind::Number:
        return checkNumber(value, type, where);
      case Kind::String:
        return checkString(value, type, where);
      case Kind::Array:
        return checkArray(value, type, where);
      case Kind::Map:
        return checkMap(value, type, where);
      case Kind::Object:
        return checkObject(value, type, where);
    }
  }

 private:
  void mismatch(const Json& value, const Type& type, const std::string& where) {
    issues_.error(where,
                  std::string("expected ") + kindName(type.kind) + ", found " + describe(value));
  }

  void checkRange(double number, const Type& type, const std::string& where) {
    // With an exclusive minimum the bound itself fails too: a yfov of 0 is reported as below the
    // exclusive minimum 0.
    if (number < type.min || (type.exclusiveMin && number == type.min)) {
      issues_.error(where, "value " + formatNumber(number) + " is below the " +
                               (type.exclusiveMin ? "exclusive " : "") + "minimum " +
                               formatNumber(type.min));
    } else if (number > type.max) {
      issues_.error(where, "value " + formatNumber(number) + " is above the maximum " +
                               formatNumber(type.max));
    }
  }

  // Accepts integers written with a fractional part of zero and rewrites them as integers.
  void checkInteger(Json& value, const Type& type, const std::string& where) {
    if (!value.is_number()) return mismatch(value, type, where);
    // Reading everything as a double lets 3 and 3.0 share one path. The size test below rejects
    // magnitudes above the range where this conversion is exact.
    const double number = value.get<double>();
    // A value such as 2.5 is reported as a type mismatch, not as a range error.
    if (std::trunc(number) != number) return mismatch(value, type, where);
    // Must come before the casts to int64_t below, which would be undefined for a huge value such
    // as 1e300. An infinity also stops here, because it equals its own truncation.
    if (std::fabs(number) > kSafeIntegerMax) {
      issues_.error(where, "value " + formatNumber(number) + " is too large");
      return;
    }
    // After this, code that reads the document finds 3 where the file said 3.0.
    if (value.is_number_float()) value = static_cast<int64_t>(number);
    checkRange(number, type, where);
    if (type.multipleOf != 0 && static_cast<int64_t>(number) % type.multipleOf != 0) {
      issues_.error(where, "value " + formatNumber(number) + " is not a multiple of " +
                               std::to_string(type.multipleOf));
    }
    // Only a warning, so the walk can still succeed and later code may meet a value outside the
    // list.
    if (!type.values.empty() && std::find(type.values.begin(), type.values.end(),
                                          static_cast<int64_t>(number)) == type.values.end()) {
      issues_.warning(where, "unknown value " + formatNumber(number));
    }
    // A negative index has already been reported by checkRange, as ref() sets a minimum of 0, so a
    // second error is avoided.
    if (!type.collection.empty() && number >= 0) {
      const auto size = sizes_.find(type.collection);
      // With three nodes, index 2 resolves and index 3 does not. If the array is missing
      // altogether, no index resolves.
      if (size == sizes_.end() || number >= static_cast<double>(size->second)) {
        issues_.error(where, "unresolved reference: there is no " + std::string(type.collection) +
                                 "[" + formatNumber(number) + "]");
      }
    }
  }

  void checkNumber(const Json& value, const Type& type, const std::string& where) {
    if (!value.is_number()) return mismatch(value, type, where);
    const double number = value.get<double>();
    // The range test alone would not catch these: infinity is not greater than an infinite
    // maximum, and NaN fails every comparison.
    if (!std::isfinite(number)) {
      issues_.error(where, "value is not finite");
      return;
    }
    checkRange(number, type, where);
  }

  void checkString(const Json& value, const Type& type, const std::string& where) {
    if (!value.is_string()) return mismatch(value, type, where);
    const std::string& text = value.get_ref<const std::string&>();
    // An empty list means any text is accepted. Otherwise an unlisted string gives a warning and
    // not an error.
    if (!type.names.empty() &&
        std::find(type.names.begin(), type.names.end(), text) == type.names.end()) {
      issues_.warning(where, "unknown value '" + text + "'");
    }
  }

  void checkArray(Json& value, const Type& type, const std::string& where) {
    if (!value.is_array()) return mismatch(value, type, where);
    const size_t size = value.size();
    // A wrong length does not end the check, so the elements that are there are still examined.
    if (size < type.minItems || size > type.maxItems) {
      // Tested first so that an empty array gets the plain message even where a fixed length is
      // expected.
      if (size == 0) {
        issues_.error(where, "must not be empty");
      } else if (type.minItems == type.maxItems) {
        // For kVec3 with two values this reads "must hold 3 values, not 2", while kBounds with 17
        // values falls to the range message and its 1..16.
        issues_.error(where, "must hold " + std::to_string(type.minItems) + " values, not " +
                                 std::to_string(size));
      } else {
        issues_.error(where, "holds " + std::to_string(size) + " values, outside " +
                                 std::to_string(type.minItems) + ".." +
                                 std::to_string(type.maxItems));
      }
    }
    for (size_t i = 0; i < size; ++i) check(value[i], *type.element, pointer(where, i));
    // Runs after the elements have been checked, and so after integers in them have been
    // rewritten.
    if (type.unique) checkUnique(value, where);
  }

  void checkUnique(const Json& value, const std::string& where) {
    // Uses the ordering of JSON values, which is defined across types, so elements that already
    // failed their type check can be inserted as well.
    std::set<Json> seen;
    for (size_t i = 0; i < value.size(); ++i) {
      if (!seen.insert(value[i]).second) {
        // The error goes to the later occurrence: in [4, 7, 4] it is placed on index 2.
        issues_.error(pointer(where, i), "duplicate element " + value[i].dump());
      }
    }
  }

  void checkMap(Json& value, const Type& type, const std::string& where) {
    if (!value.is_object()) return mismatch(value, type, where);
    if (value.size() < type.minItems) issues_.error(where, "must not be empty");
    // The key becomes part of the path, so a bad attribute is reported under its own name.
    for (auto& [key, item] : value.items()) check(item, *type.element, pointer(where, key));
  }

  void checkObject(Json& value, const Type& type, const std::string& where) {
    if (!value.is_object()) return mismatch(value, type, where);
    // Goes through the table and not through the document, so a property the table does not list
    // is passed over without a message.
    for (const Property& property : type.properties) {
      const auto item = value.find(property.name);
      const std::string at = pointer(where, property.name);
      if (item == value.end()) {
        if (property.required) {
          issues_.error(where, "required property '" + std::string(property.name) + "' is missing");
        }
        continue;
      }
      check(*item, *property.type, at);
      // The error sits on the property that is present, since that is the one that cannot stand
      // alone. It is reported even if the value itself was also wrong.
      if (!property.needs.empty() && !value.contains(property.needs)) {
        issues_.error(at, "needs '" + std::string(property.needs) + "', which is missing");
      }
    }
    // Every object may carry a name, so it is checked here once and not repeated in each table.
    if (const auto name = value.find("name"); name != value.end()) {
      check(*name, kString, pointer(where, "name"));
    }
    if (const auto extensions = value.find("extensions"); extensions != value.end()) {
      checkExtensions(*extensions, pointer(where, "extensions"));
    }
  }

  void checkExtensions(const Json& value, const std::string& where) {
    if (!value.is_object()) {
      issues_.error(where, "expected an object, found " + describe(value));
      return;
    }
    // Extension contents are not examined, only that each is an object and is declared. The two
    // tests are independent, so one extension can yield both errors.
    for (const auto& [name, extension] : value.items()) {
      const std::string at = pointer(where, name);
      if (!extension.is_object()) {
        issues_.error(at, "expected an object, found " + describe(extension));
      }
      if (!declared_.contains(name))
        issues_.error(at, "extension is not declared in extensionsUsed");
    }
  }

  // Held by reference, so the list must outlive the checker.
  Issues& issues_;
  // The transparent comparison lets a string_view be looked up without building a string.
  std::map<std::string, size_t, std::less<>> sizes_;
  std::set<std::string, std::less<>> declared_;
};

// --- Rules beyond the tables ---

struct Version {
  int major = 0;
  int minor = 0;
  // Compares major first and then minor, as integers, so 2.10 is above 2.9.
  auto operator<=>(const Version&) const = default;
};

// "<major>.<minor>", digits only.
std::optional<Version> parseVersion(const std::string& text) {
  const size_t dot = text.find('.');
  const auto digits = [](std::string_view part) {
    // At most eight digits are allowed, which keeps the std::stoi calls below within int.
    return !part.empty() && part.size() < 9 &&
           part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // Splitting at the first dot rejects "2", "2." and ".0", and also "2.0.1", because its second
  // part "0.1" contains a dot.
  if (dot == std::string::npos || !digits(std::string_view(text).substr(0, dot)) ||
      !digits(std::string_view(text).substr(dot + 1))) {
    return std::nullopt;
  }
  return Version{std::stoi(text.substr(0, dot)), std::stoi(text.substr(dot + 1))};
}

void checkVersion(const Json& asset, Issues& issues) {
  // May read without testing because checkSchema gets here only after the tables have established
  // a string version.
  const std::string text = asset.at("version").get<std::string>();
  const std::optional<Version> version = parseVersion(text);
  if (!version) {
    issues.error("/asset/version", "'" + text + "' is not a <major>.<minor> version");
    return;
  }
  // Stops at once, since comparing minVersion would add nothing for a document that cannot be
  // read.
  if (version->major != 2) {
    issues.error("/asset/version", "glTF " + text + " is not supported; 2.x is read");
    return;
  }
  if (version->minor > 0) issues.warning("/asset/version", "glTF " + text + " is read as 2.0");
  if (!asset.contains("minVersion")) return;
  const std::string minText = asset.at("minVersion").get<std::string>();
  const std::optional<Version> minVersion = parseVersion(minText);
  if (!minVersion) {
    issues.error("/asset/minVersion", "'" + minText + "' is not a <major>.<minor> version");
  } else if (*minVersion > *version) {
    issues.error("/asset/minVersion", "minVersion " + minText + " is above version " + text);
  }
}

// Required extensions the importer can do without: they change how materials, textures or
// lights look, never how geometry, transforms or animation data are read.
bool canIgnoreExtension(std::string_view name) {
  constexpr std::string_view kIgnorable[] = {"KHR_texture_transform", "KHR_lights_punctual",
                                             "KHR_texture_basisu", "EXT_texture_webp",
                                             "KHR_xmp_json_ld"};
  // The prefix accepts a whole family of names, while the list needs an exact match.
  return name.starts_with("KHR_materials_") ||
         std::find(std::begin(kIgnorable), std::end(kIgnorable), name) != std::end(kIgnorable);
}

void checkRequiredExtensions(const Json& doc, Issues& issues) {
  if (!doc.contains("extensionsRequired")) return;
  const Json& required = doc.at("extensionsRequired");
  // A missing extensionsUsed becomes an empty array, so each required extension is then reported
  // as not listed.
  const Json used = doc.value("extensionsUsed", Json::array());
  for (size_t i = 0; i < required.size(); ++i) {
    const std::string name = required[i].get<std::string>();
    const std::string where = pointer("/extensionsRequired", i);
    // Checked first, and an extension that fails here is not also tested for support, so each
    // entry yields at most one error.
    if (std::find(used.begin(), used.end(), required[i]) == used.end()) {
      issues.error(where, "required extension '" + name + "' is not listed in extensionsUsed");
    } else if (!canIgnoreExtension(name)) {
      issues.error(where, "the file requires extension '" + name + "', which is not supported");
    }
  }
}

void checkNodes(const Json& doc, Issues& issues) {
  if (!doc.contains("nodes")) return;
  const Json& nodes = doc.at("nodes");
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Json& node = nodes[i];
    // A matrix alone or any mix of the three separate properties is fine. One of them beside a
    // matrix is enough for the error.
    if (node.contains("matrix") &&
        (node.contains("translation") || node.contains("rotation") || node.contains("scale"))) {
      issues.error(pointer("/nodes", i) + "/matrix",
                   "a node has either a matrix or translation/rotation/scale, not both");
    }
  }
}

void checkImages(const Json& doc, Issues& issues) {
  if (!doc.contains("images")) return;
  const Json& images = doc.at("images");
  for (size_t i = 0; i < images.size(); ++i) {
    // The two answers are equal when both properties are present and when both are absent, so one
    // comparison covers both mistakes.
    if (images[i].contains("uri") == images[i].contains("bufferView")) {
      issues.error(pointer("/images", i), "an image has exactly one of 'uri' and 'bufferView'");
    }
  }
}

void checkCameras(const Json& doc, Issues& issues) {
  if (!doc.contains("cameras")) return;
  const Json& cameras = doc.at("cameras");
  for (size_t i = 0; i < cameras.size(); ++i) {
    const Json& camera = cameras[i];
    const std::string type = camera.at("type").get<std::string>();
    // The tables let an unknown type through with a warning, and there is then no projection to
    // compare it with.
    if (type != "perspective" && type != "orthographic") continue;  // warned as unknown
    const std::string other = type == "perspective" ? "orthographic" : "perspective";
    // Both halves matter: a perspective camera fails if its own block is missing and also if an
    // orthographic block is present.
    if (!camera.contains(type) || camera.contains(other)) {
      issues.error(pointer("/cameras", i), "a " + type + " camera has '" + type +
                                               "' properties and no '" + other + "' ones");
      // Going on would ask for a projection that may be missing, and at() throws in that case.
      continue;
    }
    const Json& projection = camera.at(type);
    // Needed because zfar is optional for a perspective camera. znear is required in both tables,
    // so reading it needs no test. Equal distances fail too, as with 10 and 10.
    if (projection.contains("zfar") &&
        projection.at("zfar").get<double>() <= projection.at("znear").get<double>()) {
      issues.error(pointer("/cameras", i) + "/" + type + "/zfar", "zfar must exceed znear");
    }
  }
}

}  // namespace

// Works in two stages, the tables first and then the rules that compare several properties. The
// document may be changed on the way, as whole numbers written with a fraction become integers.
void checkSchema(Json& doc, Issues& issues) {
  SchemaChecker(doc, issues).check(doc, kRoot, "");
  // The functions below read with at() and get() and trust the shapes the tables require, so on a
  // document that failed the walk they could throw. Issues recorded as failed before this call end
  // it here as well.
  if (issues.failed()) return;
  checkVersion(doc.at("asset"), issues);
  checkRequiredExtensions(doc, issues);
  checkNodes(doc, issues);
  checkImages(doc, issues);
  checkCameras(doc, issues);
}

}  // namespace anatome::gltf
