/*
 * Adds each concrete widget class to the caller's registry in one call. A new widget needs its own
 * line here; a shared base such as Graphic is not listed.
 */
#include "platform/ui_components.h"

#include "platform/canvas.h"
#include "platform/component_type.h"
#include "platform/graphic.h"
#include "platform/input_field.h"
#include "platform/rect_transform.h"
#include "platform/scroll_view.h"
#include "platform/selectable.h"
#include "platform/text.h"

namespace anatome {

void registerUiComponents(ComponentTypes& types) {
  types.add<Canvas>();
  types.add<CanvasGroup>();
  types.add<RectTransform>();
  types.add<Text>();
  types.add<Image>();
  types.add<Button>();
  types.add<Slider>();
  types.add<InputField>();
  types.add<ScrollView>();
}

}  // namespace anatome
