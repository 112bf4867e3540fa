// Spline: a curve authored in the scene as control points local to its object, resampled by arc
// length so that places along it are found by distance in world units. A spline can name the
// spline that continues it (`nextSpline`), which makes a track of several splines.
//
// The curve passes through every control point (centripetal Catmull-Rom, see catmull_rom.h).
// It is built in world space from the points and the object's world transform at the time of
// the start-up step, Rebuild(), which runs in the creation step and whenever the points change;
// moving the object afterwards does not move the curve until the next Rebuild(). Sampling is
// constant time and allocation-free; its accuracy is described in arc_length_table.h.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/splines/arc_length_table.h"

namespace engine {

class Spline : public Component {
public:
    // Before ordinary components, so that their creation steps find the curve built.
    static constexpr int kExecutionOrder = -5000;

    // Settings: `points` (local control points), `closed` (runs on from the last point back to
    // the first; needs three distinct points), `nextSpline`.
    void Describe(FieldVisitor& fields) override;
    void Awake() override;

    // Rebuilds the curve and its arc-length table from the points and the object's current
    // world transform, and changes Version(). With no point the spline is the single place of
    // its object; with one it is that point.
    void Rebuild();
    // Rebuilds only if the spline was never built (for example, its object was never active).
    void EnsureBuilt();
    bool IsBuilt() const { return built_; }

    // Changes with every rebuild, so that whatever was derived from the curve can tell.
    std::uint64_t Version() const { return version_; }

    const std::vector<glm::vec3>& Points() const { return points_; }
    // Sets the local control points and rebuilds.
    void SetPoints(std::vector<glm::vec3> points);
    void SetClosed(bool closed);

    Spline* NextSpline() const { return next_.Get(); }
    void SetNextSpline(Spline* next) { next_ = next; }

    // World units.
    float Length() const { return table_.Length(); }

    // Places by distance from the start; distances outside [0, Length()] clamp to the ends.
    SplineFrame Sample(float distance) const { return table_.Sample(distance); }
    glm::vec3 PositionAt(float distance) const { return table_.Position(distance); }
    glm::vec3 ForwardAt(float distance) const { return table_.Forward(distance); }
    glm::vec3 UpAt(float distance) const { return table_.Sample(distance).up; }
    glm::vec3 RightAt(float distance) const { return table_.Sample(distance).right; }

private:
    std::vector<glm::vec3> points_;
    bool closed_ = false;
    Ref<Spline> next_;

    ArcLengthTable table_;
    std::uint64_t version_ = 0;
    bool built_ = false;
};

}  // namespace engine
