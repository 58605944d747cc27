/*
 * Turns one JSON table into groups and meshed parts in the three body models. Groups are entered
 * first, then each part row is checked and parsed into a waiting list, where a paired row gives
 * two entries. Meshes are built over that list in parallel, and the finished parts are then moved
 * into their models one after another. A bad row throws before any part of the file has been
 * added, though its groups may already be in place.
 */
#include "body/body_data.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "body/shapes.h"
#include "core/parallel.h"

namespace anatome::content {

nlohmann::json readBodyDataFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot open the data file");
  std::stringstream text;
  text << in.rdbuf();
  try {
    return nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(file.string() + ": not valid JSON: " + e.what());
  }
}

Model& modelByKey(BodyModels& body, const std::string& key, const std::string& where) {
  if (key == "shared") return body.shared;
  if (key == "male") return body.male;
  if (key == "female") return body.female;
  throw std::runtime_error(where + ": model must be shared, male or female, not \"" + key + "\"");
}

// With "Left", "{side} rib, {sided} side" becomes "Left rib, left side". An empty side deletes
// both placeholders, which is how unpaired parts use it.
std::string withSide(std::string text, const std::string& side) {
  std::string lower = side;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{side}", side},
                                   {"{sided}", lower}}) {
    // The search resumes after the inserted value, so inserted text is not scanned again.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
      text.replace(at, key.size(), value);
  }
  return text;
}

void addPartsFromData(BodyModels& body, const std::filesystem::path& file) {
  const nlohmann::json data = readBodyDataFile(file);
  const std::string name = file.filename().string();
  for (const auto& g : data.value("groups", nlohmann::json::array())) {
    const std::string where = name + ": group " + g.value("name", "?");
    Model& model = modelByKey(body, g.value("model", "shared"), where);
    Group& group = model.group(g.at("name").get<std::string>(), g.value("parent", ""),
                               g.value("system", ""));
    group.active = g.value("active", true);
  }
  struct Pending {
    Model* model;
    Part part;
    ShapeSpec spec;
  };
  // The list is complete before meshing starts, so no push_back can move an entry while its mesh
  // is being written.
  std::vector<Pending> pending;
  for (const auto& p : data.value("parts", nlohmann::json::array())) {
    const std::string where = name + ": part " + p.value("name", "?");
    if (!p.contains("name") || !p.contains("group") || !p.contains("desc"))
      throw std::runtime_error(where + ": needs \"name\", \"group\" and \"desc\"");
    Model& model = modelByKey(body, p.value("model", "shared"), where);
    const ShapeSpec spec = parseShapeSpec(p, where);
    Part part;
    part.system = p.value("system", "");
    part.material = p.value("material", "organ");
    part.triangleBudget = p.value("budget", size_t{3000});
    part.selectable = p.value("selectable", true);
    const auto add = [&](const std::string& side, ShapeSpec shape) {
      Part sided = part;
      sided.name = withSide(p["name"].get<std::string>(), side);
      sided.group = withSide(p["group"].get<std::string>(), side);
      sided.description = withSide(p["desc"].get<std::string>(), side);
      pending.push_back({&model, sided, std::move(shape)});
    };
    if (p.value("pair", false)) {
      add("Right", spec);
      add("Left", mirrored(spec));
    } else {
      add("", spec);
    }
  }
  // Meshing is the slow step; parts are independent, so build them side by side.
  parallelFor(pending.size(), [&](size_t i) { pending[i].part.mesh = buildShape(pending[i].spec); });
  // Several entries can point at the same model, so its part list is appended to here in sequence,
  // in file order with Right before Left.
  for (auto& item : pending) item.model->parts.push_back(std::move(item.part));
}

}  // namespace anatome::content
