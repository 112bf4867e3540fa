// MainThreadSystem: the frame system that owns the runtime's main-thread queue and drains it
// at the start of every frame, so posted work and due delays run in the frame loop.
#pragma once

#include "platform/runtime/frame_system.h"
#include "platform/threads/main_thread_queue.h"

namespace engine {

class MainThreadSystem : public FrameSystem {
public:
    MainThreadSystem() = default;
    explicit MainThreadSystem(MainThreadQueue::TimeSource now) : queue_(std::move(now)) {}

    // The runtime's system, added to it on first use.
    static MainThreadSystem& Of(Runtime& runtime);

    MainThreadQueue& Queue() { return queue_; }

    void BeforeUpdate(Runtime& runtime) override;
    // Runs what was posted before the quit; pending delays are dropped with the queue.
    void Shutdown(Runtime& runtime) override;

private:
    MainThreadQueue queue_;
};

}  // namespace engine
