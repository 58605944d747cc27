/*
 * Serialises a finished model as scene JSON: materials first, then the root, the groups and the
 * parts. Objects refer to each other by ids derived from their names, and the group id table is
 * filled before any object is written, so a group may name a parent listed after it. The root
 * carries the scale from metres to scene units, so part positions beneath it stay in metres, while
 * camera values and scenePosition results are multiplied here.
 */
#include "core/scene_fragment.h"

#include <cctype>
#include <map>

#include <nlohmann/json.hpp>

namespace anatome::content {
namespace {

using Json = nlohmann::ordered_json;

// Braced numbers become a JSON array, whereas braced pairs that each start with a string become an
// object; the larger literals below rely on this.
Json color(glm::vec4 c) { return {c.r, c.g, c.b, c.a}; }
Json vec3(glm::vec3 v) { return {v.x, v.y, v.z}; }

// Rounds to a step (0.1 mm in model space, 0.01 degree) so fragments stay readable and
// stable.
float tidy(float v, float step) { return std::round(v / step) * step; }

}  // namespace

// Distance and pan are scaled before rounding, so their step is in scene units; the rotation is in
// degrees and takes no scale.
Json presetFields(const ViewPreset& view) {
  const float k = kSceneUnitsPerMetre;
  return {{"CamRotation", vec3(glm::vec3(tidy(view.rotation.x, 0.01f), tidy(view.rotation.y, 0.01f),
                                         tidy(view.rotation.z, 0.01f)))},
          {"CamDistance", tidy(view.distance * k, 1e-3f)},
          {"CamPanValues", {tidy(view.pan.x * k, 1e-3f), tidy(view.pan.y * k, 1e-3f)}}};
}

// The result already includes the unit factor, so it does not suit an object placed under the
// scaled root.
Json scenePosition(const glm::vec3& metres) {
  const glm::vec3 p = metres * kSceneUnitsPerMetre;
  return {tidy(p.x, 1e-3f), tidy(p.y, 1e-3f), tidy(p.z, 1e-3f)};
}

// Prefix "m_" and name "Left Rib-2" give "m_left_rib_2". Names that differ only in case or
// punctuation share an id, so they must differ in more than that. The unsigned char matters
// because std::isalnum is undefined for negative values.
std::string objectId(const std::string& prefix, const std::string& name) {
  std::string id = prefix;
  for (unsigned char c : name) id += std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '_';
  return id;
}

std::string sceneFragmentJson(const Model& model, const FragmentOptions& options) {
  const std::string& prefix = options.idPrefix;
  Json materials = Json::array();
  for (const MaterialDef& m : model.materials) {
    // Material ids use the key unchanged, without objectId. Parts build the same string further
    // down, so the two must change together.
    Json own{{"id", prefix + m.key}, {"name", m.name}, {"color", color(m.color)}};
    if (m.opacity < 1.0f) own["opacity"] = m.opacity;
    if (!m.shader.empty()) own["shader"] = m.shader;
    materials.push_back(own);
    if (!m.withXray) continue;
    // The X-ray alpha moves into the opacity field and the colour's own alpha becomes 1, so the
    // default 0.3 is not applied twice.
    materials.push_back({{"id", prefix + m.key + "_xray"},
                         {"name", m.name + " X-ray"},
                         {"color", color(glm::vec4(glm::vec3(m.xrayColor), 1.0f))},
                         {"opacity", m.xrayColor.a},
                         {"shader", "xray"}});
  }

  const std::string rootId = objectId(prefix, "root");
  std::map<std::string, std::string> groupIds;
  // The extra "g_" keeps a group's id apart from that of a part with the same name.
  for (const Group& g : model.groups) groupIds[g.name] = objectId(prefix + "g_", g.name);

  Json objects = Json::array();
  const float k = kSceneUnitsPerMetre;
  Json root{{"id", rootId}, {"name", model.rootName}, {"scale", {k, k, k}}};
  if (!options.parentId.empty()) root["parent"] = options.parentId;
  if (!options.active) root["active"] = false;
  objects.push_back(root);

  for (const Group& g : model.groups) {
    Json children = Json::array();
    // Children follow the order of `model.parts`. Decorative parts are left out of the list,
    // though they still get this group as their parent.
    for (const Part& p : model.parts)
      if (p.group == g.name && p.selectable) children.push_back(objectId(prefix, p.name));
    // A non-empty parent must be the name of a group in the model, since its id is looked up here.
    Json group{{"id", groupIds[g.name]},
               {"name", g.name},
               {"parent", g.parent.empty() ? rootId : groupIds[g.parent]}};
    group["components"] = Json::array({Json{{"type", "childActive"},
                                            {"fields", {{"Childgameobject", children}}}}});
    objects.push_back(group);
  }

  std::map<std::string, bool> groupActive;
  for (const Group& g : model.groups) groupActive[g.name] = g.active;
  for (const Part& p : model.parts) {
    const std::string id = objectId(prefix, p.name);
    const auto groupId = groupIds.find(p.group);
    // A part whose group is not in the model hangs directly under the root.
    const std::string parent = groupId != groupIds.end() ? groupId->second : rootId;
    Json object{{"id", id},
                {"name", p.name},
                {"parent", parent},
                {"position", vec3(glm::vec3(tidy(p.origin.x, 1e-4f), tidy(p.origin.y, 1e-4f),
                                            tidy(p.origin.z, 1e-4f)))},
                {"mesh", {{"gltf", options.gltf}, {"node", p.name}}},
                {"renderer", {{"material", prefix + p.material}}}};
    const auto a = groupActive.find(p.group);
    // The flag goes on each part, decorative ones included, and not on the group object. Parts
    // without a known group start active.
    const bool startsHidden = a != groupActive.end() && !a->second;
    if (startsHidden) object["active"] = false;
    if (p.selectable) {
      object["collider"] = {{"shape", "mesh"}};
      // The X-ray id is listed for every selectable part, so its material needs `withXray` set for
      // that id to exist.
      Json record{{"parentobject", parent},
                  {"objectinfo", Json::array({p.description})},
                  {"materials", Json::array({prefix + p.material, prefix + p.material + "_xray"})}};
      // A part that starts inactive is recorded as hidden, so that the layer check sees its
      // layer incomplete and the first press of the layer button shows it. The record keeps
      // these values until the part is first activated, when it initialises to normal.
      if (startsHidden) {
        record["knmaterial"] = 3;
        record["ACTIVE"] = false;
      }
      // Empty options leave their field out of the record instead of writing an empty string.
      if (!options.parentLabelId.empty()) record["parntname"] = options.parentLabelId;
      if (!options.gameId.empty()) record["dr_game"] = options.gameId;
      if (!options.cameraSystemId.empty()) record["dr_CameraSystem"] = options.cameraSystemId;
      if (!options.contentId.empty()) record["dr_Content"] = options.contentId;
      object["components"] = Json::array({Json{{"type", "knowobjects"}, {"fields", record}},
                                          Json{{"type", "SmoothOrbitViewchanger"},
                                               {"fields", presetFields(p.view)}}});
    }
    objects.push_back(object);
  }

  Json doc{{"name", model.name}, {"format", 1}, {"materials", materials}, {"objects", objects}};
  // The ordered JSON type keeps insertion order, so the same model and options give the same text.
  return doc.dump(1, ' ') + "\n";
}

}  // namespace anatome::content
