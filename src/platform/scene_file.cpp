/*
 * Turns a JSON scene file into a live Scene in two steps. Reading parses the text, merges included
 * files, applies "extends" entries and imports the glTF files; it uses no Runtime and can
 * therefore run on a loading thread. buildScene() then creates materials, objects, components and
 * bindings in separate passes, so that entries can refer to others that come later in the file.
 * Faults in the input become texts in a problem list and the faulty part is left out or keeps a
 * default, while only an unreadable document gives no scene.
 */
#include "platform/scene_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/field_json.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace anatome {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Scene files may be read on several threads at once, and each of them can ask for the content
// folder, so access goes through this lock.
std::mutex contentLock;
// Empty until the folder is first asked for or set.
std::optional<fs::path> contentFolder;

#ifndef ANATOME_CONTENT_DIR
// Used when the build does not define the folder itself.
#define ANATOME_CONTENT_DIR "content"
#endif

}  // namespace

// The first call settles the folder: a non-empty environment variable wins over the built-in path.
// Later changes of the variable have no effect. The result is a copy made under the lock, so a
// later setContentDirectory() cannot change it in the caller's hands.
fs::path contentDirectory() {
  std::lock_guard lock(contentLock);
  if (!contentFolder) {
    const char* env = std::getenv("ANATOME_CONTENT_DIR");
    contentFolder = fs::path(env && *env ? env : ANATOME_CONTENT_DIR);
  }
  return *contentFolder;
}

// When this runs before the first contentDirectory() call, the environment variable is not
// consulted at all.
void setContentDirectory(const fs::path& folder) {
  std::lock_guard lock(contentLock);
  contentFolder = folder;
}

// Gives the canonical path of an asset below `folder`, or an empty path when the reference is
// refused. A reference with the content prefix starts again with the content folder as its base,
// and its remainder passes the same checks. The file need not exist: a missing one is resolved
// here and fails when it is opened.
fs::path resolveAssetPath(const fs::path& folder, const std::string& relative) {
  if (relative.starts_with(kContentPrefix))
    return resolveAssetPath(contentDirectory(), relative.substr(kContentPrefix.size()));
  const fs::path rel(relative);
  // The root name is tested separately because a Windows path such as "C:x" has one without being
  // absolute.
  if (relative.empty() || rel.is_absolute() || rel.has_root_name()) return {};
  // After normalising, any ".." that still climbs out stands at the front, so testing the first
  // part is enough: "a/../b" becomes "b", while "a/../../b" becomes "../b" and is refused.
  const fs::path normal = rel.lexically_normal();
  if (!normal.empty() && *normal.begin() == "..") return {};
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(folder, ec);
  if (ec) return {};
  const fs::path full = fs::weakly_canonical(base / normal, ec);
  if (ec) return {};
  // Links may still lead outside: compare the canonical forms.
  auto b = base.begin();
  auto f = full.begin();
  // Comparing part by part keeps "/data/scene2" from counting as inside "/data/scene", which a
  // plain text prefix test would accept.
  for (; b != base.end(); ++b, ++f) {
    if (f == full.end() || *b != *f) return {};
  }
  return full;
}

namespace {

// Paths of the glTF files that the objects' meshes name, in first-use order.
std::vector<std::string> gltfPaths(const json& root) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  const auto objects = root.find("objects");
  if (objects == root.end() || !objects->is_array()) return out;
  for (const json& o : *objects) {
    // Malformed entries are passed over silently here, because the builder reports them later.
    if (!o.is_object()) continue;
    auto mesh = o.find("mesh");
    if (mesh == o.end() || !mesh->is_object()) continue;
    auto g = mesh->find("gltf");
    if (g == mesh->end() || !g->is_string()) continue;
    // insert() reports true only for a new path, so a file used by many objects is imported once.
    if (seen.insert(g->get<std::string>()).second) out.push_back(g->get<std::string>());
  }
  return out;
}

// Imports the glTF files and stores each under its path as written in the document, which is the
// key gltfMesh() looks up later. A file that fails leaves a problem and no entry, and the others
// are still imported.
void readAssets(SceneDocument& doc, const std::function<void(float)>& progress) {
  const std::vector<std::string> paths = gltfPaths(doc.json);
  const fs::path folder = doc.file.parent_path();
  for (size_t i = 0; i < paths.size(); ++i) {
    const fs::path full = resolveAssetPath(folder, paths[i]);
    if (full.empty()) {
      doc.problems.push_back(fmt::format("{}: asset \"{}\" lies outside the scene's folder",
                                         doc.file.string(), paths[i]));
    } else {
      GltfResult r = importGltf(full);
      if (r.asset) doc.gltf.emplace(paths[i], std::move(*r.asset));
      else doc.problems.push_back(fmt::format("{}: {}", doc.file.string(), r.error));
    }
    // Reading and parsing have used up the first 0.2. With four files, the second one brings
    // progress to 0.2 + 0.8 * 2 / 4 = 0.6. A failed file counts as well.
    if (progress) progress(0.2f + 0.8f * static_cast<float>(i + 1) / static_cast<float>(paths.size()));
  }
}

// The folder part of an include reference as written ("content:", "parts/", ""): asset
// paths of the included file are written relative to it.
std::string referenceFolder(const std::string& reference) {
  // The slash is looked for first so that a prefix stays together with its folder:
  // "content:parts/a.json" gives "content:parts/", and "content:a.json" gives "content:".
  const size_t slash = reference.rfind('/');
  if (slash != std::string::npos) return reference.substr(0, slash + 1);
  if (reference.starts_with(kContentPrefix)) return std::string(kContentPrefix);
  return {};
}

// Joins as text: "parts/" and "m.glb" give "parts/m.glb". A path with the content prefix does not
// depend on the including file and stays as it is.
std::string rebase(const std::string& folder, const std::string& path) {
  if (folder.empty() || path.starts_with(kContentPrefix)) return path;
  return folder + path;
}

// Makes the asset paths of an included document relative to the including one.
void rebaseAssets(json& fragment, const std::string& folder) {
  if (auto objects = fragment.find("objects"); objects != fragment.end() && objects->is_array()) {
    for (json& o : *objects) {
      if (!o.is_object()) continue;
      auto mesh = o.find("mesh");
      if (mesh == o.end() || !mesh->is_object()) continue;
      auto g = mesh->find("gltf");
      if (g != mesh->end() && g->is_string()) *g = rebase(folder, g->get<std::string>());
    }
  }
  if (auto materials = fragment.find("materials"); materials != fragment.end() && materials->is_array()) {
    for (json& m : *materials) {
      if (!m.is_object()) continue;
      auto t = m.find("texture");
      if (t != m.end() && t->is_string()) *t = rebase(folder, t->get<std::string>());
    }
  }
}

// The scene file itself is at depth 0, so a chain of 16 included files is merged and a seventeenth
// is refused.
constexpr int kMaxIncludeDepth = 16;

// Replaces the top-level "include" list by the materials and objects of the files it
// names (each may include further files). Included entries come before the file's own.
void expandIncludes(SceneDocument& doc, json& node, const fs::path& folder, const std::string& where,
                    std::vector<fs::path>& open, std::set<fs::path>& done, int depth) {
  auto list = node.find("include");
  if (list == node.end()) return;
  // Copied before the key is erased, since `list` points into `node`. The key has to go because
  // the builder would report it as unknown.
  json references = *list;
  node.erase("include");
  // A single path is treated as a list of one.
  if (references.is_string()) references = json::array({references});
  if (!references.is_array()) {
    doc.problems.push_back(where + ": \"include\" must be a path or a list of paths");
    return;
  }
  json materials = json::array(), objects = json::array();
  for (const json& r : references) {
    if (!r.is_string()) {
      doc.problems.push_back(where + ": include entries must be paths");
      continue;
    }
    const std::string reference = r.get<std::string>();
    const std::string at = fmt::format("{}: include \"{}\"", where, reference);
    const fs::path file = resolveAssetPath(folder, reference);
    if (file.empty()) {
      doc.problems.push_back(at + ": lies outside the scene's folder");
      continue;
    }
    // `open` is the chain of files from the scene down to this one, so finding the file there
    // means a cycle. This test must precede the one on `done`, which also contains the files still
    // being expanded and would skip a cycle without a message.
    if (std::find(open.begin(), open.end(), file) != open.end()) {
      doc.problems.push_back(at + ": includes itself");
      continue;
    }
    if (done.contains(file)) continue;  // already merged through another include
    if (depth >= kMaxIncludeDepth) {
      doc.problems.push_back(at + ": includes nest too deeply");
      continue;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      doc.problems.push_back(at + ": cannot open " + file.string());
      continue;
    }
    std::stringstream text;
    text << in.rdbuf();
    json fragment;
    try {
      fragment = json::parse(text.str());
    } catch (const json::exception& e) {
      doc.problems.push_back(fmt::format("{}: {}: not valid JSON: {}", at, file.string(), e.what()));
      continue;
    }
    if (!fragment.is_object()) {
      doc.problems.push_back(at + ": " + file.string() + ": the top level must be a JSON object");
      continue;
    }
    done.insert(file);
    open.push_back(file);
    // Paths inside the included file are resolved against that file's own folder, not the scene's.
    expandIncludes(doc, fragment, file.parent_path(), file.string(), open, done, depth + 1);
    open.pop_back();
    // Rebasing follows the nested expansion, so each level adds its folder in front. A mesh
    // "m.glb" in "sub/c.json", included by "parts/b.json", becomes "sub/m.glb" and then
    // "parts/sub/m.glb" for the scene.
    rebaseAssets(fragment, referenceFolder(reference));
    // Only these two lists are taken over; a "name" or other key of an included file has no
    // effect.
    for (const char* key : {"materials", "objects"}) {
      auto part = fragment.find(key);
      if (part == fragment.end()) continue;
      if (!part->is_array()) {
        doc.problems.push_back(fmt::format("{}: \"{}\" must be an array", at, key));
        continue;
      }
      json& into = std::string(key) == "materials" ? materials : objects;
      for (json& entry : *part) into.push_back(std::move(entry));
    }
  }
  // Included entries come first in the order of the include list, then the file's own. Since the
  // builder keeps the first entry with a given id, an included one wins over an own entry that
  // repeats it.
  for (const char* key : {"materials", "objects"}) {
    json& merged = std::string(key) == "materials" ? materials : objects;
    if (merged.empty()) continue;
    auto own = node.find(key);
    if (own != node.end() && own->is_array())
      for (json& entry : *own) merged.push_back(std::move(entry));
    else if (own != node.end())
      continue;  // the builder reports the wrong type of the file's own list
    node[key] = std::move(merged);
  }
}

// Moves the components of each {"extends": id, "components": [...]} entry onto the object
// with that id, so a fragment can add its components to an object another file defines.
void applyExtensions(SceneDocument& doc) {
  // The map holds pointers into the objects array, so the array must not grow or shrink while they
  // are in use. For a repeated id emplace() keeps the first object, the same one createObjects()
  // accepts.
  auto objects = doc.json.find("objects");
  if (objects == doc.json.end() || !objects->is_array()) return;
  std::map<std::string, json*> byId;
  for (json& o : *objects)
    if (o.is_object() && o.contains("id") && o["id"].is_string() && !o.contains("extends"))
      byId.emplace(o["id"].get<std::string>(), &o);
  // Every extension is applied before any object moves, so that byId stays valid whether
  // the extended object comes before or after the entry.
  for (json& o : *objects) {
    if (!o.is_object() || !o.contains("extends")) continue;
    const std::string target = o["extends"].is_string() ? o["extends"].get<std::string>() : "";
    const std::string at = fmt::format("{}: extends \"{}\"", doc.file.string(), target);
    auto found = byId.find(target);
    auto components = o.find("components");
    if (found == byId.end()) {
      doc.problems.push_back(at + ": no object has that id");
    } else if (components == o.end() || !components->is_array()) {
      doc.problems.push_back(at + ": \"components\" must be an array");
    } else {
      // Indexing creates a null value when the object has no "components" yet; it is turned into
      // an array so the additions have a place. Existing components stay in front: [a] extended by
      // [b] gives [a, b].
      json& into = (*found->second)["components"];
      if (into.is_null()) into = json::array();
      if (!into.is_array()) continue;  // the builder reports the wrong type
      for (json& c : *components) into.push_back(std::move(c));
    }
  }
  // Every "extends" entry is dropped, including those that failed, so the builder sees only real
  // objects. This comes last because moving the objects makes the pointers in byId useless.
  json kept = json::array();
  for (json& o : *objects)
    if (!o.is_object() || !o.contains("extends")) kept.push_back(std::move(o));
  *objects = std::move(kept);
}

void expandIncludes(SceneDocument& doc) {
  std::vector<fs::path> open;
  std::error_code ec;
  const fs::path self = fs::weakly_canonical(doc.file, ec);
  // The scene file starts the chain, so an included file that includes the scene again is reported
  // as a cycle.
  if (!ec) open.push_back(self);
  std::set<fs::path> done;
  expandIncludes(doc, doc.json, doc.file.parent_path(), doc.file.string(), open, done, 0);
  // Runs once, after the whole include tree is merged, so an entry in one file can extend an
  // object from any other.
  applyExtensions(doc);
}

std::unique_ptr<SceneDocument> parseText(const std::string& text, const fs::path& file) {
  auto doc = std::make_unique<SceneDocument>();
  doc->file = file;
  try {
    doc->json = json::parse(text);
  } catch (const json::exception& e) {
    doc->problems.push_back(fmt::format("{}: not valid JSON: {}", file.string(), e.what()));
    return doc;
  }
  if (!doc->json.is_object()) {
    doc->problems.push_back(fmt::format("{}: the top level must be a JSON object", file.string()));
    return doc;
  }
  // From here on a problem, such as a broken include, no longer makes the document unreadable; the
  // scene is built from what remains.
  doc->readable = true;
  expandIncludes(*doc);
  return doc;
}

}  // namespace

// The given path is not opened as the scene. Its folder is the base for relative includes and
// assets, and its name appears in the problem texts.
std::unique_ptr<SceneDocument> readSceneText(const std::string& text, const fs::path& pretendFile) {
  auto doc = parseText(text, pretendFile);
  if (doc->readable) readAssets(*doc, {});
  return doc;
}

// The result is not null even on failure: a file that cannot be opened gives an unreadable
// document holding the problem, without any progress call. Otherwise progress is 0.1 after
// reading, 0.2 after parsing and merging includes, rises with each asset, and ends at 1.0 even
// when there are no assets.
std::unique_ptr<SceneDocument> readSceneDocument(const fs::path& file,
                                                 const std::function<void(float)>& progress) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    auto doc = std::make_unique<SceneDocument>();
    doc->file = file;
    doc->problems.push_back(fmt::format("{}: cannot open the scene file", file.string()));
    return doc;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (progress) progress(0.1f);
  auto doc = parseText(buffer.str(), file);
  if (progress) progress(0.2f);
  if (doc->readable) readAssets(*doc, progress);
  if (progress) progress(1.0f);
  return doc;
}

namespace {

// Builds one scene from a document, collecting problems.
class SceneBuilder {
 public:
  SceneBuilder(SceneDocument& doc, Runtime& runtime, std::vector<std::string>& problems)
      : doc_(doc), runtime_(runtime), problems_(problems) {}

  std::unique_ptr<Scene> build();

 private:
  // Ties an object to its JSON, and each created component to its own spec, for the later passes.
  // The pointers lead into the document, whose objects must stay unchanged during the build.
  struct Entry {
    const json* spec;
    GameObject* object;
    std::vector<std::pair<Component*, const json*>> components;
  };

  // Usable only once the object exists; earlier problems are located by their index in the file.
  std::string where(const Entry& e) const {
    return fmt::format("{}: object \"{}\" ({})", doc_.file.string(), e.object->id(), e.object->name());
  }
  void problem(const std::string& text) { problems_.push_back(text); }
  void problem(const Entry& e, const std::string& text) { problem(where(e) + ": " + text); }

  void readMaterials();
  void createObjects();
  void placeObject(Entry& e);
  void readMesh(Entry& e, const json& mesh);
  void readRenderer(Entry& e, const json& renderer);
  void readCollider(Entry& e, const json& collider);
  void createComponents(Entry& e);
  void readFields(Entry& e);
  void readBindings(Entry& e);
  const Mesh* gltfMesh(Entry& e, const json& mesh);
  bool vec3(const Entry& e, const json& spec, const char* key, Vec3& out);

  SceneDocument& doc_;
  Runtime& runtime_;
  std::vector<std::string>& problems_;
  std::unique_ptr<Scene> scene_;
  std::vector<Entry> entries_;
  // One scene mesh for each pair of glTF path and mesh index, so objects with the same mesh share
  // it.
  std::map<std::pair<std::string, int>, const Mesh*> gltfMeshes_;
};

// Good for one call per builder, since the finished scene is moved out. Without a "name" the scene
// is called after its file, so "lab.json" gives "lab".
std::unique_ptr<Scene> SceneBuilder::build() {
  const json& root = doc_.json;
  std::string name = doc_.file.stem().string();
  if (auto n = root.find("name"); n != root.end()) {
    if (n->is_string()) name = n->get<std::string>();
    else problem(doc_.file.string() + ": \"name\" must be a text");
  }
  scene_ = std::make_unique<Scene>(runtime_, name);
  scene_->setFile(doc_.file);
  // "format" is accepted but its value is not used here.
  static const std::set<std::string> known = {"name", "format", "materials", "objects"};
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (!known.contains(it.key())) problem(fmt::format("{}: unknown key \"{}\"", doc_.file.string(), it.key()));
  }
  readMaterials();
  // The order of the passes matters. Materials exist before placing, where renderers look them up.
  // All objects exist before parents are set, so a child may precede its parent in the file. All
  // components exist before fields and bindings are read, since both can refer to components of
  // any object.
  createObjects();
  for (Entry& e : entries_) placeObject(e);
  for (Entry& e : entries_) createComponents(e);
  for (Entry& e : entries_) readFields(e);
  for (Entry& e : entries_) readBindings(e);
  return std::move(scene_);
}

void SceneBuilder::readMaterials() {
  auto list = doc_.json.find("materials");
  if (list == doc_.json.end()) return;
  if (!list->is_array()) return problem(doc_.file.string() + ": \"materials\" must be an array");
  for (size_t i = 0; i < list->size(); ++i) {
    const json& m = (*list)[i];
    const std::string at = fmt::format("{}: material {}", doc_.file.string(), i);
    if (!m.is_object() || !m.contains("id") || !m["id"].is_string()) {
      problem(at + ": needs a text \"id\"");
      continue;
    }
    Material mat;
    mat.id = m["id"].get<std::string>();
    mat.name = mat.id;
    // The first material with an id stays and later ones are dropped.
    if (scene_->material(mat.id)) {
      problem(at + ": the id \"" + mat.id + "\" is used twice");
      continue;
    }
    for (auto it = m.begin(); it != m.end(); ++it) {
      const std::string& k = it.key();
      const json& v = it.value();
      bool ok = true;
      if (k == "id") continue;
      // Each branch assigns only after the type test has passed; the comma expression then makes
      // the result true. A colour is tried as four numbers and then as three with w set to 1, so
      // [1, 0, 0] becomes (1, 0, 0, 1). Single numbers are wrapped in an array because
      // readNumbers() is given arrays.
      if (k == "name") ok = v.is_string() && (mat.name = v.get<std::string>(), true);
      else if (k == "color") ok = readNumbers(v, &mat.color.x, 4) || (readNumbers(v, &mat.color.x, 3) && (mat.color.w = 1, true));
      else if (k == "opacity") ok = readNumbers(json::array({v}), &mat.opacity, 1);
      else if (k == "shader") ok = v.is_string() && (mat.shader = v.get<std::string>(), true);
      else if (k == "texture") {
        ok = v.is_string();
        // Only the location is checked. The path is stored as written, and a missing file is not
        // noticed here.
        if (ok && resolveAssetPath(doc_.file.parent_path(), v.get<std::string>()).empty()) {
          problem(at + " (" + mat.id + "): texture \"" + v.get<std::string>() + "\" lies outside the scene's folder");
          continue;
        }
        if (ok) mat.texture = v.get<std::string>();
      } else {
        problem(at + " (" + mat.id + "): unknown key \"" + k + "\"");
        continue;
      }
      if (!ok) problem(at + " (" + mat.id + "): \"" + k + "\" has the wrong type");
    }
    // A material with wrong or unknown keys is still added, with defaults in their place.
    scene_->addMaterial(std::move(mat));
  }
}

// Creates bare objects with name and id only; the rest waits until all of them can be found. A
// refused object gets no entry, so later passes skip it, and a child that names it as parent is
// reported there.
void SceneBuilder::createObjects() {
  auto list = doc_.json.find("objects");
  if (list == doc_.json.end()) return;
  if (!list->is_array()) return problem(doc_.file.string() + ": \"objects\" must be an array");
  for (size_t i = 0; i < list->size(); ++i) {
    const json& o = (*list)[i];
    const std::string at = fmt::format("{}: object {}", doc_.file.string(), i);
    if (!o.is_object()) {
      problem(at + ": must be a JSON object");
      continue;
    }
    auto id = o.find("id");
    if (id == o.end() || !id->is_string() || id->get<std::string>().empty()) {
      problem(at + ": needs a non-empty text \"id\"");
      continue;
    }
    if (scene_->findById(id->get<std::string>())) {
      problem(at + ": the id \"" + id->get<std::string>() + "\" is used twice");
      continue;
    }
    std::string name;
    if (auto n = o.find("name"); n != o.end()) {
      if (n->is_string()) name = n->get<std::string>();
      else problem(at + ": \"name\" must be a text");
    }
    GameObject& object = scene_->createObject(name);
    object.setId(id->get<std::string>());
    scene_->registerId(object);
    entries_.push_back({&o, &object, {}});
  }
}

// False covers both an absent key and a wrong value, but only the wrong value is reported. `out`
// may be used only after true.
bool SceneBuilder::vec3(const Entry& e, const json& spec, const char* key, Vec3& out) {
  auto it = spec.find(key);
  if (it == spec.end()) return false;
  if (readNumbers(*it, &out.x, 3)) return true;
  problem(e, fmt::format("\"{}\" must be an array of 3 numbers", key));
  return false;
}

void SceneBuilder::placeObject(Entry& e) {
  static const std::set<std::string> known = {"id", "name", "parent", "active", "position", "euler",
                                              "scale", "mesh", "renderer", "collider",
                                              "components", "bindings"};
  const json& s = *e.spec;
  for (auto it = s.begin(); it != s.end(); ++it) {
    if (!known.contains(it.key())) problem(e, "unknown key \"" + it.key() + "\"");
  }
  // A null parent counts as none. For a cycle the link that would close it is refused: if A names
  // B and B names A, A is placed under B, and B then keeps no parent.
  if (auto p = s.find("parent"); p != s.end() && !p->is_null()) {
    GameObject* parent = p->is_string() ? scene_->findById(p->get<std::string>()) : nullptr;
    if (parent == nullptr) problem(e, "parent: no object with id " + p->dump());
    else if (parent == e.object || parent->isDescendantOf(*e.object)) problem(e, "parent: makes a cycle");
    else e.object->setParent(parent, false);
  }
  Vec3 v;
  if (vec3(e, s, "position", v)) e.object->setLocalPosition(v);
  if (vec3(e, s, "euler", v)) e.object->setLocalEulerAngles(v);
  if (vec3(e, s, "scale", v)) e.object->setLocalScale(v);
  if (auto a = s.find("active"); a != s.end()) {
    if (a->is_boolean()) e.object->setActive(a->get<bool>());
    else problem(e, "\"active\" must be true or false");
  }
  // The mesh is read before the collider, because readCollider() checks that a mesh collider has
  // one.
  if (auto m = s.find("mesh"); m != s.end()) readMesh(e, *m);
  if (auto r = s.find("renderer"); r != s.end()) readRenderer(e, *r);
  if (auto c = s.find("collider"); c != s.end()) readCollider(e, *c);
}

// Expects "gltf" to be a text already, which readMesh() has checked. Null means the problem has
// been reported.
const Mesh* SceneBuilder::gltfMesh(Entry& e, const json& mesh) {
  const std::string path = mesh["gltf"].get<std::string>();
  auto asset = doc_.gltf.find(path);
  if (asset == doc_.gltf.end()) {
    problem(e, "mesh: the glTF file \"" + path + "\" did not load");
    return nullptr;
  }
  int index = -1;
  // When both "node" and "mesh" are given, the node name decides.
  if (auto node = mesh.find("node"); node != mesh.end()) {
    if (!node->is_string()) {
      problem(e, "mesh: \"node\" must be a text");
      return nullptr;
    }
    for (const GltfNode& n : asset->second.nodes) {
      // Nodes with the right name but no mesh are passed over, so a later node of the same name
      // can still match.
      if (n.name == node->get<std::string>() && n.mesh >= 0) {
        index = n.mesh;
        break;
      }
    }
    if (index < 0) {
      problem(e, "mesh: \"" + path + "\" has no node \"" + node->get<std::string>() + "\" with a mesh");
      return nullptr;
    }
  } else if (auto m = mesh.find("mesh"); m != mesh.end() && m->is_number_integer()) {
    index = m->get<int>();
    if (index < 0 || index >= static_cast<int>(asset->second.meshes.size())) {
      problem(e, "mesh: \"" + path + "\" has no mesh " + std::to_string(index));
      return nullptr;
    }
  } else {
    problem(e, "mesh: a glTF mesh needs a \"node\" name or a \"mesh\" index");
    return nullptr;
  }
  auto key = std::make_pair(path, index);
  auto cached = gltfMeshes_.find(key);
  if (cached != gltfMeshes_.end()) return cached->second;
  // Stores a copy in the scene, so the mesh does not depend on the document, which is freed after
  // loading.
  const Mesh& added = scene_->addMesh(asset->second.meshes[static_cast<size_t>(index)]);
  gltfMeshes_[key] = &added;
  return &added;
}

void SceneBuilder::readMesh(Entry& e, const json& mesh) {
  if (!mesh.is_object()) return problem(e, "mesh must be a JSON object");
  if (mesh.contains("gltf")) {
    if (!mesh["gltf"].is_string()) return problem(e, "mesh: \"gltf\" must be a text");
    e.object->setMesh(gltfMesh(e, mesh));
    return;
  }
  auto kind = mesh.find("primitive");
  if (kind == mesh.end() || !kind->is_string())
    return problem(e, "mesh needs \"primitive\" (box, sphere, capsule, plane) or \"gltf\"");
  const std::string k = kind->get<std::string>();
  // These sizes apply when the file gives none.
  float radius = 0.5f, height = 2.0f;
  Vec3 size(1.0f);
  if (mesh.contains("radius") && !readNumbers(json::array({mesh["radius"]}), &radius, 1))
    problem(e, "mesh: \"radius\" must be a number");
  if (mesh.contains("height") && !readNumbers(json::array({mesh["height"]}), &height, 1))
    problem(e, "mesh: \"height\" must be a number");
  if (mesh.contains("size") && !readNumbers(mesh["size"], &size.x, 3))
    problem(e, "mesh: \"size\" must be an array of 3 numbers");
  // Each primitive gets a mesh of its own, even with equal sizes. A plane takes x and z of the
  // size, so [4, 1, 2] makes one of 4 by 2.
  if (k == "box") e.object->setMesh(&scene_->addMesh(makeBox(size)));
  else if (k == "sphere") e.object->setMesh(&scene_->addMesh(makeSphere(radius)));
  else if (k == "capsule") e.object->setMesh(&scene_->addMesh(makeCapsule(radius, height)));
  else if (k == "plane") e.object->setMesh(&scene_->addMesh(makePlane(Vec2(size.x, size.z))));
  else problem(e, "mesh: unknown primitive \"" + k + "\"");
}

void SceneBuilder::readRenderer(Entry& e, const json& r) {
  if (!r.is_object()) return problem(e, "renderer must be a JSON object");
  // Added before the keys are read, so a renderer with an unknown material still exists, just
  // without that material.
  Renderer& renderer = e.object->addRenderer();
  for (auto it = r.begin(); it != r.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "enabled") {
      if (v.is_boolean()) renderer.enabled = v.get<bool>();
      else problem(e, "renderer: \"enabled\" must be true or false");
    } else if (k == "material") {
      Material* m = v.is_string() ? scene_->material(v.get<std::string>()) : nullptr;
      if (m == nullptr) problem(e, "renderer: no material with id " + v.dump());
      else renderer.setSharedMaterial(m);
    } else {
      problem(e, "renderer: unknown key \"" + k + "\"");
    }
  }
}

void SceneBuilder::readCollider(Entry& e, const json& c) {
  if (!c.is_object()) return problem(e, "collider must be a JSON object");
  static const std::map<std::string, ColliderShape> shapes = {{"mesh", ColliderShape::Mesh},
                                                              {"box", ColliderShape::Box},
                                                              {"sphere", ColliderShape::Sphere},
                                                              {"capsule", ColliderShape::Capsule}};
  // Without a "shape" the collider follows the object's mesh. An invalid shape stops before any
  // collider is added, while problems with the other keys leave the collider in place.
  ColliderShape shape = ColliderShape::Mesh;
  if (auto s = c.find("shape"); s != c.end()) {
    auto found = s->is_string() ? shapes.find(s->get<std::string>()) : shapes.end();
    if (found == shapes.end()) return problem(e, "collider: \"shape\" must be mesh, box, sphere or capsule");
    shape = found->second;
  }
  Collider& collider = e.object->addCollider(shape);
  for (auto it = c.begin(); it != c.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    bool ok = true;
    if (k == "shape") continue;
    // A value is stored only if its type fits; "direction" must also be a whole number from 0 to
    // 2, so 3 is reported.
    if (k == "enabled") ok = v.is_boolean() && (collider.enabled = v.get<bool>(), true);
    else if (k == "center") ok = readNumbers(v, &collider.center.x, 3);
    else if (k == "size") ok = readNumbers(v, &collider.size.x, 3);
    else if (k == "radius") ok = readNumbers(json::array({v}), &collider.radius, 1);
    else if (k == "height") ok = readNumbers(json::array({v}), &collider.height, 1);
    else if (k == "direction") ok = v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() <= 2 && (collider.direction = v.get<int>(), true);
    else {
      problem(e, "collider: unknown key \"" + k + "\"");
      continue;
    }
    if (!ok) problem(e, "collider: \"" + k + "\" has the wrong type or range");
  }
  // Only reported; the collider remains on the object.
  if (shape == ColliderShape::Mesh && e.object->mesh() == nullptr)
    problem(e, "collider: a mesh collider needs the object's mesh");
}

// Components are created without their fields, so that a field read later can refer to any
// component in the scene. initialise() is left to the scene's first frame phase, by which time
// fields and bindings are filled in.
void SceneBuilder::createComponents(Entry& e) {
  auto list = e.spec->find("components");
  if (list == e.spec->end()) return;
  if (!list->is_array()) return problem(e, "\"components\" must be an array");
  for (const json& c : *list) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      problem(e, "a component needs a text \"type\"");
      continue;
    }
    const std::string type = c["type"].get<std::string>();
    const ComponentTypeInfo* info = runtime_.types().find(type);
    if (info == nullptr) {
      problem(e, "unknown component type \"" + type + "\"");
      continue;
    }
    for (auto it = c.begin(); it != c.end(); ++it) {
      // An unknown key is reported but does not prevent the component.
      if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
        problem(e, "component " + type + ": unknown key \"" + it.key() + "\"");
    }
    Component& component = e.object->addComponent(*info);
    if (auto en = c.find("enabled"); en != c.end()) {
      if (en->is_boolean()) component.setEnabled(en->get<bool>());
      else problem(e, "component " + type + ": \"enabled\" must be true or false");
    }
    e.components.emplace_back(&component, &c);
  }
}

// The component drives the reading: describe() names its fields one by one and the reader fills
// each from the JSON. Without "fields" the component keeps the defaults of its class.
void SceneBuilder::readFields(Entry& e) {
  for (auto& [component, spec] : e.components) {
    auto fields = spec->find("fields");
    if (fields == spec->end()) continue;
    const std::string type(component->typeName());
    if (!fields->is_object()) {
      problem(e, "component " + type + ": \"fields\" must be a JSON object");
      continue;
    }
    JsonFieldReader reader(*fields, *scene_, [&](const std::string& field, const std::string& text) {
      problem(e, "component " + type + ": field \"" + field + "\": " + text);
    });
    component->describe(reader);
    // Must follow describe(), since only then are the known field names complete.
    reader.reportUnknown();
  }
}

// Checks each binding against the finished scene and the component types, so that wrong names show
// up at loading rather than when the event fires. Most faults drop the whole binding; an unknown
// key or a wrong "passValue" is reported and the binding is kept.
void SceneBuilder::readBindings(Entry& e) {
  auto list = e.spec->find("bindings");
  if (list == e.spec->end()) return;
  if (!list->is_array()) return problem(e, "\"bindings\" must be an array");
  for (size_t i = 0; i < list->size(); ++i) {
    const json& b = (*list)[i];
    const std::string at = fmt::format("binding {}: ", i);
    if (!b.is_object()) {
      problem(e, at + "must be a JSON object");
      continue;
    }
    Binding binding;
    bool ok = true;
    // Reports and clears `ok` without stopping, so all missing texts of a binding are listed
    // together.
    auto text = [&](const char* key, std::string& out) {
      auto it = b.find(key);
      if (it == b.end() || !it->is_string()) {
        problem(e, at + "needs a text \"" + key + "\"");
        ok = false;
      } else {
        out = it->get<std::string>();
      }
    };
    std::string target;
    text("event", binding.event);
    text("target", target);
    text("component", binding.component);
    text("op", binding.op);
    if (!ok) continue;
    binding.target = scene_->findById(target);
    if (binding.target == nullptr) {
      problem(e, at + "no target object with id \"" + target + "\"");
      continue;
    }
    const ComponentTypeInfo* type = runtime_.types().find(binding.component);
    if (type == nullptr) {
      problem(e, at + "unknown component type \"" + binding.component + "\"");
      continue;
    }
    if (binding.target->getComponent(binding.component) == nullptr) {
      problem(e, at + "the target \"" + target + "\" has no " + binding.component);
      continue;
    }
    const Operation* op = type->findOp(binding.op);
    if (op == nullptr) {
      problem(e, at + binding.component + " has no operation \"" + binding.op + "\"");
      continue;
    }
    if (auto pv = b.find("passValue"); pv != b.end()) {
      if (pv->is_boolean()) binding.passValue = pv->get<bool>();
      else problem(e, at + "\"passValue\" must be true or false");
    }
    if (auto args = b.find("args"); args != b.end()) {
      if (!args->is_array()) {
        problem(e, at + "\"args\" must be an array");
        continue;
      }
      // `ok` is still true here and is used again for the arguments. Null becomes an empty Value.
      // Whether a value fits the parameter is decided only at the call, when the operation
      // converts it.
      for (const json& a : *args) {
        if (a.is_boolean()) binding.args.emplace_back(a.get<bool>());
        else if (a.is_number()) binding.args.emplace_back(a.get<double>());
        else if (a.is_string()) binding.args.emplace_back(a.get<std::string>());
        else if (a.is_null()) binding.args.emplace_back();
        else ok = false;
      }
      if (!ok) {
        problem(e, at + "arguments must be texts, numbers, true/false or null");
        continue;
      }
    }
    // The value passed by the event takes one parameter. For an operation with two, args [3] with
    // passValue gives 1 + 1 = 2 and fits, while [3, 4] with passValue gives 3 and is refused.
    const size_t given = binding.args.size() + (binding.passValue ? 1 : 0);
    if (given != op->arity) {
      problem(e, at + fmt::format("{}.{} takes {} argument(s), the binding gives {}", binding.component,
                                  binding.op, op->arity, given));
      continue;
    }
    for (auto it = b.begin(); it != b.end(); ++it) {
      static const std::set<std::string> known = {"event", "target", "component", "op", "args", "passValue"};
      if (!known.contains(it.key())) problem(e, at + "unknown key \"" + it.key() + "\"");
    }
    // Bindings belong to the object that raises the event, not to the target.
    e.object->bindings().push_back(std::move(binding));
  }
}

}  // namespace

// The reading problems are added first, so the list follows the order of the work. A scene can be
// returned together with problems; null comes only from an unreadable document. The document and
// the problem list must outlive the call, as the builder holds references to both.
std::unique_ptr<Scene> buildScene(SceneDocument& document, Runtime& runtime,
                                  std::vector<std::string>& problems) {
  problems.insert(problems.end(), document.problems.begin(), document.problems.end());
  if (!document.readable) return nullptr;
  return SceneBuilder(document, runtime, problems).build();
}

}  // namespace anatome
