/*
 * Adds Turntable to the given type registry itself, then passes the same registry to the animator,
 * physics and interface registration functions.
 */
#include "platform/platform_components.h"

#include "platform/animator.h"
#include "platform/component_type.h"
#include "platform/physics.h"
#include "platform/turntable.h"
#include "platform/ui_components.h"

namespace anatome {

void registerPlatformComponents(ComponentTypes& types) {
  types.add<Turntable>();
  registerAnimatorComponents(types);
  registerPhysicsComponents(types);
  registerUiComponents(types);
}

}  // namespace anatome
