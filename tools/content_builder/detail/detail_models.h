// The detail models, each a standalone generator writing <file>.glb and <file>.scene.json:
// the teeth ("TEETH_CUT"), the body cavities ("CAVITY", with the heart's view
// "HEART_ANIM") and the vertebral column ("Vertibra").
#pragma once

#include <string>
#include <vector>

#include "core/generator.h"

namespace anatome::content {

bool buildTeeth(const BuildContext& context, std::string& error);
bool buildCavity(const BuildContext& context, std::string& error);
bool buildVertebrae(const BuildContext& context, std::string& error);

// The names of the pieces, in model order.
std::vector<std::string> toothNames();     // upper right, upper left, lower right, lower left
std::vector<std::string> vertebraNames();  // C1 (atlas) ... L5, Sacrum, Coccyx

}  // namespace anatome::content
