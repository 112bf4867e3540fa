// The HTTP client's place in the frame loop.
#include "platform/net/http_system.h"

#include "platform/runtime/runtime.h"

namespace engine {

// Builds the client with the system, so Client() works at once; BeforeUpdate then polls it, and
// Shutdown passes on whatever grace period is set by then.
HttpSystem::HttpSystem(HttpClientOptions options, std::chrono::milliseconds shutdownGrace)
    : client_(std::make_unique<HttpClient>(std::move(options))), shutdownGrace_(shutdownGrace) {}

HttpSystem& HttpSystem::Of(Runtime& runtime) {
    if (auto* existing = runtime.GetSystem<HttpSystem>()) return *existing;
    // Uses the default options; a runtime that needs others must add its own system first.
    return static_cast<HttpSystem&>(runtime.AddSystem(std::make_unique<HttpSystem>()));
}

void HttpSystem::BeforeUpdate(Runtime& runtime) {
    (void)runtime;
    client_->Poll();
}

void HttpSystem::Shutdown(Runtime& runtime) {
    (void)runtime;
    client_->Shutdown(shutdownGrace_);
}

}  // namespace engine
