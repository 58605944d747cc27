// The anatomy scene's "Game" object: the selection controller `kmain` with every selectable
// part of the generated content in its `Brain` list, its two part groups, materials and
// information panel widgets, and the single-selection scheme `mainscript`. Written to
// anatomy_game.scene.json beside the body fragments; the scene includes it as
// "content:anatomy_game.scene.json".
#pragma once

#include <string>
#include <vector>

#include "core/generator.h"

namespace anatome::content {

// A selectable part as the scene knows it: its object id and its name.
struct ScenePart {
  std::string id;
  std::string name;
};

// Every selectable part of the anatomy scene, in the fixed order of the selection list:
// the shared body, the male and the female model (as built in `body`), then the brain
// regions (named from the atlas labels and data/brain_regions.json, as the brain_regions
// generator names them). Without the atlas files the brain regions are left out with a
// warning, as the brain generators do. Throws std::exception on unreadable data.
std::vector<ScenePart> anatomySceneParts(const BodyModels& body, const BuildContext& context);

// The fragment's JSON text for `parts` (stable key order, two-space indent).
std::string anatomyGameJson(const std::vector<ScenePart>& parts);

// Writes outDir/anatomy_game.scene.json; false with `error` on failure. Called once the
// body models are built.
bool writeAnatomyGame(const BodyModels& body, const BuildContext& context, std::string& error);

}  // namespace anatome::content
