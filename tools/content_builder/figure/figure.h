// The animated figure for the animation panel: figure.glb (a jointed mannequin with the
// node animations "walk" and "run") and figure.scene.json (its objects and Animator).
#pragma once

#include <string>
#include <vector>

#include "core/generator.h"

namespace anatome::content {

bool buildFigure(const BuildContext& context, std::string& error);

std::vector<std::string> figureClipNames();  // "walk", "run"

}  // namespace anatome::content
