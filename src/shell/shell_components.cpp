/*
 * Enters the shell's component classes in the type registry it is given, with one add call per
 * class. It keeps no state of its own and creates no components.
 */
#include "shell/shell_components.h"

#include "platform/component_type.h"
#include "shell/animation_panel.h"
#include "shell/animation_scr.h"
#include "shell/display_modes.h"
#include "shell/exit.h"
#include "shell/help.h"
#include "shell/info_panel.h"
#include "shell/loading.h"
#include "shell/material_effects.h"
#include "shell/scroll_snap_rect.h"
#include "shell/side_menu.h"

namespace anatome {

// A new shell component needs its header included above and its own add line here. The template
// argument must be the complete class, so a forward declaration is not enough.
void registerShellComponents(ComponentTypes& types) {
  types.add<viewpanhide>();
  types.add<conhide>();
  types.add<Animation_scr>();
  types.add<textsisefixinfo>();
  types.add<contentinfore>();
  types.add<infocloseanimation>();
  types.add<background>();
  types.add<Label_script>();
  types.add<animationpanel>();
  types.add<animationsnd3dobj>();
  types.add<colorchangex>();
  types.add<meterialcolor>();
  types.add<smothmaterial>();
  types.add<ReverseNormals>();
  types.add<helpscript>();
  types.add<helpimgauto>();
  types.add<LoadingBarScript>();
  types.add<LOAD2LEVEL>();
  types.add<Exit>();
  types.add<Exitscript>();
  types.add<fb>();
  types.add<ScrollSnapRect>();
}

}  // namespace anatome
