/*
 * Adds the layer, variant, search, language and detail model components to the registry it is
 * given, one call per class, and keeps no state of its own.
 */
#include "content/content_components.h"

#include "content/detail_models.h"
#include "content/languages.h"
#include "content/layer_menu.h"
#include "content/model_variants.h"
#include "content/search.h"
#include "content/view_select.h"
#include "platform/component_type.h"

namespace anatome {

// The shared bases DetailModelManager, WindowedModelManager and WindowedPiece are left out: they
// declare no kTypeName, and only their concrete subclasses are meant to sit on objects.
void registerContentComponents(ComponentTypes& types) {
  types.add<maltylanguage>();
  types.add<languag_btnClick>();
  types.add<language_seting>();
  types.add<script_teeth_cutmain>();
  types.add<cavitiman>();
  types.add<scriptVertibraMain>();
  types.add<teethclick>();
  types.add<cavityclick>();
  types.add<Script_qVertibraiclick>();
  types.add<SCRIPTQUID>();
  types.add<Script_vertibra>();
  types.add<bo>();
  types.add<search_>();
  types.add<layer_show_hide>();
  types.add<layer_manage>();
  types.add<layermenu_script>();
  types.add<Malefemalescript>();
  types.add<Viewscene_Script>();
  types.add<male_femaleLavel>();
  types.add<Malefemale>();
  types.add<malescriptforactive>();
  types.add<newscript>();
  types.add<View_select>();
  types.add<viewscript>();
}

}  // namespace anatome
