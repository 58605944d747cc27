// Registers the component classes of the runtime itself (widgets, cameras, built-in
// behaviours) for scene files.
#pragma once

namespace anatome {

class ComponentTypes;
void registerPlatformComponents(ComponentTypes& types);

}  // namespace anatome
