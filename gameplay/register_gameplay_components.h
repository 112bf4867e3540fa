// Makes the gameplay component types known to scene files by their type names.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace gameplay {

// Registers the crowd (CrowdSpotGenerator, PlayerSplineController, SplineCharacter), the
// track pieces (AdditionalCharacter, CarCollisionDetection, AnimalCollector,
// PlayerSkinSelector), the level components (Level, GameVersionSetter, ZoomBasedOnRatio,
// HandTracking) and the free-steering crowd (PlayerController, Character).
void RegisterGameplayComponents(engine::ComponentRegistry& registry);

}  // namespace gameplay
