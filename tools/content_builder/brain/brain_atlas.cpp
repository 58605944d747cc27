/*
 * Reads the atlas's label list and the table of region kinds, then joins the two into named
 * regions. nameRegions does the join, calling nameRegion for each label, which splits off the side
 * suffix and looks up the rest among the kinds; the result keeps the order of the labels. No state
 * is kept between calls, and data that breaks a rule checked here ends in an AtlasError rather
 * than a partial result.
 */
#include "brain/brain_atlas.h"

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace anatome::content {
namespace {

[[noreturn]] void fail(const std::string& name, const std::string& problem) {
  throw AtlasError(name + ": " + problem);
}

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) fail(file.string(), "cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty, because an empty pattern matches everywhere.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Any side but 'L' counts as right and any unlisted division as cerebrum, so nameRegion checks the
// pairing of side and division before it calls this.
std::string groupFor(const std::string& division, char side) {
  if (division == "vermis") return kVermisGroup;
  if (division == "cerebellum") return side == 'L' ? kLeftCerebellumGroup : kRightCerebellumGroup;
  return side == 'L' ? kLeftBrainGroup : kRightBrainGroup;
}

}  // namespace

std::vector<AalLabel> parseAalLabels(const std::string& text, const std::string& name) {
  std::vector<AalLabel> labels;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // std::getline leaves the carriage return of a CRLF line ending in place, and a blank line
    // holding only that would be taken for a malformed one.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::istringstream fields(line);
    AalLabel label;
    std::string rest;
    // The last read has to fail: "1 Precentral_L 10" passes, while a fourth field makes the line
    // an error.
    if (!(fields >> label.index >> label.name >> label.code) || (fields >> rest))
      fail(name, "line " + std::to_string(number) + ": expected \"index name code\", got \"" +
                     line + "\"");
    // Index 0 is refused because the mesher ignores voxel values below 1. The upper limit also
    // bounds the box list, which is sized by the highest index.
    if (label.index < 1 || label.index > 65535)
      fail(name, "line " + std::to_string(number) + ": label index " +
                     std::to_string(label.index) + " is out of range");
    labels.push_back(label);
  }
  if (labels.empty()) fail(name, "holds no labels");
  return labels;
}

std::vector<AalLabel> readAalLabels(const std::filesystem::path& file) {
  return parseAalLabels(readText(file), file.string());
}

std::vector<RegionKind> readRegionKinds(const std::filesystem::path& file) {
  const std::string name = file.string();
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(readText(file));
  } catch (const nlohmann::json::exception& e) {
    fail(name, std::string("is not valid JSON: ") + e.what());
  }
  if (!doc.is_object() || !doc.contains("regions") || !doc["regions"].is_array())
    fail(name, "expected an object with a \"regions\" array");
  std::vector<RegionKind> kinds;
  std::set<std::string> seen;
  for (size_t i = 0; i < doc["regions"].size(); ++i) {
    const auto& row = doc["regions"][i];
    const std::string where = "region " + std::to_string(i);
    try {
      RegionKind kind;
      kind.aal = row.at("aal").get<std::string>();
      kind.name = row.at("name").get<std::string>();
      kind.division = row.at("division").get<std::string>();
      kind.description = row.at("description").get<std::string>();
      const auto& c = row.at("color");
      if (!c.is_array() || c.size() != 3) fail(name, where + ": \"color\" needs three numbers");
      kind.color = glm::vec3(c[0].get<float>(), c[1].get<float>(), c[2].get<float>());
      if (kind.division != "cerebrum" && kind.division != "cerebellum" &&
          kind.division != "vermis")
        fail(name, where + " (" + kind.aal + "): unknown division \"" + kind.division + "\"");
      // nameRegion capitalises the first character of a midline name, so the name must have one.
      if (kind.name.empty() || kind.description.empty())
        fail(name, where + " (" + kind.aal + "): empty name or description");
      // nameRegion stops at the first matching row, so a second one would never be used.
      if (!seen.insert(kind.aal).second)
        fail(name, where + ": label \"" + kind.aal + "\" is listed twice");
      kinds.push_back(std::move(kind));
    } catch (const nlohmann::json::exception& e) {
      fail(name, where + ": " + e.what());
    }
  }
  return kinds;
}

BrainRegion nameRegion(const std::vector<RegionKind>& kinds, const AalLabel& label) {
  std::string base = label.name;
  char side = 0;
  // "Precentral_L" becomes "Precentral" with side 'L'. A name such as "Vermis_3" ends in neither
  // letter and stays whole, with side 0.
  if (base.size() > 2 && base[base.size() - 2] == '_' &&
      (base.back() == 'L' || base.back() == 'R')) {
    side = base.back();
    base.resize(base.size() - 2);
  }
  for (const RegionKind& kind : kinds) {
    if (kind.aal != base) continue;
    // A midline kind never takes a side; a paired kind always needs one.
    if ((kind.division == "vermis") != (side == 0)) break;
    BrainRegion region;
    region.index = label.index;
    region.aalName = label.name;
    region.division = kind.division;
    region.side = side;
    region.color = kind.color;
    region.group = groupFor(kind.division, side);
    if (side) {
      region.name = std::string(side == 'L' ? "Left " : "Right ") + kind.name;
      region.description = replaceAll(kind.description, "{side}", side == 'L' ? "left" : "right");
    } else {
      region.name = kind.name;
      region.name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(region.name[0])));
      region.description = kind.description;
    }
    return region;
  }
  // Also reached when a kind matches but its division and the label's side disagree;
  // readRegionKinds refuses repeated kinds, so no later one could fit.
  throw AtlasError("no plain-English name for atlas label \"" + label.name + "\"");
}

std::vector<BrainRegion> nameRegions(const std::vector<RegionKind>& kinds,
                                     const std::vector<AalLabel>& labels) {
  std::vector<BrainRegion> regions;
  std::set<int> indices;
  std::set<std::string> names;
  for (const AalLabel& label : labels) {
    if (!indices.insert(label.index).second)
      throw AtlasError("atlas label index " + std::to_string(label.index) + " is listed twice");
    BrainRegion region = nameRegion(kinds, label);
    // Distinct labels can still collide here, as the table refuses a repeated "aal" but not a
    // repeated "name".
    if (!names.insert(region.name).second)
      throw AtlasError("two atlas labels are both named \"" + region.name + "\"");
    regions.push_back(std::move(region));
  }
  return regions;
}

}  // namespace anatome::content
