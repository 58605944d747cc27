#include "shell/shell_components.h"

#include "platform/component_type.h"
#include "shell/animation_scr.h"
#include "shell/info_panel.h"
#include "shell/side_menu.h"

namespace anatome {

void registerShellComponents(ComponentTypes& types) {
  types.add<viewpanhide>();
  types.add<conhide>();
  types.add<Animation_scr>();
  types.add<textsisefixinfo>();
  types.add<contentinfore>();
  types.add<infocloseanimation>();
}

}  // namespace anatome
