// Makes the UI component types known to scene files by their type names.
#pragma once

namespace engine {

class ComponentRegistry;

// Registers UIRect, Text, Image, CanvasGroup, Button, PointerEventTrigger and
// InputField.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
