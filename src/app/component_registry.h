// Registers every component class of every layer for scene files.
#pragma once

namespace anatome {

class ComponentTypes;
void registerAllComponents(ComponentTypes& types);

}  // namespace anatome
