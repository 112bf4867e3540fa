// The curve behind a spline: a centripetal Catmull-Rom curve through the control points, stored
// as one cubic polynomial per segment. The centripetal form follows the points closely without
// loops or cusps inside a segment, also where the points are unevenly spaced.
#pragma once

#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// One segment, p(u) = ((a u + b) u + c) u + d for u in [0, 1].
struct CubicSegment {
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    glm::vec3 c{0.0f};
    glm::vec3 d{0.0f};

    glm::vec3 Position(float u) const { return ((a * u + b) * u + c) * u + d; }
    glm::vec3 Derivative(float u) const { return (3.0f * a * u + 2.0f * b) * u + c; }
};

// The segments of the curve through `points`, in order. Consecutive points that coincide count
// once. An open curve starts at the first point and ends at the last; a closed one (at least
// three distinct points) runs on from the last point back to the first. Fewer than two distinct
// points give no segment.
std::vector<CubicSegment> CentripetalCatmullRom(std::span<const glm::vec3> points, bool closed);

}  // namespace engine
