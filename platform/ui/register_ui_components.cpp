// Registration of the UI component types.
#include "platform/ui/register_ui_components.h"

#include "platform/serial/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/pointer_event_trigger.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace engine {

// Binds the UI component classes to the type names by which scene files refer to them. The strings
// are therefore part of the scene format: renaming one here would leave existing scenes that use
// the old name without a match.
void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<UIRect>("UIRect");
    registry.Register<Text>("Text");
    registry.Register<Image>("Image");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<Button>("Button");
    registry.Register<InputField>("InputField");
    registry.Register<PointerEventTrigger>("PointerEventTrigger");
    registry.Register<InputField>("InputField");
}

}  // namespace engine
