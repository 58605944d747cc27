// Registers the component classes of the layers, variants, search and languages for scene
// files.
#pragma once

namespace anatome {

class ComponentTypes;
void registerContentComponents(ComponentTypes& types);

}  // namespace anatome
