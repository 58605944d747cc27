/*
 * Adds the scene's component classes to the type table it is given, one call per class, and keeps
 * no state of its own.
 */
#include "scene/scene_components.h"

#include "platform/component_type.h"
#include "scene/bgtouchdeselect.h"
#include "scene/child_active.h"
#include "scene/kmain.h"
#include "scene/knowobjects.h"
#include "scene/mainscript.h"
#include "scene/part_list_entry.h"
#include "scene/tap_tools.h"
#include "scene/touch_timing.h"

namespace anatome {

void registerSceneComponents(ComponentTypes& types) {
  types.add<knowobjects>();
  types.add<childActive>();
  types.add<kmain>();
  types.add<bgtouchdeselect>();
  types.add<TOUCHTIMING>();
  types.add<mainscript>();
  // Needs its own entry although it derives from mainscript, as it has its own type name and
  // operations.
  types.add<copyGobj>();
  types.add<objscript>();
  types.add<newraycast>();
  types.add<alltouch>();
  types.add<hide>();
  types.add<changegameobj>();
  types.add<butonclick>();
}

}  // namespace anatome
