// Registers the component classes of speech, drawing and screenshot sharing for scene files.
#pragma once

namespace anatome {

class ComponentTypes;
void registerMediaComponents(ComponentTypes& types);

}  // namespace anatome
