// HttpSystem: the frame system that owns the runtime's HTTP client and polls it at the start
// of every frame, so request callbacks run on the main thread inside the frame loop. When the
// runtime shuts down, requests still running get a short grace period before they are
// cancelled.
#pragma once

#include <chrono>
#include <memory>

#include "platform/net/http_client.h"
#include "platform/runtime/frame_system.h"

namespace engine {

class HttpSystem : public FrameSystem {
public:
    explicit HttpSystem(HttpClientOptions options = {},
                        std::chrono::milliseconds shutdownGrace = std::chrono::seconds(2));

    // The runtime's system, added to it on first use.
    static HttpSystem& Of(Runtime& runtime);

    HttpClient& Client() { return *client_; }
    void SetShutdownGrace(std::chrono::milliseconds grace) { shutdownGrace_ = grace; }

    void BeforeUpdate(Runtime& runtime) override;
    void Shutdown(Runtime& runtime) override;

private:
    std::unique_ptr<HttpClient> client_;
    std::chrono::milliseconds shutdownGrace_;
};

}  // namespace engine
