// Registration of the spline component types.
#include "platform/splines/register_spline_components.h"

#include "platform/serial/component_registry.h"
#include "platform/splines/spline.h"
#include "platform/splines/spline_follower.h"
#include "platform/splines/track_mesh_generator.h"

namespace engine {

// Binds the three spline component classes to the string names the registry knows them by; the
// strings are independent of the C++ names, so renaming a class leaves its key unchanged.
void RegisterSplineComponents(ComponentRegistry& registry) {
    registry.Register<Spline>("Spline");
    registry.Register<SplineFollower>("SplineFollower");
    registry.Register<TrackMeshGenerator>("TrackMeshGenerator");
}

}  // namespace engine
