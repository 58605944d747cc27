#include "app/component_registry.h"

#include "platform/platform_components.h"

namespace anatome {

void registerAllComponents(ComponentTypes& types) { registerPlatformComponents(types); }

}  // namespace anatome
