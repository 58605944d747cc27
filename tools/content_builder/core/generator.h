// The builder's two kinds of generators, listed in main.cpp:
//  - a body contributor adds its parts and groups to the body: the shared model (parts
//    both sexes have: skeleton, organs, vessels, nerves, brain, eyes, the main muscles)
//    and the male- and female-only models (switched by the scene's "MF" object);
//  - a standalone generator writes its own files (glb + scene fragment) into outDir.
// Generators may run on several threads at once: they share nothing but the context.
#pragma once

#include <filesystem>
#include <string>

#include "core/content_model.h"
#include "core/scene_fragment.h"

namespace anatome::content {

struct BuildContext {
  std::filesystem::path outDir;   // where glb files and fragments go
  std::filesystem::path dataDir;  // tools/content_builder/data

  // Finishes `model` (finishModel), writes outDir/<file>.glb, outDir/<file>.scene.json
  // (options.gltf defaulting to "content:<file>.glb") and outDir/<file>.budgets.json (each
  // part's triangle budget and count, for the content checks). False with `error` on failure.
  bool writeModel(Model& model, const std::string& file, FragmentOptions options,
                  std::string& error) const;
};

// Writes the meshes of a finished model as outDir/<file>.glb (one node per part under the
// root) and outDir/<file>.budgets.json (each part's triangle budget and count, for the
// content checks). False with `error` on failure.
bool writeModelAssets(const Model& model, const std::filesystem::path& outDir,
                      const std::string& file, std::string& error);

// The three body models; part names are unique across all three.
struct BodyModels {
  Model shared;  // root "Body", file body_shared
  Model male;    // root "Male", file body_male
  Model female;  // root "FeMale", file body_female
};

using BodyContributor = void (*)(BodyModels& body, const BuildContext& context);
using StandaloneGenerator = bool (*)(const BuildContext& context, std::string& error);

// A contributor with no function adds the parts of the data file <name>.json as they stand.
struct BodyContributorEntry {
  const char* name;
  BodyContributor run = nullptr;
};
struct GeneratorEntry {
  const char* name;
  StandaloneGenerator run;
};

}  // namespace anatome::content
