// Scene files can name the kit service components.
#include <gtest/gtest.h>

#include "kit/services/kit_service_components.h"
#include "kit/services/kiv_rating_manager.h"
#include "kit/services/quality.h"
#include "kit/services/set_application_render_scale.h"
#include "kit/services/set_application_target_framerate.h"
#include "platform/scene/game_object.h"
#include "platform/serial/component_registry.h"

namespace {

// Scene files refer to components by these strings, so changing a registered name breaks the
// scenes that use it.
TEST(KitServiceComponents, EachIsCreatedByItsClassName) {
    engine::ComponentRegistry registry;
    kit::RegisterKitServiceComponents(registry);
    // Registering twice (several front ends set up one registry) is harmless.
    EXPECT_NO_THROW(kit::RegisterKitServiceComponents(registry));

    // The object belongs to no world, so the components can be added without a runtime.
    engine::GameObject object("Detached");
    // AddTo returns a reference to the base type. Casting its address gives null for a wrong type,
    // which fails the check, where casting the reference would throw.
    EXPECT_NE(dynamic_cast<kit::KivRatingManager*>(&registry.AddTo(object, "KivRatingManager")),
              nullptr);
    EXPECT_NE(dynamic_cast<kit::Quality*>(&registry.AddTo(object, "Quality")), nullptr);
    EXPECT_NE(dynamic_cast<kit::SetApplicationTargetFramerate*>(
                  &registry.AddTo(object, "SetApplicationTargetFramerate")),
              nullptr);
    EXPECT_NE(dynamic_cast<kit::SetApplicationRenderScale*>(
                  &registry.AddTo(object, "SetApplicationRenderScale")),
              nullptr);
}

}  // namespace
