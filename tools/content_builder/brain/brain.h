// The brain from the AAL atlas in two renderings, both placed in the body's skull:
//  - one colour: solid cerebral and cerebellar hemispheres, the vermis and the brainstem,
//    added to the shared body model (group "Brain" in the nervous system);
//  - region colours: one part per atlas label with its plain-English name, and the three
//    parts of the brainstem, written as its own model (brain_regions.glb / .scene.json,
//    root "Brain regions", inactive at start).
// Both are grouped so that "Leftbrain", "Rightbrain" and "Left cerebellum" exist in each.
#pragma once

#include <string>

#include "core/generator.h"

namespace anatome::content {

// Body contributor: the one-colour rendering. Without the atlas files it writes a warning
// and leaves the brain out, so the rest of the body still builds.
void addBrain(BodyModels& body, const BuildContext& context);

// Standalone generator: the region rendering.
bool buildBrainRegions(const BuildContext& context, std::string& error);

}  // namespace anatome::content
