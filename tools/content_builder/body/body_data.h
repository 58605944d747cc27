// Reads the body's part tables (data/*.json) into the three body models.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "core/generator.h"

namespace anatome::content {

// Reads a JSON data file; throws std::runtime_error naming the file and the problem.
nlohmann::json readBodyDataFile(const std::filesystem::path& file);

// Adds the groups and parts of one data file:
//   {"groups": [{"name", "parent", "model", "system", "active"}],
//    "parts": [{"name", "model", "group", "system", "material", "budget", "pair",
//               "desc", "shapes", "blend", "cell", "smooth"}]}
// "shapes" and the meshing options are read by parseShapeSpec (body/shapes.h), which also
// describes how the shapes combine. "model" is "shared" (default), "male" or "female". A
// part with "pair": true is given for the body's right side and also built mirrored for the
// left: "{side}" in its name, group and description becomes Right/Left (right/left in the
// description).
void addPartsFromData(BodyModels& body, const std::filesystem::path& file);

Model& modelByKey(BodyModels& body, const std::string& key, const std::string& where);

// Replaces every "{side}" by `side` and every "{sided}" by its lower-case form.
std::string withSide(std::string text, const std::string& side);

}  // namespace anatome::content
