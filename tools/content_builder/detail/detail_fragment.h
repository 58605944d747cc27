// Scene fragments of the detail models (teeth, cavity, vertebrae). They are written like a
// body fragment, then reworked: the model's root carries the model manager (the list of its
// pieces, the base material, no selection) and a view preset framing the whole model, and
// every piece carries the model's own tap component instead of a part record.
#pragma once

#include <string>
#include <vector>

#include "core/generator.h"

namespace anatome::content {

struct DetailSpec {
  std::string file;             // output name: <file>.glb and <file>.scene.json
  std::string idPrefix;         // keeps the fragment's ids apart from other fragments'
  std::string managerType;      // e.g. "script_teeth_cutmain"
  std::string baseMaterialField;  // the manager's base material field ("teathcut", "sobj")
  std::string baseMaterial;     // key of the base material (every piece starts with it)
  std::string pieceType;        // e.g. "teethclick"
  std::string selectMaterial;   // key of the pieces' selection material
  bool pieceReferences = false;  // pieces carry Vertibrak and dr_CameraSystem
  bool cavityFields = false;     // pieces carry pan/pa/canvasG and the manager selectedobj
  bool active = false;           // the root's active flag at scene start
  // Fraction of the whole-model view kept clear at the bottom for the panels there (the
  // information panel and any picker): the model is framed smaller and sits above it.
  float clearBelow = 0.0f;
  // Objects that only carry a view preset (model space position), outside the model's
  // root so they can be found while the model is inactive.
  struct View {
    std::string name;
    glm::vec3 position{0.0f};
    ViewPreset preset;
  };
  std::vector<View> extraViews;
};

// The ids of the including scene's objects the pieces refer to (as the body uses them).
inline constexpr const char* kCameraSystemId = "camsys";
inline constexpr const char* kCanvasId = "canvas";
inline constexpr const char* kParentLabelId = "parentname";

// The fragment text for a finished model (see finishModel).
std::string detailFragmentJson(const Model& model, const DetailSpec& spec);

// Finishes `model`, writes its glb and the reworked fragment. False with `error` on failure.
bool writeDetailModel(Model& model, const DetailSpec& spec, const BuildContext& context,
                      std::string& error);

// The whole-model view: a front view fitted to every selectable piece.
ViewPreset frameModel(const Model& model, float yawDegrees = 0.0f);

// A detail model's material: its own colour only; the pieces have no X-ray look.
MaterialDef plainMaterial(const std::string& key, const std::string& name, glm::vec4 color);

}  // namespace anatome::content
