// Level: the root of a level's track. Init() brings the track up to date: it rebuilds every
// spline at or under the level and refreshes the track mesh once. Nothing calls it on its own;
// a scene can wire it ("Level.Init").
#pragma once

#include "platform/scene/component.h"
#include "platform/splines/spline.h"
#include "platform/splines/track_mesh_generator.h"

namespace gameplay {

class Level : public engine::Component {
public:
    engine::Ref<engine::Spline> startSpline;  // the level's first spline (not read)
    engine::Ref<engine::TrackMeshGenerator> generator;

    void Describe(engine::FieldVisitor& f) override;
    void Init();
};

}  // namespace gameplay
