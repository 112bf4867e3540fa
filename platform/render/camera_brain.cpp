// Virtual cameras to the main camera, once a frame.
#include "platform/render/camera_brain.h"

#include "platform/render/camera.h"
#include "platform/render/render_registry.h"
#include "platform/render/virtual_camera.h"
#include "platform/runtime/runtime.h"

namespace engine {

// Each frame the listed virtual cameras update their poses first, and only then is the live one's
// pose copied to the main camera, which therefore shows this frame's pose.
void CameraBrain::AfterUpdate(Runtime& runtime) {
    Drive(runtime.Render(), runtime.Time().DeltaTime());
}

void CameraBrain::Drive(RenderRegistry& registry, float dt) {
    for (VirtualCamera* camera : registry.VirtualCameras()) camera->UpdatePose(dt);
    VirtualCamera* live = registry.LiveVirtualCamera();
    Camera* main = registry.MainCamera();
    // On a shared object the two already have the same transform, so copying is pointless.
    if (!live || !main || &live->GetGameObject() == &main->GetGameObject()) return;
    const Transform& from = live->GetTransform();
    Transform& to = main->GetTransform();
    to.SetPosition(from.Position());
    to.SetRotation(from.Rotation());
}

}  // namespace engine
