// Registration of the kit service components.
#include "kit/services/kit_service_components.h"

#include "kit/services/haptic_button.h"
#include "kit/services/haptic_feedbacks_button.h"
#include "kit/services/haptic_feedbacks_session.h"
#include "kit/services/haptic_manager.h"
#include "kit/services/kiv_rating_manager.h"
#include "kit/services/language.h"
#include "kit/services/localized_screen_title.h"
#include "kit/services/localized_text_mesh.h"
#include "kit/services/localized_ui_text.h"
#include "kit/services/quality.h"
#include "kit/services/set_application_render_scale.h"
#include "kit/services/set_application_target_framerate.h"
#include "platform/serial/component_registry.h"

namespace kit {

// Binds each component class to the string that scene files use for it, one Register call per
// type, with no condition or state in between. The string is separate from the C++ identifier, so
// renaming a class here leaves existing scenes valid only while its string stays the same. A new
// service component needs its own line before a scene can name it.
void RegisterKitServiceComponents(engine::ComponentRegistry& registry) {
    registry.Register<KivRatingManager>("KivRatingManager");
    registry.Register<Quality>("Quality");
    registry.Register<SetApplicationTargetFramerate>("SetApplicationTargetFramerate");
    registry.Register<SetApplicationRenderScale>("SetApplicationRenderScale");
    registry.Register<Language>("Language");
    registry.Register<LocalizedUIText>("LocalizedUIText");
    registry.Register<LocalizedTextMesh>("LocalizedTextMesh");
    registry.Register<LocalizedScreenTitle>("LocalizedScreenTitle");
    registry.Register<HapticManager>("HapticManager");
    registry.Register<HapticButton>("HapticButton");
    registry.Register<HapticFeedbacks_Button>("HapticFeedbacks_Button");
    // The three session feedbacks are registered one by one; their shared base
    // SessionHapticFeedback is left out, as its protected constructor keeps it from being created
    // on its own.
    registry.Register<HapticFeedbacks_OnGameStart>("HapticFeedbacks_OnGameStart");
    registry.Register<HapticFeedbacks_OnGameOver>("HapticFeedbacks_OnGameOver");
    registry.Register<HapticFeedbacks_OnGameCompleted>("HapticFeedbacks_OnGameCompleted");
}

}  // namespace kit
