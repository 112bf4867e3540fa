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
    // An empty wall clock is the system's.
    runtime.Services().Set(std::make_unique<RatePrompt>(runtime.Prefs(), runtime.App(),
                                                        runtime.Options().wallClockSeconds));
    if (!runtime.GetSystem<RatePromptDialog>())
        runtime.AddSystem(std::make_unique<RatePromptDialog>(), SystemPriority::ModalOverlay);
}

}  // namespace engine
