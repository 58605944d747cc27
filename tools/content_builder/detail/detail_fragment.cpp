/*
 * Turns a finished model into the scene fragment of a detail model by generating the ordinary
 * fragment, parsing it back and editing its objects. Objects are matched to parts by rebuilding
 * their ids with objectId, so prefix and part names must be the same on both sides. The root gets
 * the manager and a whole-model view, selectable parts get tap components, and then the root is
 * moved to the model's centre. writeDetailModel finishes the model before any of this and writes
 * the results to disk.
 */
#include "detail/detail_fragment.h"

#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "core/asset_writer.h"

namespace anatome::content {
namespace {

using Json = nlohmann::ordered_json;

// Rounds to the nearest multiple of step, keeping float noise out of the file: 0.123456 with step
// 1e-4 gives about 0.1235.
float tidy(float v, float step) { return std::round(v / step) * step; }

}  // namespace

namespace {

// Part meshes are relative to their origin, so it is added back before merging. Unselectable parts
// such as gums count too. The first non-empty mesh seeds the box, which keeps the default Bounds
// value from stretching it.
Bounds modelBounds(const Model& model) {
  Bounds all;
  bool first = true;
  for (const Part& p : model.parts) {
    if (p.mesh.empty()) continue;
    Bounds b = meshBounds(p.mesh);
    b.min += p.origin;
    b.max += p.origin;
    if (first) {
      all = b;
      first = false;
    } else {
      all.min = glm::min(all.min, b.min);
      all.max = glm::max(all.max, b.max);
    }
  }
  return all;
}

// The camera glides its centre to the root's position, so the root stands at the centre
// of its pieces and the topmost positioned objects below it are written relative to it.
void centreRoot(Json& objects, const std::string& rootId, const glm::vec3& centre) {
  // Holds pointers into the array, so no object may be added or removed while this map is in use.
  std::map<std::string, Json*> byId;
  for (Json& o : objects) byId[o["id"].get<std::string>()] = &o;
  const auto nearestPositioned = [&](const Json& o) -> std::string {
    const Json* at = &o;
    while (at->contains("parent")) {
      const std::string id = (*at)["parent"].get<std::string>();
      if (id == rootId) return id;
      const auto up = byId.find(id);
      if (up == byId.end()) return "";
      // A positioned ancestor already carries the shift, so anything below it must keep its own
      // offset or it would move twice.
      if (up->second->contains("position")) return id;
      at = up->second;
    }
    return "";
  };
  for (Json& o : objects) {
    if (o["id"] == rootId) {
      o["position"] = scenePosition(centre);
      continue;
    }
    if (!o.contains("position") || nearestPositioned(o) != rootId) continue;
    Json& p = o["position"];
    // Subtracts the centre in model metres, since the root's scale applies to its children; only
    // the root's own position is written in scene units.
    for (int i = 0; i < 3; ++i) p[i] = tidy(p[i].get<float>() - centre[i], 1e-4f);
  }
}

}  // namespace

MaterialDef plainMaterial(const std::string& key, const std::string& name, glm::vec4 color) {
  MaterialDef m;
  m.key = key;
  m.name = name;
  m.color = color;
  m.withXray = false;
  return m;
}

ViewPreset frameModel(const Model& model, float yawDegrees) {
  return frameBounds(modelBounds(model), yawDegrees);
}

namespace {

// The whole-model view with the bottom `clearBelow` of the screen left free: the
// orthographic half height grows so the model fits the rest, and the view pans down so
// the model's centre is that rest's centre.
ViewPreset frameAbovePanels(const Model& model, float clearBelow) {
  ViewPreset view = frameModel(model);
  if (clearBelow <= 0.0f) return view;
  const float fitted = view.distance;
  // With clearBelow 0.25 and a fitted half height of 3, the new half height is 4 and the pan is
  // -1. The screen then spans -5 to 3 around the model's centre, leaving the lowest 2 of its 8
  // units free and the model in -3 to 3.
  view.distance = fitted / (1.0f - clearBelow);
  view.pan.y = -view.distance * clearBelow;
  return view;
}

}  // namespace

std::string detailFragmentJson(const Model& model, const DetailSpec& spec) {
  FragmentOptions options;
  options.gltf = "content:" + spec.file + ".glb";
  options.idPrefix = spec.idPrefix;
  options.active = spec.active;
  Json doc = Json::parse(sceneFragmentJson(model, options));

  const std::string rootId = objectId(spec.idPrefix, "root");
  std::map<std::string, const Part*> byId;
  Json pieces = Json::array();
  for (const Part& p : model.parts) {
    // Unselectable parts stay out of both the manager's list and the lookup, so the loop below
    // leaves their objects as generated.
    if (!p.selectable) continue;
    byId[objectId(spec.idPrefix, p.name)] = &p;
    pieces.push_back(objectId(spec.idPrefix, p.name));
  }

  for (Json& object : doc["objects"]) {
    const std::string id = object["id"].get<std::string>();
    if (id == rootId) {
      Json manager{{"objeselected", "xyz"},
                   {"mainvarti", pieces},
                   {spec.baseMaterialField, spec.idPrefix + spec.baseMaterial}};
      if (spec.cavityFields) manager["selectedobj"] = false;
      // Assigning a new array replaces whatever components the generated fragment gave this
      // object.
      object["components"] = Json::array(
          {Json{{"type", spec.managerType}, {"fields", manager}},
           Json{{"type", "SmoothOrbitViewchanger"},
                {"fields", presetFields(frameAbovePanels(model, spec.clearBelow))}}});
      continue;
    }
    const auto piece = byId.find(id);
    if (piece == byId.end()) continue;
    const Part& part = *piece->second;
    Json fields{{"Info", part.description}, {"select_m", spec.idPrefix + spec.selectMaterial}};
    if (spec.pieceReferences) {
      fields["Vertibrak"] = rootId;
      fields["dr_CameraSystem"] = kCameraSystemId;
    }
    if (spec.cavityFields) {
      fields["pan"] = part.group;
      fields["pa"] = kParentLabelId;
      fields["canvasG"] = kCanvasId;
    }
    object["components"] = Json::array(
        {Json{{"type", spec.pieceType}, {"fields", fields}},
         Json{{"type", "SmoothOrbitViewchanger"}, {"fields", presetFields(part.view)}}});
  }
  // Uses the same bounds as the whole-model view, so the camera's centre and its framing agree.
  // Runs before the extra views are appended, as they stand outside the root and keep their own
  // positions.
  centreRoot(doc["objects"], rootId, modelBounds(model).center());
  for (const DetailSpec::View& view : spec.extraViews) {
    const glm::vec3 at = modelToScene(view.position);
    doc["objects"].push_back(
        {{"id", objectId(spec.idPrefix + "view_", view.name)},
         {"name", view.name},
         {"position", scenePosition(at)},
         {"components", Json::array({Json{{"type", "SmoothOrbitViewchanger"},
                                          {"fields", presetFields(view.preset)}}})}});
  }
  return doc.dump(1, ' ') + "\n";
}

bool writeDetailModel(Model& model, const DetailSpec& spec, const BuildContext& context,
                      std::string& error) {
  // Must come first, because both the assets and the fragment are made from the finished parts.
  finishModel(model);
  // If writing the assets fails, the fragment is not written and error is left as that call set
  // it.
  return writeModelAssets(model, context.outDir, spec.file, error) &&
         writeFileIfChanged(context.outDir / (spec.file + ".scene.json"),
                            detailFragmentJson(model, spec), error);
}

}  // namespace anatome::content
