/*
 * Loads JSON data files with errors that carry the file's path, fills placeholders in texts, and
 * flips meshes between the +z and -z facing layouts.
 */
#include "detail/detail_data.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace anatome::content {

nlohmann::json readDataFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(file.string() + ": is not valid JSON: " + e.what());
  }
}

std::string fillIn(std::string text, const std::string& key, const std::string& value) {
  const std::string token = "{" + key + "}";
  // The search resumes after the inserted value, so a value that itself contains the token cannot
  // loop forever.
  for (size_t at = text.find(token); at != std::string::npos;
       at = text.find(token, at + value.size()))
    text.replace(at, token.size(), value);
  return text;
}

// Negates z exactly as the point overload does, so separately converted meshes and points stay
// aligned.
void faceModelSpace(TriMesh& mesh) {
  transformMesh(mesh, glm::mat4(glm::vec4(1, 0, 0, 0), glm::vec4(0, 1, 0, 0),
                                glm::vec4(0, 0, -1, 0), glm::vec4(0, 0, 0, 1)));
}

}  // namespace anatome::content
