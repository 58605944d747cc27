// Registers the interface widgets (Canvas, CanvasGroup, RectTransform, Text, Image,
// Button, Slider, InputField, ScrollView) for scene files.
#pragma once

namespace anatome {

class ComponentTypes;
void registerUiComponents(ComponentTypes& types);

}  // namespace anatome
