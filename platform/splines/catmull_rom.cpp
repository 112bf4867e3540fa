// Centripetal Catmull-Rom segments in Hermite form.
#include "platform/splines/catmull_rom.h"

#include <cmath>

namespace engine {

namespace {

// Points closer than this (squared, world units) are one point.
constexpr float kSamePointSq = 1e-12f;

std::vector<glm::vec3> DistinctControlPoints(std::span<const glm::vec3> points, bool closed) {
    std::vector<glm::vec3> out;
    out.reserve(points.size());
    for (const glm::vec3& p : points) {
        glm::vec3 d = out.empty() ? glm::vec3(1.0f) : p - out.back();
        if (glm::dot(d, d) > kSamePointSq) out.push_back(p);
    }
    if (closed && out.size() > 1) {
        glm::vec3 d = out.front() - out.back();
        if (glm::dot(d, d) <= kSamePointSq) out.pop_back();
    }
    return out;
}

}  // namespace

std::vector<CubicSegment> CentripetalCatmullRom(std::span<const glm::vec3> points, bool closed) {
    std::vector<glm::vec3> pts = DistinctControlPoints(points, closed);
    const long n = static_cast<long>(pts.size());
    if (n < 2) return {};
    const bool wrap = closed && n >= 3;

    // Neighbours beyond the ends of an open curve are mirrored, so the end tangents follow the
    // first and last spans (a two-point curve is a straight line at even speed).
    auto at = [&](long i) -> glm::vec3 {
        if (wrap) return pts[static_cast<std::size_t>(((i % n) + n) % n)];
        if (i < 0) return 2.0f * pts[0] - pts[1];
        if (i >= n) return 2.0f * pts[n - 1] - pts[n - 2];
        return pts[static_cast<std::size_t>(i)];
    };

    const long count = wrap ? n : n - 1;
    std::vector<CubicSegment> segments;
    segments.reserve(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
        glm::vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // Knot intervals: the square root of the distance between neighbours.
        float k01 = std::sqrt(glm::length(p1 - p0));
        float k12 = std::sqrt(glm::length(p2 - p1));
        float k23 = std::sqrt(glm::length(p3 - p2));
        // Tangents in knot time, scaled to the segment's unit parameter.
        glm::vec3 m1 = (p1 - p0) / k01 - (p2 - p0) / (k01 + k12) + (p2 - p1) / k12;
        glm::vec3 m2 = (p2 - p1) / k12 - (p3 - p1) / (k12 + k23) + (p3 - p2) / k23;
        m1 *= k12;
        m2 *= k12;
        CubicSegment s;
        s.a = 2.0f * p1 - 2.0f * p2 + m1 + m2;
        s.b = -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2;
        s.c = m1;
        s.d = p1;
        segments.push_back(s);
    }
    return segments;
}

}  // namespace engine
