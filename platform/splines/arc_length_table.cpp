// Arc-length resampling of a piecewise cubic curve.
#include "platform/splines/arc_length_table.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Five-point Gauss-Legendre rule on [-1, 1]; exact enough for the speed of a cubic over a step.
constexpr double kGaussNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831,
                                   -0.9061798459386640, 0.9061798459386640};
// Each weight belongs to the node at the same index. They add up to 2, the width of [-1, 1], which
// is why the sum is scaled by half the interval's width.
constexpr double kGaussWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                     0.2369268850561891, 0.2369268850561891};

// Integrates the curve's speed over [u0, u1]. For u0 = 0 and u1 = 0.5, half and mid are both 0.25;
// a constant speed of 4 sums to 8 and gives a length of 2. Equal ends give 0.
double SegmentArcLength(const CubicSegment& s, float u0, float u1) {
    double half = 0.5 * (static_cast<double>(u1) - u0);
    double mid = 0.5 * (static_cast<double>(u1) + u0);
    double sum = 0.0;
    for (int i = 0; i < 5; ++i)
        sum += kGaussWeights[i] *
               glm::length(s.Derivative(static_cast<float>(mid + half * kGaussNodes[i])));
    return sum * half;
}

// A stretch of one segment's parameter, with the distances along the whole curve at its ends.
struct ArcStretch {
    std::size_t segment;
    float u0, u1;
    // Each stretch's s0 is the s1 of the one before it, so the list covers the whole curve without
    // gaps.
    double s0, s1;
};

// A rough length of 2 with a step of 0.05 gives about 40 stretches. Very short segments still get
// 4, and very long ones stop at 4096.
std::size_t ArcStretchCount(const CubicSegment& s, float step) {
    // A rough length from a short polyline decides how finely the segment is integrated.
    double rough = 0.0;
    glm::vec3 previous = s.Position(0.0f);
    for (int i = 1; i <= 16; ++i) {
        glm::vec3 p = s.Position(static_cast<float>(i) / 16.0f);
        rough += glm::length(p - previous);
        previous = p;
    }
    double n = std::ceil(rough / step);
    return static_cast<std::size_t>(std::clamp(n, 4.0, 4096.0));
}

// `axis` must have unit length. The result is close to zero when `v` runs along it, which callers
// test before normalizing.
glm::vec3 WithoutPartAlong(const glm::vec3& v, const glm::vec3& axis) {
    return v - glm::dot(v, axis) * axis;
}

}  // namespace

ArcLengthTable::ArcLengthTable() { SetSinglePlace(SplineFrame{}); }

// Two equal entries keep the read of entry i + 1 valid, and a zero inverse step makes Locate
// return index 0 and fraction 0 for every distance.
void ArcLengthTable::SetSinglePlace(const SplineFrame& place) {
    entries_.assign(2, Entry{place.position, place.forward, place.up});
    length_ = 0.0f;
    step_ = 0.0f;
    inverseStep_ = 0.0f;
    lastSpan_ = 0;
}

void ArcLengthTable::Build(std::span<const CubicSegment> segments, glm::vec3 referenceUp,
                           const SplineFrame& fallback, float step) {
    // Written as a negation so that NaN also falls back to the default, along with zero and
    // negative steps.
    if (!(step > 0.0f)) step = kDefaultStep;

    std::vector<ArcStretch> stretches;
    double total = 0.0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        std::size_t n = ArcStretchCount(segments[i], step);
        for (std::size_t k = 0; k < n; ++k) {
            float u0 = static_cast<float>(k) / static_cast<float>(n);
            float u1 = k + 1 == n ? 1.0f : static_cast<float>(k + 1) / static_cast<float>(n);
            double s0 = total;
            total += SegmentArcLength(segments[i], u0, u1);
            stretches.push_back(ArcStretch{i, u0, u1, s0, total});
        }
    }
    // Also keeps the divisions by the step further down away from zero.
    if (stretches.empty() || total < 1e-6) {
        SetSinglePlace(fallback);
        return;
    }

    // One more entry than spans. A length of 1.01 at step 0.05 needs 21 spans, so 22 entries about
    // 0.0481 apart: the real step shrinks to fit the length and exceeds the wanted one only when
    // kMaxEntries caps the count.
    double wanted = std::ceil(total / step) + 1.0;
    std::size_t count =
        static_cast<std::size_t>(std::clamp(wanted, 2.0, static_cast<double>(kMaxEntries)));
    double stepD = total / static_cast<double>(count - 1);

    entries_.clear();
    entries_.reserve(count);
    glm::vec3 lastForward = fallback.forward;
    glm::vec3 lastUp = fallback.up;
    // Distances only grow from entry to entry, so this index moves forward and never restarts; all
    // lookups together take one pass over the stretches.
    std::size_t j = 0;
    for (std::size_t k = 0; k < count; ++k) {
        // The last entry takes the total itself, so rounding in the product can't leave it short
        // of the curve's end.
        double s = k + 1 == count ? total : stepD * static_cast<double>(k);
        while (j + 1 < stretches.size() && stretches[j].s1 < s) ++j;
        const ArcStretch& st = stretches[j];
        const CubicSegment& seg = segments[st.segment];
        double span = st.s1 - st.s0;
        double wantedInStretch = s - st.s0;
        // The first guess assumes constant speed within the stretch; a stretch of no length uses
        // its start.
        float u = span > 0.0 ? st.u0 + (st.u1 - st.u0) * static_cast<float>(wantedInStretch / span)
                             : st.u0;
        // Newton steps on the arc length within the stretch.
        for (int iteration = 0; iteration < 4; ++iteration) {
            double error = SegmentArcLength(seg, st.u0, u) - wantedInStretch;
            if (std::abs(error) < 1e-7) break;
            // Speed is the derivative of arc length by u, so error / speed is the Newton step.
            // Near zero speed that step would blow up, so the current guess stands.
            double speed = glm::length(seg.Derivative(u));
            if (speed < 1e-9) break;
            // The error is measured from st.u0, so u must stay inside this stretch.
            u = std::clamp(static_cast<float>(u - error / speed), st.u0, st.u1);
        }

        Entry e;
        e.position = seg.Position(u);
        glm::vec3 d = seg.Derivative(u);
        float dLen = glm::length(d);
        // Where the curve stands still it has no direction, so the previous entry's is kept, or
        // the fallback's for the first entry.
        e.forward = dLen > 1e-9f ? d / dLen : lastForward;
        glm::vec3 up = WithoutPartAlong(referenceUp, e.forward);
        if (glm::length(up) < 1e-4f) up = WithoutPartAlong(lastUp, e.forward);
        // Last resort when both the reference and the previous up run along the curve.
        if (glm::length(up) < 1e-4f) up = glm::cross(e.forward, fallback.right);
        e.up = glm::normalize(up);
        lastForward = e.forward;
        lastUp = e.up;
        entries_.push_back(e);
    }

    length_ = static_cast<float>(total);
    step_ = static_cast<float>(stepD);
    inverseStep_ = static_cast<float>(1.0 / stepD);
    // Locate limits its index to this, so the full length reads the last span at fraction 1
    // instead of running past the end: with 22 entries, x = 21 becomes index 20.
    lastSpan_ = entries_.size() - 2;
}

// A blend of two unit vectors is shorter than one, hence the rescaling. Opposite directions cancel
// out halfway, and then the earlier entry's forward is used.
glm::vec3 ArcLengthTable::BlendForward(std::size_t i, float f) const {
    const Entry& a = entries_[i];
    const Entry& b = entries_[i + 1];
    glm::vec3 v = a.forward + (b.forward - a.forward) * f;
    float lenSq = glm::dot(v, v);
    return lenSq > 1e-12f ? v * (1.0f / std::sqrt(lenSq)) : a.forward;
}

SplineFrame ArcLengthTable::Sample(float distance) const {
    std::size_t i;
    float f;
    Locate(distance, i, f);
    const Entry& a = entries_[i];
    const Entry& b = entries_[i + 1];
    SplineFrame out;
    out.position = a.position + (b.position - a.position) * f;
    out.forward = BlendForward(i, f);
    // Blending leaves up slightly tilted against the blended forward, so that part is removed
    // again; right then comes out perpendicular to both.
    glm::vec3 up = WithoutPartAlong(a.up + (b.up - a.up) * f, out.forward);
    float lenSq = glm::dot(up, up);
    out.up = lenSq > 1e-12f ? up * (1.0f / std::sqrt(lenSq)) : a.up;
    out.right = glm::cross(out.up, out.forward);
    return out;
}

glm::vec3 ArcLengthTable::Position(float distance) const {
    std::size_t i;
    float f;
    Locate(distance, i, f);
    return entries_[i].position + (entries_[i + 1].position - entries_[i].position) * f;
}

glm::vec3 ArcLengthTable::Forward(float distance) const {
    std::size_t i;
    float f;
    Locate(distance, i, f);
    return BlendForward(i, f);
}

}  // namespace engine
