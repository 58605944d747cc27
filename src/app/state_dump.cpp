/*
 * Builds one JSON tree from the live runtime and writes it to a file. Component fields come from
 * each component's own `describe`, so a field shows up here only if that method lists it.
 */
#include "app/state_dump.h"

#include <fstream>
#include <system_error>

#include "platform/field_json.h"
#include "platform/runtime.h"

namespace anatome {

using nlohmann::json;

namespace {

// A missing renderer, collider or material is written as null, so the keys are present for every
// object and dumps can be compared key by key.
json dumpObject(GameObject& o) {
  json j;
  j["id"] = o.id();
  j["name"] = o.name();
  j["path"] = o.path();
  j["activeSelf"] = o.activeSelf();
  j["activeInHierarchy"] = o.activeInHierarchy();
  j["position"] = toJson(o.position());
  j["euler"] = toJson(o.eulerAngles());
  if (const Renderer* r = o.renderer()) {
    const Material* m = r->material();
    j["renderer"] = {{"enabled", r->enabled},
                     {"material", m ? json(m->name) : json(nullptr)},
                     {"instance", r->hasInstance()}};
  } else {
    j["renderer"] = nullptr;
  }
  j["collider"] = o.collider() ? json{{"enabled", o.collider()->enabled}} : json(nullptr);
  json components = json::array();
  for (const auto& c : o.components()) {
    // A new writer for each component keeps the fields of one from mixing with those of the next.
    JsonFieldWriter writer;
    c->describe(writer);
    components.push_back(
        {{"type", std::string(c->typeName())}, {"enabled", c->enabled()}, {"fields", writer.result}});
  }
  j["components"] = std::move(components);
  return j;
}

}  // namespace

json dumpState(Runtime& runtime) {
  json j;
  j["frame"] = runtime.time().frameCount;
  j["time"] = runtime.time().time;
  json objects = json::array();
  // Without a scene the object list is empty, but the time and log are still dumped.
  if (Scene* scene = runtime.scene()) {
    for (GameObject* o : scene->objects()) objects.push_back(dumpObject(*o));
  }
  j["objects"] = std::move(objects);
  j["log"] = runtime.log().lines();
  return j;
}

bool writeDump(Runtime& runtime, const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << dumpState(runtime).dump(2) << '\n';
  // Flushing first makes a failed write of buffered data, such as on a full disk, show in the
  // stream state tested next.
  out.flush();
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace anatome
