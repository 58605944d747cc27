// Scene files: JSON documents that describe objects, meshes, materials, colliders,
// components with their fields and control bindings (docs/scene-format.md).
// Reading (JSON and glTF assets) is thread-safe pure data work; building the scene from a
// document runs on the main thread. Every problem is reported with the file, the object
// and the field; nothing in a bad file crashes the loader.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/gltf_import.h"

namespace anatome {

class Runtime;
class Scene;

struct SceneDocument {
  std::filesystem::path file;
  nlohmann::json json;
  // glTF assets the document names, by their path as written in the file.
  std::map<std::string, GltfAsset> gltf;
  std::vector<std::string> problems;
  bool readable = false;  // false when the file could not be read or parsed at all
};

// Reads `file` and the glTF files it names; `progress` gets values from 0 to 1.
std::unique_ptr<SceneDocument> readSceneDocument(const std::filesystem::path& file,
                                                 const std::function<void(float)>& progress = {});
// Same, from JSON text; asset paths resolve against `folder`.
std::unique_ptr<SceneDocument> readSceneText(const std::string& text,
                                             const std::filesystem::path& pretendFile);

// Builds the scene a document describes; problems are appended to `problems`. Returns
// null only when the document is unreadable.
std::unique_ptr<Scene> buildScene(SceneDocument& document, Runtime& runtime,
                                  std::vector<std::string>& problems);

// Resolves `relative` against `folder`; empty when it is absolute or leaves the folder.
// A path that starts with "content:" resolves inside the content folder instead (the
// generated anatomy content), under the same rule.
std::filesystem::path resolveAssetPath(const std::filesystem::path& folder,
                                       const std::string& relative);

inline constexpr std::string_view kContentPrefix = "content:";

// The folder "content:" paths point into. Default: the ANATOME_CONTENT_DIR environment
// variable when set, else the build's content folder. Safe to call from loader threads.
std::filesystem::path contentDirectory();
void setContentDirectory(const std::filesystem::path& folder);

}  // namespace anatome
