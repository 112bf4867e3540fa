// Bringing a level's track up to date.
#include "gameplay/level.h"

#include "gameplay/hierarchy.h"

namespace gameplay {

// Init is exposed to scene wiring as a named action; it rebuilds the active splines first and the
// mesh last, and an unset generator skips only the mesh.
void Level::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("startSpline", startSpline);
    f("generator", generator);
    f.Action("Init", [this] { Init(); });
}

void Level::Init() {
    for (engine::Spline* spline : ComponentsInActiveTree<engine::Spline>(GetGameObject()))
        spline->Rebuild();
    if (engine::TrackMeshGenerator* mesh = generator.Get()) mesh->Refresh(false);
}

}  // namespace gameplay
