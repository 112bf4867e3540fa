// GameVersionSetter: a level-authoring switch between four prepared virtual-camera set-ups.
// When the scene file loads, the camera numbered `_version` is activated and becomes the crowd
// controller's camera; the other three are deactivated. A version outside 1 to 4 deactivates
// all four and leaves the controller's camera as it is. During play it does nothing.
#pragma once

#include "platform/render/virtual_camera.h"
#include "platform/scene/component.h"

namespace gameplay {

class PlayerSplineController;

class GameVersionSetter : public engine::Component {
public:
    int _version = 1;
    engine::Ref<PlayerSplineController> _playerRef;
    engine::Ref<engine::VirtualCamera> vCam1;  // "Version 1"
    engine::Ref<engine::VirtualCamera> vCam2;  // "Version 2"
    engine::Ref<engine::VirtualCamera> vCam3;  // "Version 3"
    engine::Ref<engine::VirtualCamera> vCam4;  // "Version 4"

    void Describe(engine::FieldVisitor& f) override;
    void OnLoaded(engine::LoadContext& context) override;
    // The switch itself (also usable on a scene built in code).
    void Apply();
};

}  // namespace gameplay
