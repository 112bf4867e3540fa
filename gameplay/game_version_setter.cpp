// Switching between the four camera set-ups of a level.
#include "gameplay/game_version_setter.h"

#include <array>

#include "gameplay/player_spline_controller.h"

namespace gameplay {

// Selects one of four cameras by number and switches the others off. OnLoaded runs Apply once the
// scene's references are loaded, and Apply can be repeated with the same result while the fields
// stay unchanged.
void GameVersionSetter::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("_version", _version);
    f("_playerRef", _playerRef);
    f("vCam1", vCam1);
    f("vCam2", vCam2);
    f("vCam3", vCam3);
    f("vCam4", vCam4);
}

void GameVersionSetter::OnLoaded(engine::LoadContext& context) {
    (void)context;
    Apply();
}

void GameVersionSetter::Apply() {
    const std::array<engine::VirtualCamera*, 4> cameras{vCam1.Get(), vCam2.Get(), vCam3.Get(),
                                                        vCam4.Get()};
    for (int number = 1; number <= 4; ++number) {
        engine::VirtualCamera* camera = cameras[number - 1];
        // An empty slot is skipped without shifting the numbers: version 3 still means vCam3 when
        // vCam2 is unset. If the chosen slot is empty, the player keeps its camera.
        if (!camera) continue;
        if (number == _version) {
            camera->GetGameObject().SetActive(true);
            if (PlayerSplineController* player = _playerRef.Get()) player->vCamera = camera;
        } else {
            camera->GetGameObject().SetActive(false);
        }
    }
}

}  // namespace gameplay
