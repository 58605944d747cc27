#include "platform/platform_components.h"

#include "platform/component_type.h"
#include "platform/turntable.h"

namespace anatome {

void registerPlatformComponents(ComponentTypes& types) { types.add<Turntable>(); }

}  // namespace anatome
