// Makes the spline component types known to scene files by their type names.
#pragma once

namespace engine {

class ComponentRegistry;

// Registers Spline, SplineFollower and TrackMeshGenerator.
void RegisterSplineComponents(ComponentRegistry& registry);

}  // namespace engine
