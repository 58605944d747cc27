#include "media/media_components.h"

#include "platform/component_type.h"

namespace anatome {

void registerMediaComponents(ComponentTypes& types) { (void)types; }

}  // namespace anatome
