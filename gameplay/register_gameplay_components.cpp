// Registration of the gameplay component types.
#include "gameplay/register_gameplay_components.h"

#include "gameplay/additional_character.h"
#include "gameplay/animal_collector.h"
#include "gameplay/approach_start.h"
#include "gameplay/car_collision_detection.h"
#include "gameplay/car_mover.h"
#include "gameplay/character.h"
#include "gameplay/crowd_spot_generator.h"
#include "gameplay/game_version_setter.h"
#include "gameplay/hand_tracking.h"
#include "gameplay/level.h"
#include "gameplay/player_controller.h"
#include "gameplay/player_skin_selector.h"
#include "gameplay/player_spline_controller.h"
#include "gameplay/spline_character.h"
#include "gameplay/zoom_based_on_ratio.h"
#include "platform/serial/component_registry.h"

namespace gameplay {

// Each name is a string literal separate from the C++ class name, so renaming a class does not
// change what scene files must say, while editing a string here breaks the scenes that still use
// the old one.
void RegisterGameplayComponents(engine::ComponentRegistry& registry) {
    registry.Register<CrowdSpotGenerator>("CrowdSpotGenerator");
    registry.Register<PlayerSplineController>("PlayerSplineController");
    registry.Register<SplineCharacter>("SplineCharacter");
    registry.Register<AdditionalCharacter>("AdditionalCharacter");
    // Scenes wire this type's OnCarHit to the "Remove" action that SplineCharacter describes, so
    // such a scene needs both registrations.
    registry.Register<CarCollisionDetection>("CarCollisionDetection");
    registry.Register<CarMover>("CarMover");
    registry.Register<ApproachStart>("ApproachStart");
    registry.Register<AnimalCollector>("AnimalCollector");
    // Its place after PlayerSplineController does not matter: its kExecutionOrder of -100 is what
    // makes its authoring step run before the crowd controller's.
    registry.Register<PlayerSkinSelector>("PlayerSkinSelector");
    registry.Register<Level>("Level");
    registry.Register<GameVersionSetter>("GameVersionSetter");
    registry.Register<ZoomBasedOnRatio>("ZoomBasedOnRatio");
    registry.Register<HandTracking>("HandTracking");
    registry.Register<PlayerController>("PlayerController");
    registry.Register<Character>("Character");
}

}  // namespace gameplay
