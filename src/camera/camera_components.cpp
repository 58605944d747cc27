#include "camera/camera_components.h"

#include "camera/smooth_orbit_cam.h"
#include "camera/smooth_orbit_viewchanger.h"
#include "camera/touchman.h"
#include "platform/component_type.h"

namespace anatome {

void registerCameraComponents(ComponentTypes& types) {
  types.add<SmoothOrbitCam>();
  types.add<touchman>();
  types.add<SmoothOrbitViewchanger>();
  types.add<SmoothOrbitViewchanger12>();
  types.add<transrorm_animation>();
}

}  // namespace anatome
