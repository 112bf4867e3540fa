// Scene files name UI components by their class names; the registration makes each of them
// creatable under exactly that name.
#include "platform/ui/register_ui_components.h"

#include <gtest/gtest.h>

#include "platform/scene/game_object.h"
#include "platform/serial/component_registry.h"

TEST(RegisterUiComponents, EveryUiComponentIsCreatableUnderItsOwnTypeName) {
    engine::ComponentRegistry registry;
    engine::RegisterUiComponents(registry);
    engine::RegisterUiComponents(registry);  // registering twice is harmless
    engine::GameObject object("o");
    for (const char* name : {"UIRect", "Text", "Image", "CanvasGroup", "Button",
                             "PointerEventTrigger", "InputField"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(registry.Contains(name));
        EXPECT_EQ(registry.AddTo(object, name).TypeName(), name);
    }
    EXPECT_FALSE(registry.Contains("Graphic"));
}
