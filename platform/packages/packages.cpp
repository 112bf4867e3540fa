// The standard set of platform packages on a runtime.
#include "platform/packages/packages.h"

#include <memory>

#include "platform/packages/haptics.h"
#include "platform/packages/rate_prompt.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/rate_prompt_dialog.h"

namespace engine {

void InstallPackages(Runtime& runtime) {
    FrameTime& time = runtime.Time();
    runtime.Services().Set(
        std::make_unique<Haptics>([&time] { return time.RealtimeSinceStartup(); }));
    runtime.Services().Set(std::make_unique<RatePrompt>(runtime.Prefs(), runtime.App()));
    if (!runtime.GetSystem<RatePromptDialog>())
        runtime.AddSystem(std::make_unique<RatePromptDialog>(), SystemPriority::ModalOverlay);
}

}  // namespace engine
