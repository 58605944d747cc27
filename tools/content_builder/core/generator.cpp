/*
 * Writes a model to disk as files that share one base name: the glb with the meshes, a budgets
 * JSON and the scene fragment that refers back to the glb's nodes by part name. writeModel runs
 * finishModel first, because the origins, recentred meshes and views that both writers read are
 * filled in there. A failed write ends the chain with false, and files written before it stay in
 * place.
 */
#include "core/generator.h"

#include <map>

#include <nlohmann/json.hpp>

#include "core/asset_writer.h"

namespace anatome::content {

bool writeModelAssets(const Model& model, const std::filesystem::path& outDir,
                      const std::string& file, std::string& error) {
  GlbWriter writer;
  std::map<std::string, int> materialIndex;
  for (const MaterialDef& m : model.materials) {
    glm::vec4 c = m.color;
    // Opacity is folded into alpha here: alpha 1.0 with opacity 0.25 gives 0.25. The scene
    // fragment writes the two values separately.
    c.a *= m.opacity;
    materialIndex[m.key] = writer.addMaterial(m.name, c);
  }
  const int root = writer.addNode(model.rootName);
  for (const Part& part : model.parts) {
    const auto material = materialIndex.find(part.material);
    // A part whose material key is not in the model is still written, with material index -1.
    const int mesh = writer.addMesh(part.name, part.mesh,
                                    material != materialIndex.end() ? material->second : -1);
    // The mesh is centred on its own origin, so the node must carry the position. Its name must
    // stay the plain part name, which the fragment uses to find it.
    writer.addNode(part.name, mesh, root, part.origin);
  }
  if (!writer.write(outDir / (file + ".glb"), error)) return false;
  nlohmann::ordered_json budgets = nlohmann::ordered_json::object();
  for (const Part& part : model.parts)
    budgets[part.name] = {{"budget", part.triangleBudget}, {"triangles", part.mesh.triangleCount()}};
  return writeFileIfChanged(outDir / (file + ".budgets.json"), budgets.dump(1) + "\n", error);
}

bool BuildContext::writeModel(Model& model, const std::string& file, FragmentOptions options,
                              std::string& error) const {
  finishModel(model);
  // `options` is a copy, so this default does not reach the caller.
  if (options.gltf.empty()) options.gltf = "content:" + file + ".glb";
  return writeModelAssets(model, outDir, file, error) &&
         writeFileIfChanged(outDir / (file + ".scene.json"), sceneFragmentJson(model, options),
                            error);
}

}  // namespace anatome::content
