/*
 * Prepares the three body models, shared, male and female, and later writes them out as scene
 * fragments. makeBodyModels returns them with names and materials, and writeBodyModels takes them
 * once their groups and parts are filled in. Before anything is written, the names are checked
 * across all three models together, since a name used in two of them would make a look-up
 * ambiguous.
 */
#include "body/body.h"

#include <map>

#include "body/body_data.h"

namespace anatome::content {
namespace {

// Own colours chosen to read well under the renderer's key and fill lights; X-ray colours
// are pale tints of the same family.
const MaterialDef kMaterials[] = {
    {"bone", "Bone", {0.92f, 0.87f, 0.76f, 1.0f}, {0.62f, 0.8f, 1.0f, 0.28f}},
    {"cartilage", "Cartilage", {0.78f, 0.86f, 0.9f, 1.0f}, {0.62f, 0.8f, 1.0f, 0.25f}},
    {"muscle", "Muscle", {0.72f, 0.2f, 0.17f, 1.0f}, {1.0f, 0.6f, 0.58f, 0.28f}},
    {"heart", "Heart", {0.66f, 0.1f, 0.12f, 1.0f}, {1.0f, 0.5f, 0.5f, 0.3f}},
    {"artery", "Artery", {0.8f, 0.1f, 0.1f, 1.0f}, {1.0f, 0.5f, 0.5f, 0.3f}},
    {"vein", "Vein", {0.22f, 0.32f, 0.78f, 1.0f}, {0.55f, 0.65f, 1.0f, 0.3f}},
    {"nerve", "Nerve", {0.96f, 0.84f, 0.34f, 1.0f}, {1.0f, 0.92f, 0.55f, 0.3f}},
    {"lung", "Lung", {0.9f, 0.56f, 0.56f, 1.0f}, {1.0f, 0.72f, 0.72f, 0.25f}},
    {"airway", "Airway", {0.86f, 0.78f, 0.7f, 1.0f}, {0.9f, 0.85f, 0.8f, 0.3f}},
    {"liver", "Liver", {0.52f, 0.17f, 0.13f, 1.0f}, {0.9f, 0.55f, 0.45f, 0.3f}},
    {"gut", "Digestive tract", {0.9f, 0.62f, 0.56f, 1.0f}, {1.0f, 0.78f, 0.7f, 0.28f}},
    {"gland", "Gland", {0.92f, 0.76f, 0.48f, 1.0f}, {1.0f, 0.88f, 0.65f, 0.3f}},
    {"spleen", "Spleen", {0.52f, 0.16f, 0.28f, 1.0f}, {0.9f, 0.55f, 0.7f, 0.3f}},
    {"gallbladder", "Gallbladder", {0.3f, 0.52f, 0.22f, 1.0f}, {0.6f, 0.85f, 0.55f, 0.3f}},
    {"kidney", "Kidney", {0.6f, 0.2f, 0.16f, 1.0f}, {0.95f, 0.6f, 0.5f, 0.3f}},
    {"bladder", "Bladder", {0.88f, 0.7f, 0.46f, 1.0f}, {1.0f, 0.85f, 0.6f, 0.3f}},
    {"reproductive", "Reproductive organ", {0.86f, 0.52f, 0.58f, 1.0f}, {1.0f, 0.72f, 0.78f, 0.3f}},
    {"breast", "Breast tissue", {0.96f, 0.8f, 0.62f, 1.0f}, {1.0f, 0.88f, 0.75f, 0.28f}},
    {"eye", "Eye", {0.95f, 0.95f, 0.93f, 1.0f}, {0.8f, 0.9f, 1.0f, 0.3f}},
    {"iris", "Iris", {0.35f, 0.22f, 0.12f, 1.0f}, {0.7f, 0.6f, 0.5f, 0.3f}},
    {"skin", "Skin", {0.95f, 0.76f, 0.64f, 1.0f}, {1.0f, 0.85f, 0.75f, 0.15f}, 0.35f},
    {"brain", "Brain", {0.9f, 0.7f, 0.68f, 1.0f}, {1.0f, 0.8f, 0.8f, 0.3f}},
};

// Each model gets the full set, so a part can use any of these materials whichever model it
// belongs to.
void addMaterials(Model& model) {
  for (const auto& m : kMaterials) model.addMaterial(m);
}

}  // namespace

// The models come back without groups or parts; the caller has them added before writing.
BodyModels makeBodyModels() {
  BodyModels body;
  body.shared.name = "body_shared";
  body.shared.rootName = "Body";
  body.male.name = "body_male";
  body.male.rootName = "Male";
  body.female.name = "body_female";
  body.female.rootName = "FeMale";
  for (Model* m : {&body.shared, &body.male, &body.female}) addMaterials(*m);
  // The selection highlight and the hide material live with the shared model.
  MaterialDef select{"select", "Selected", {1.0f, 0.85f, 0.1f, 1.0f}};
  // Neither special material takes part in the X-ray look, so the flag is cleared on both.
  select.withXray = false;
  MaterialDef hidden{"hidden", "Hidden", {0.0f, 0.0f, 0.0f, 0.0f}};
  hidden.withXray = false;
  // Set in addition to the zero alpha of the colour, so the material is fully transparent by
  // either value.
  hidden.opacity = 0.0f;
  hidden.shader = "unlit";
  body.shared.addMaterial(select);
  body.shared.addMaterial(hidden);
  return body;
}

namespace {

// Parts and groups are found by name: refuse a body in which two share one.
bool namesAreUnique(const BodyModels& body, std::string& error) {
  // One map serves all three models, so a part in the male model also clashes with a group in the
  // shared one.
  std::map<std::string, std::string> seen;  // name -> what carries it
  for (const Model* model : {&body.shared, &body.male, &body.female}) {
    const auto claim = [&](const std::string& name, const std::string& what) {
      // emplace keeps the first entry when the name is taken, so `it->second` still tells who had
      // it first and the message can name both. With \"Heart\" as a group in body_shared and a
      // part in body_male, it reports the group first.
      const auto [it, fresh] = seen.emplace(name, what + " in " + model->name);
      if (!fresh) error = "the name \"" + name + "\" is used by " + it->second + " and by " + what +
                          " in " + model->name;
      return fresh;
    };
    for (const Group& g : model->groups)
      if (!claim(g.name, "a group")) return false;
    // Parts that cannot be selected are left out and may share names with others.
    for (const Part& p : model->parts)
      if (p.selectable && !claim(p.name, "a part")) return false;
  }
  return true;
}

}  // namespace

// `error` is set only on failure. The models are written in order and the first failure stops the
// rest, but files written before it stay.
bool writeBodyModels(BodyModels& body, const BuildContext& context, std::string& error) {
  if (!namesAreUnique(body, error)) return false;
  // The ids are those of scene objects the fragments connect to and are the same for all three.
  // The prefix differs per model, which keeps the ids of their own objects apart.
  const auto options = [](const std::string& prefix, bool active) {
    FragmentOptions o;
    o.idPrefix = prefix;
    o.gameId = "game";
    o.cameraSystemId = "camsys";
    o.contentId = "content";
    o.parentLabelId = "parentname";
    o.active = active;
    return o;
  };
  // The male model shows at scene start; the "MF" switch activates the female one.
  return context.writeModel(body.shared, "body_shared", options("body_", true), error) &&
         context.writeModel(body.male, "body_male", options("male_", true), error) &&
         context.writeModel(body.female, "body_female", options("female_", false), error);
}

}  // namespace anatome::content
