// CameraBrain: the frame system that drives the cameras. Every frame, after the updates, the
// routines and the late updates (and before destructions and scene loads), it moves each
// listed virtual camera to its follow pose and then places the main camera (Camera::Main) at
// the world position and rotation of the live virtual camera. Damping runs on the frame's
// scaled delta time, so a paused game holds a damped camera still. Without a main camera or a
// live virtual camera it places no main camera. The runtime installs one at its creation.
#pragma once

#include "platform/runtime/frame_system.h"

namespace engine {

class RenderRegistry;

class CameraBrain : public FrameSystem {
public:
    void AfterUpdate(Runtime& runtime) override;

    // One frame of dt seconds on the given registry.
    static void Drive(RenderRegistry& registry, float dt);
};

}  // namespace engine
