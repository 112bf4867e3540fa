// The main-thread queue's place in the frame loop.
#include "platform/threads/main_thread_system.h"

#include <memory>

#include "platform/runtime/runtime.h"

namespace engine {

// Ties the main-thread queue to the frame loop: Of finds or adds the runtime's system,
// BeforeUpdate runs posted tasks and due delays, and Shutdown runs posted tasks only.
MainThreadSystem& MainThreadSystem::Of(Runtime& runtime) {
    if (auto* existing = runtime.GetSystem<MainThreadSystem>()) return *existing;
    return static_cast<MainThreadSystem&>(runtime.AddSystem(std::make_unique<MainThreadSystem>()));
}

void MainThreadSystem::BeforeUpdate(Runtime& runtime) {
    (void)runtime;
    queue_.Drain();
}

void MainThreadSystem::Shutdown(Runtime& runtime) {
    (void)runtime;
    queue_.DrainPosted();
}

}  // namespace engine
