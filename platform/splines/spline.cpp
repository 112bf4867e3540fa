// Spline settings and the start-up step that builds the curve in world space.
#include "platform/splines/spline.h"

#include "platform/scene/transform.h"
#include "platform/splines/catmull_rom.h"

namespace engine {

// Turns local control points into a world-space arc-length table. Waking and both setters go
// through Rebuild(), which transforms the points, fits the segments and fills the table.
// EnsureBuilt() lets other components ask for the curve before this one has woken.
void Spline::Describe(FieldVisitor& fields) {
    fields("points", points_);
    fields("closed", closed_);
    fields("nextSpline", next_);
}

void Spline::Awake() { Rebuild(); }

void Spline::Rebuild() {
    const Transform& t = GetTransform();
    glm::mat4 toWorld = t.LocalToWorldMatrix();
    std::vector<glm::vec3> world;
    world.reserve(points_.size());
    for (const glm::vec3& p : points_) world.emplace_back(toWorld * glm::vec4(p, 1.0f));

    // Describes the single place used when the points give no segment; its up vector is also
    // passed to the table for ordinary curves.
    SplineFrame place;
    place.position = world.empty() ? t.Position() : world.front();
    place.forward = t.Forward();
    place.up = t.Up();
    place.right = t.Right();

    std::vector<CubicSegment> segments = CentripetalCatmullRom(world, closed_);
    table_.Build(segments, place.up, place);
    ++version_;
    built_ = true;
}

void Spline::EnsureBuilt() {
    if (!built_) Rebuild();
}

void Spline::SetPoints(std::vector<glm::vec3> points) {
    points_ = std::move(points);
    Rebuild();
}

void Spline::SetClosed(bool closed) {
    closed_ = closed;
    Rebuild();
}

}  // namespace engine
