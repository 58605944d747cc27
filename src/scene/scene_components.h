// Registers the component classes of the anatomy model and its selection (part records,
// groups, the selection controller, tap handlers) for scene files.
#pragma once

namespace anatome {

class ComponentTypes;
void registerSceneComponents(ComponentTypes& types);

}  // namespace anatome
