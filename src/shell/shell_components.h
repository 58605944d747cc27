// Registers the component classes of the application shell (side menu, information panel
// and the canvas-level panel switches) for scene files.
#pragma once

namespace anatome {

class ComponentTypes;
void registerShellComponents(ComponentTypes& types);

}  // namespace anatome
