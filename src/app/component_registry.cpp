/*
 * Fills one type table by passing it to each layer's own registration function in turn, so the
 * table is complete before a scene file is loaded against it.
 */
#include "app/component_registry.h"

#include "camera/camera_components.h"
#include "content/content_components.h"
#include "media/media_components.h"
#include "platform/platform_components.h"
#include "scene/scene_components.h"
#include "shell/shell_components.h"

namespace anatome {

void registerAllComponents(ComponentTypes& types) {
  registerPlatformComponents(types);
  registerCameraComponents(types);
  registerSceneComponents(types);
  registerShellComponents(types);
  registerContentComponents(types);
  registerMediaComponents(types);
}

}  // namespace anatome
