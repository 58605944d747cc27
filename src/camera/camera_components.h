// Registers the camera and gesture components (orbit camera, gesture manager, view
// presets) for scene files.
#pragma once

namespace anatome {

class ComponentTypes;
void registerCameraComponents(ComponentTypes& types);

}  // namespace anatome
