// Small helpers shared by the detail-model generators: reading their data files with
// errors that name the file, and text templates.
#pragma once

#include <filesystem>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "core/mesh.h"

namespace anatome::content {

// Parses a JSON data file; throws std::runtime_error naming the file and the problem.
nlohmann::json readDataFile(const std::filesystem::path& file);

// `text` with every "{key}" replaced by `value`.
std::string fillIn(std::string text, const std::string& key, const std::string& value);

// The detail models are laid out facing +z (anterior), like the body's data; model space
// has the body facing -z (towards the default camera). These turn one into the other.
void faceModelSpace(TriMesh& mesh);
inline glm::vec3 faceModelSpace(glm::vec3 p) { return {p.x, p.y, -p.z}; }

}  // namespace anatome::content
