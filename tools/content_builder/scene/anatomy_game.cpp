/*
 * Gathers the selectable parts of the body models and the brain into one ordered list of id and
 * name pairs, then turns that list into a JSON scene fragment and writes it. The flow is one way:
 * anatomySceneParts collects, writeAnatomyGame rejects repeated names, anatomyGameJson builds the
 * text. Names are the lookup key on the way, while the JSON lists carry ids. Problems with the
 * data travel as exceptions up to writeAnatomyGame, which turns them into its error string and a
 * false result.
 */
#include "scene/anatomy_game.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "brain/brain_atlas.h"
#include "core/asset_writer.h"

namespace anatome::content {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFile = "anatomy_game.scene.json";
constexpr const char* kRegionsFile = "brain_regions.json";
// The id prefixes the body and brain-region fragments give their objects.
constexpr const char* kSharedPrefix = "body_";
constexpr const char* kMalePrefix = "male_";
constexpr const char* kFemalePrefix = "female_";
constexpr const char* kRegionPrefix = "brainregions_";

constexpr const char* kFontBold = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
constexpr const char* kFontRegular = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

// The two part groups the visibility commands move with a selected member: each eye with
// its iris, and the airways with the lungs.
const std::vector<std::string> kGroup1 = {"Right Eye", "Right Iris", "Left Eye", "Left Iris"};
// Matched by exact, case-sensitive comparison with the part names, so a renamed part silently
// drops out of its group.
const std::vector<std::string> kGroup2 = {"Trachea", "Right Main Bronchus", "Left Main Bronchus",
                                          "Right Lung", "Left Lung"};

void addModelParts(const Model& model, const std::string& prefix, std::vector<ScenePart>& out) {
  for (const Part& p : model.parts)
    if (p.selectable) out.push_back({objectId(prefix, p.name), p.name});
}

// The brainstem pieces of the region rendering, by name, from the brain data file.
std::vector<std::string> brainstemPieces(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot be opened");
  std::ostringstream text;
  // An empty file leaves an empty string, which the parser rejects, so it ends in the same error
  // as malformed JSON.
  text << in.rdbuf();
  std::vector<std::string> names;
  try {
    const auto doc = nlohmann::json::parse(text.str());
    for (const auto& row : doc.at("brainstem").at("parts"))
      names.push_back(row.at("name").get<std::string>());
  } catch (const nlohmann::json::exception& e) {
    // Parse errors, absent keys and wrongly typed values all arrive here and are rethrown with the
    // file path in front.
    throw std::runtime_error(file.string() + ": brainstem parts: " + e.what());
  }
  return names;
}

// Ids follow the order of `names`, not of `parts`, and a name without a part is skipped: if only
// "Left Iris" is absent from `parts`, kGroup1 gives three ids.
Json idList(const std::vector<std::string>& names, const std::vector<ScenePart>& parts) {
  // Starting from an explicit array makes a group without matches come out as [] and not null.
  Json ids = Json::array();
  for (const std::string& name : names)
    for (const ScenePart& p : parts)
      if (p.name == name) {
        ids.push_back(p.id);
        break;
      }
  return ids;
}

}  // namespace

std::vector<ScenePart> anatomySceneParts(const BodyModels& body, const BuildContext& context) {
  std::vector<ScenePart> parts;
  addModelParts(body.shared, kSharedPrefix, parts);
  addModelParts(body.male, kMalePrefix, parts);
  addModelParts(body.female, kFemalePrefix, parts);

  // Both files must exist, though only the labels are read below. The early return also leaves out
  // the brainstem pieces, and the region table is then never opened.
  if (!std::filesystem::exists(kAalVolume) || !std::filesystem::exists(kAalLabels)) {
    std::fprintf(stderr,
                 "content builder: warning: %s not found; the selection list leaves "
                 "the brain regions out\n",
                 kAalLabels.string().c_str());
    return parts;
  }
  const auto table = context.dataDir / kRegionsFile;
  for (const BrainRegion& r : nameRegions(readRegionKinds(table), readAalLabels(kAalLabels)))
    parts.push_back({objectId(kRegionPrefix, r.name), r.name});
  for (const std::string& name : brainstemPieces(table))
    parts.push_back({objectId(kRegionPrefix, name), name});
  return parts;
}

std::string anatomyGameJson(const std::vector<ScenePart>& parts) {
  Json brain = Json::array();
  for (const ScenePart& p : parts) brain.push_back(p.id);

  // Each entry is a pair starting with a string, which is what makes the library build an object;
  // one entry of another shape would turn the whole value into an array. The four numbers of
  // colordesele become an array for that reason.
  Json kmain{{"parntname", "parentname"},
             {"dr_Content", "content"},
             {"Select_material", "body_select"},
             {"hide_material", "body_hidden"},
             {"camera", "maincam"},
             {"Brain", brain},
             {"imfotextpanel", "content"},
             {"Objtital", "objectname"},
             {"fadeimg", "xray"},
             {"canvasG", "canvas"},
             {"hideimg", "hidecmd"},
             {"fadeotheropimg", "xrayothers"},
             {"hideotheropimg", "hideothers"},
             {"isotext", "isolate"},
             {"colordesele", {1, 1, 1, 1}},
             {"fontsele", kFontBold},
             {"fontdesele", kFontRegular},
             {"Group1", idList(kGroup1, parts)},
             {"Group2", idList(kGroup2, parts)},
             {"myScrollRect", "infoscroll"}};

  Json game{{"id", "game"},
            {"name", "Game"},
            {"components", Json::array({Json{{"type", "kmain"}, {"fields", kmain}},
                                        // Kept for the single-selection scheme; disabled because
                                        // its Escape handler would quit past the exit panel.
                                        Json{{"type", "mainscript"}, {"enabled", false}}})}};
  Json doc{{"objects", Json::array({game})}};
  return doc.dump(2) + "\n";
}

bool writeAnatomyGame(const BodyModels& body, const BuildContext& context, std::string& error) {
  std::vector<ScenePart> parts;
  try {
    parts = anatomySceneParts(body, context);
  } catch (const std::exception& e) {
    error = std::string("anatomy game: ") + e.what();
    return false;
  }
  // Uniqueness is checked across all models together. A selectable name shared by the male and
  // female models fails here even though the prefixes keep the ids apart, because idList would
  // find only the first. Nothing has been written at this point.
  std::set<std::string> names;
  for (const ScenePart& p : parts)
    if (!names.insert(p.name).second) {
      error = "anatomy game: the part name \"" + p.name + "\" is used twice";
      return false;
    }
  return writeFileIfChanged(context.outDir / kFile, anatomyGameJson(parts), error);
}

}  // namespace anatome::content
