// ArcLengthTable: a curve resampled at even steps of arc length, so that a point at a distance
// along the curve is found in constant time, without allocation: one index computation and a
// blend of two neighbouring entries.
//
// Accuracy: entries lie on the curve at their exact distances (the arc length is integrated
// with Gauss-Legendre quadrature and inverted with Newton steps). Between two entries a sample
// lies on the chord; it strays from the curve by at most h^2 / (8 r) for an entry step h and a
// curve radius r: with the default step of 0.05 units that is below 0.0004 units for a radius
// of 1 and below 0.00007 for a radius of 5. Forward directions are blended between neighbouring
// entries, whose directions differ by h / r radians at most.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/splines/catmull_rom.h"

namespace engine {

// A place on a spline: its world position and its unit axes. `right` is cross(up, forward),
// the +x of an object facing `forward` with its +y along `up`.
struct SplineFrame {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
};

class ArcLengthTable {
public:
    // Distance between entries, world units.
    static constexpr float kDefaultStep = 0.05f;
    // Longer curves get a coarser step rather than more entries.
    static constexpr std::size_t kMaxEntries = std::size_t{1} << 18;

    // A zero-length table at the origin facing +z.
    ArcLengthTable();

    // Resamples the segments, which join end to start. Up directions are `referenceUp` made
    // perpendicular to the curve (where the curve runs along it, the last good up is kept).
    // With no segments, or a curve of no length, the table is the single place `fallback`.
    void Build(std::span<const CubicSegment> segments, glm::vec3 referenceUp,
               const SplineFrame& fallback, float step = kDefaultStep);

    float Length() const { return length_; }
    // The actual distance between entries.
    float Step() const { return step_; }

    // The place at `distance` from the start; distances outside [0, Length()] (and NaN) clamp.
    SplineFrame Sample(float distance) const;
    glm::vec3 Position(float distance) const;
    glm::vec3 Forward(float distance) const;

private:
    struct Entry {
        glm::vec3 position;
        glm::vec3 forward;
        glm::vec3 up;
    };

    // Index of the entry at or before the distance, and the fraction towards the next one.
    void Locate(float distance, std::size_t& index, float& fraction) const {
        float s = distance > 0.0f ? (distance < length_ ? distance : length_) : 0.0f;
        float x = s * inverseStep_;
        std::size_t i = static_cast<std::size_t>(x);
        if (i > lastSpan_) i = lastSpan_;
        index = i;
        fraction = x - static_cast<float>(i);
    }
    glm::vec3 BlendForward(std::size_t i, float f) const;
    void SetSinglePlace(const SplineFrame& place);

    std::vector<Entry> entries_;  // at least two
    float length_ = 0.0f;
    float step_ = 0.0f;
    float inverseStep_ = 0.0f;
    std::size_t lastSpan_ = 0;  // index of the last entry that starts a span
};

}  // namespace engine
