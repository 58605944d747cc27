#include "content/content_components.h"

#include "content/languages.h"
#include "platform/component_type.h"

namespace anatome {

void registerContentComponents(ComponentTypes& types) {
  types.add<maltylanguage>();
  types.add<languag_btnClick>();
  types.add<language_seting>();
}

}  // namespace anatome
