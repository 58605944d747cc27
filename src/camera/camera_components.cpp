/*
 * Adds the camera and gesture classes to the given type table, one call per class. A new class
 * needs both its header and a line here before scene files can name it; classes with empty hooks,
 * such as `Panzoom`, are listed for the same reason.
 */
#include "camera/camera_components.h"

#include "camera/free_controllers.h"
#include "camera/smooth_orbit_cam.h"
#include "camera/smooth_orbit_viewchanger.h"
#include "camera/touch_rotators.h"
#include "camera/touchman.h"
#include "platform/component_type.h"

namespace anatome {

void registerCameraComponents(ComponentTypes& types) {
  types.add<SmoothOrbitCam>();
  types.add<touchman>();
  types.add<SmoothOrbitViewchanger>();
  types.add<SmoothOrbitViewchanger12>();
  types.add<transrorm_animation>();
  types.add<camerademo16119>();
  types.add<panzoomotho>();
  types.add<pantaeget>();
  types.add<postransform>();
  types.add<Panzoom>();
  types.add<organadjust>();
  types.add<example>();
  types.add<rotate>();
  types.add<rotate1>();
  types.add<rotatechk>();
  types.add<rotatetuch>();
  types.add<move>();
  types.add<magnitude>();
  types.add<CameraOrbit>();
  types.add<ChangeCameraTargets>();
}

}  // namespace anatome
