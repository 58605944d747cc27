/*
 * Moves component fields between JSON and memory through two visitors with the same set of field
 * overloads. The reader looks a field up by name with take, checks its JSON type, stores the value
 * and resolves ids against the scene; a mismatch goes to the report callback and does not stop the
 * visit. Because take records the names asked for, reportUnknown gives a true answer only after
 * the component's fields have been visited. The writer stores values in result under the field
 * names and turns pointers back into ids.
 */
#include "platform/field_json.h"

#include <cmath>

#include "platform/object.h"
#include "platform/scene.h"

namespace anatome {

using nlohmann::json;

nlohmann::json toJson(Vec3 v) { return json::array({v.x, v.y, v.z}); }
nlohmann::json toJson(Vec4 v) { return json::array({v.x, v.y, v.z, v.w}); }

// The length must match exactly, so a caller can try several lengths in turn, as the Vec4 reader
// does. With n = 0 an empty array succeeds and out is never touched.
bool readNumbers(const json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    const double d = j[i].get<double>();
    // The limit lies just under the largest float, about 3.4e38, so the cast below cannot
    // overflow: 1e39 is a valid double but is refused here.
    if (!std::isfinite(d) || std::abs(d) > 3.0e38) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

namespace {

// The library's own type word, such as "string", "object" or "null", for use in problem texts.
std::string kindOf(const json& v) { return v.type_name(); }

}  // namespace

// Reader.

JsonFieldReader::JsonFieldReader(const json& fields, Scene& scene, Report report)
    : fields_(fields), scene_(scene), report_(std::move(report)) {}

void JsonFieldReader::problem(std::string_view field, const std::string& text) {
  report_(std::string(field), text);
}

// Returns a pointer into fields_, which is held by reference, so the JSON must outlive the reader.
// Null means the key is absent, and callers then leave the field at its current value. The name is
// recorded even when absent, which does no harm because reportUnknown walks the keys of the input
// only.
const json* JsonFieldReader::take(std::string_view name) {
  seen_.emplace(name);
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : &*it;
}

void JsonFieldReader::reportUnknown() {
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    // The set compares with std::less<>, so keys are looked up without a conversion to its element
    // type.
    if (!seen_.contains(it.key())) problem(it.key(), "no such field");
  }
}

void JsonFieldReader::field(std::string_view name, bool& value) {
  if (const json* v = take(name)) {
    if (v->is_boolean()) value = v->get<bool>();
    else problem(name, "expected true or false, got " + kindOf(*v));
  }
}

void JsonFieldReader::field(std::string_view name, int& value) {
  if (const json* v = take(name)) {
    // The type test comes first because 3.0 is stored as a floating-point number and is refused
    // even though it is whole. Reading as 64 bits lets the range test see the real value:
    // 2147483648 is reported instead of wrapping to a negative int.
    if (v->is_number_integer() && v->get<int64_t>() >= INT32_MIN && v->get<int64_t>() <= INT32_MAX)
      value = static_cast<int>(v->get<int64_t>());
    else problem(name, "expected a 32-bit whole number, got " + v->dump());
  }
}

void JsonFieldReader::field(std::string_view name, float& value) {
  if (const json* v = take(name)) {
    // Wrapping the value in a one-element array reuses the finite and range checks of readNumbers.
    // Whole numbers pass too, so 2 is read as 2.0.
    if (!readNumbers(json::array({*v}), &value, 1)) problem(name, "expected a number, got " + kindOf(*v));
  }
}

void JsonFieldReader::field(std::string_view name, std::string& value) {
  if (const json* v = take(name)) {
    if (v->is_string()) value = v->get<std::string>();
    else problem(name, "expected a text, got " + kindOf(*v));
  }
}

void JsonFieldReader::field(std::string_view name, Vec2& value) {
  if (const json* v = take(name)) {
    if (!readNumbers(*v, &value.x, 2)) problem(name, "expected an array of 2 numbers");
  }
}

void JsonFieldReader::field(std::string_view name, Vec3& value) {
  if (const json* v = take(name)) {
    if (!readNumbers(*v, &value.x, 3)) problem(name, "expected an array of 3 numbers");
  }
}

void JsonFieldReader::field(std::string_view name, Vec4& value) {
  if (const json* v = take(name)) {
    // Numbers go into a local first, so a refused array leaves the field as it was. [1, 0, 0]
    // fails the four-number read on its length before anything is written, then passes the
    // three-number read and keeps w = 1. [1, 0, 0, "x"] fails both.
    Vec4 c(1.0f);
    // A colour may leave out alpha, which is then 1.
    if (readNumbers(*v, &c.x, 4) || readNumbers(*v, &c.x, 3)) value = c;
    else problem(name, "expected an array of 3 or 4 numbers");
  }
}

void JsonFieldReader::field(std::string_view name, Quat& value) {
  if (const json* v = take(name)) {
    Vec3 euler;
    // The field holds a quaternion but the JSON holds the angles; the writer applies quatToEuler
    // for the opposite direction.
    if (readNumbers(*v, &euler.x, 3)) value = eulerToQuat(euler);
    else problem(name, "expected Euler angles, an array of 3 numbers");
  }
}

void JsonFieldReader::field(std::string_view name, std::vector<std::string>& value) {
  if (const json* v = take(name)) {
    if (!v->is_array()) return problem(name, "expected an array of texts");
    value.clear();
    for (const json& e : *v) {
      if (!e.is_string()) return problem(name, "expected an array of texts");
      value.push_back(e.get<std::string>());
    }
  }
}

void JsonFieldReader::field(std::string_view name, std::vector<float>& value) {
  if (const json* v = take(name)) {
    if (!v->is_array()) return problem(name, "expected an array of numbers");
    // Sized from the input, so the length test in readNumbers holds and only the elements can
    // fail. The old list is replaced only after all of them have been read; an empty array gives
    // an empty list.
    std::vector<float> out(v->size());
    if (!readNumbers(*v, out.data(), out.size())) return problem(name, "expected an array of numbers");
    value = std::move(out);
  }
}

// JSON null is a valid way to unset a reference and is not reported. A wrong type or an unknown id
// also gives null, but with a problem, so callers can store the result without a check of their
// own.
GameObject* JsonFieldReader::object(std::string_view field, const json& v) {
  if (v.is_null()) return nullptr;
  if (!v.is_string()) {
    problem(field, "expected an object id, got " + kindOf(v));
    return nullptr;
  }
  GameObject* o = scene_.findById(v.get<std::string>());
  if (o == nullptr) problem(field, "no object with id \"" + v.get<std::string>() + "\"");
  return o;
}

Material* JsonFieldReader::material(std::string_view field, const json& v) {
  if (v.is_null()) return nullptr;
  if (!v.is_string()) {
    problem(field, "expected a material id, got " + kindOf(v));
    return nullptr;
  }
  Material* m = scene_.material(v.get<std::string>());
  if (m == nullptr) problem(field, "no material with id \"" + v.get<std::string>() + "\"");
  return m;
}

// The JSON names the owning object, not the component; pick then finds the component of the wanted
// type on it. When object returns null, any problem has already been reported, so nothing is added
// here.
Component* JsonFieldReader::component(std::string_view field, const json& v, const char* typeName,
                                      Component* (*pick)(GameObject&)) {
  GameObject* o = object(field, v);
  if (o == nullptr) return nullptr;
  Component* c = pick(*o);
  if (c == nullptr) problem(field, "object \"" + o->id() + "\" has no " + typeName);
  return c;
}

void JsonFieldReader::field(std::string_view name, GameObject*& value) {
  // An id that cannot be resolved overwrites the earlier pointer with null; only an absent key
  // keeps it.
  if (const json* v = take(name)) value = object(name, *v);
}

void JsonFieldReader::field(std::string_view name, std::vector<GameObject*>& value) {
  if (const json* v = take(name)) {
    if (!v->is_array()) return problem(name, "expected an array of object ids");
    value.clear();
    // Null and unresolved entries are kept as null pointers, so positions match the input: ["a",
    // null, "b"] gives three entries.
    for (const json& e : *v) value.push_back(object(name, e));
  }
}

void JsonFieldReader::field(std::string_view name, Material*& value) {
  if (const json* v = take(name)) value = material(name, *v);
}

void JsonFieldReader::field(std::string_view name, std::vector<Material*>& value) {
  if (const json* v = take(name)) {
    if (!v->is_array()) return problem(name, "expected an array of material ids");
    value.clear();
    for (const json& e : *v) value.push_back(material(name, e));
  }
}

void JsonFieldReader::field(std::string_view name, ComponentSlot slot) {
  // The slot hides the concrete pointer type behind function pointers: pick selects a component of
  // that type and set stores it. set is also called with null when the reference is null or
  // unresolved.
  if (const json* v = take(name)) slot.set(slot.slot, component(name, *v, slot.typeName, slot.pick));
}

void JsonFieldReader::field(std::string_view name, ComponentListSlot slot) {
  if (const json* v = take(name)) {
    if (!v->is_array()) return problem(name, "expected an array of object ids");
    // Cleared only once the value is known to be an array, so a wrong type keeps the old list.
    slot.clear(slot.list);
    for (const json& e : *v) slot.append(slot.list, component(name, e, slot.typeName, slot.pick));
  }
}

// Writer.

namespace {

json idOf(const GameObject* o) { return o ? json(o->id()) : json(nullptr); }
json idOf(const Material* m) { return m ? json(m->id) : json(nullptr); }
// Writes the id of the owning object, which is what the reader's component expects. The component
// type is not stored, because the slot supplies it when reading.
json idOf(const Component* c) { return c ? json(c->gameObject().id()) : json(nullptr); }

}  // namespace

void JsonFieldWriter::field(std::string_view name, bool& value) { result[std::string(name)] = value; }
void JsonFieldWriter::field(std::string_view name, int& value) { result[std::string(name)] = value; }
void JsonFieldWriter::field(std::string_view name, float& value) { result[std::string(name)] = value; }
void JsonFieldWriter::field(std::string_view name, std::string& value) {
  result[std::string(name)] = value;
}
void JsonFieldWriter::field(std::string_view name, Vec2& value) {
  result[std::string(name)] = json::array({value.x, value.y});
}
void JsonFieldWriter::field(std::string_view name, Vec3& value) {
  result[std::string(name)] = toJson(value);
}
void JsonFieldWriter::field(std::string_view name, Vec4& value) {
  result[std::string(name)] = toJson(value);
}
void JsonFieldWriter::field(std::string_view name, Quat& value) {
  // Written as three Euler angles, the only form the Quat reader takes.
  result[std::string(name)] = toJson(quatToEuler(value));
}
void JsonFieldWriter::field(std::string_view name, std::vector<std::string>& value) {
  result[std::string(name)] = value;
}
void JsonFieldWriter::field(std::string_view name, std::vector<float>& value) {
  result[std::string(name)] = value;
}
void JsonFieldWriter::field(std::string_view name, GameObject*& value) {
  result[std::string(name)] = idOf(value);
}
void JsonFieldWriter::field(std::string_view name, std::vector<GameObject*>& value) {
  // Starts as an explicit array so that an empty list is written as [] and not as null, the value
  // of a default json.
  json a = json::array();
  for (const GameObject* o : value) a.push_back(idOf(o));
  result[std::string(name)] = std::move(a);
}
void JsonFieldWriter::field(std::string_view name, Material*& value) {
  result[std::string(name)] = idOf(value);
}
void JsonFieldWriter::field(std::string_view name, std::vector<Material*>& value) {
  json a = json::array();
  for (const Material* m : value) a.push_back(idOf(m));
  result[std::string(name)] = std::move(a);
}
void JsonFieldWriter::field(std::string_view name, ComponentSlot slot) {
  result[std::string(name)] = idOf(slot.get(slot.slot));
}
void JsonFieldWriter::field(std::string_view name, ComponentListSlot slot) {
  json a = json::array();
  // Null entries are written as null rather than skipped, which keeps the indices of the list.
  for (size_t i = 0; i < slot.size(slot.list); ++i) a.push_back(idOf(slot.get(slot.list, i)));
  result[std::string(name)] = std::move(a);
}

}  // namespace anatome
