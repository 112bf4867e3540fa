// Carrying a ball along a chain of splines and testing it against collider shapes.
#include "gameplay/track_reach.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace gameplay {

namespace {

// Step along the track: a crowd at 6 units per second covers 0.1 in a frame of 1/60 s.
constexpr float kStep = 0.05f;
// Long tracks get a coarser step rather than more samples.
constexpr float kMaxSamples = 200000.0f;

// A collider's shape in world units. The scale is already in `shape` and `centre`, so going into
// the shape's own axes takes only a shift and an inverse rotation.
struct WorldShape {
    engine::ColliderShape shape;
    glm::vec3 centre;
    glm::quat rotation;
};

WorldShape ShapeOf(const engine::Collider& collider) {
    const engine::Transform& t = collider.GetTransform();
    const glm::vec3 scale = t.LossyScale();
    const glm::quat rotation = t.Rotation();
    // The centre offset is scaled in the object's axes before it is rotated; the other order would
    // misplace it under uneven scale.
    return WorldShape{collider.WorldShape(scale),
                      t.Position() + rotation * (scale * collider.Center()), rotation};
}

}  // namespace

TrackProbe ProbeOf(const engine::Collider& collider, const engine::GameObject& frameObject) {
    const WorldShape w = ShapeOf(collider);
    float radius = w.shape.dims.x;
    // A box's dims are half extents, so the smallest one bounds the ball: 0.5, 1 and 2 give radius
    // 0.5.
    if (w.shape.kind == engine::ColliderShape::Kind::Box)
        radius = std::min({w.shape.dims.x, w.shape.dims.y, w.shape.dims.z});
    const engine::Transform& frame = frameObject.GetTransform();
    TrackProbe probe;
    // Only the frame's position and rotation are undone, not its scale, so the centre stays in
    // world units, as FirstContact needs.
    probe.centre = glm::inverse(frame.Rotation()) * (w.centre - frame.Position());
    probe.radius = radius;
    return probe;
}

float DistanceTo(const engine::Collider& collider, const glm::vec3& point) {
    const WorldShape w = ShapeOf(collider);
    const glm::vec3 local = glm::inverse(w.rotation) * (point - w.centre);
    switch (w.shape.kind) {
        case engine::ColliderShape::Kind::Box: {
            // A point inside the box clamps to itself, which gives distance 0.
            const glm::vec3 nearest = glm::clamp(local, -w.shape.dims, w.shape.dims);
            return glm::length(local - nearest);
        }
        case engine::ColliderShape::Kind::Capsule: {
            // For a capsule, dims.z holds the axis number as a float; the clamp keeps it a valid
            // vector index.
            const int axis = std::clamp(static_cast<int>(w.shape.dims.z), 0, 2);
            // Half the core segment, without the round caps: height 2 and radius 0.5 give 0.5. A
            // height below two radii gives 0, a plain sphere.
            const float half = std::max(0.0f, 0.5f * w.shape.dims.y - w.shape.dims.x);
            glm::vec3 nearest(0.0f);
            nearest[axis] = std::clamp(local[axis], -half, half);
            return std::max(0.0f, glm::length(local - nearest) - w.shape.dims.x);
        }
        case engine::ColliderShape::Kind::Sphere:
        default: return std::max(0.0f, glm::length(local) - w.shape.dims.x);
    }
}

bool LayersMeet(const engine::Collider& a, const engine::Collider& b) {
    auto holds = [](int mask, int layer) {
        // The range test must come first, since shifting by a negative or too large count is
        // undefined.
        return layer >= 0 && layer < engine::Collider::kLayerCount &&
               ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
    };
    return holds(a.LayerMask(), b.Layer()) && holds(b.LayerMask(), a.Layer());
}

float ChainLength(const std::vector<const engine::Spline*>& chain) {
    float total = 0.0f;
    for (const engine::Spline* s : chain) total += s->Length();
    return total;
}

std::optional<float> FirstContact(const std::vector<const engine::Spline*>& chain, float from,
                                  const TrackProbe& probe,
                                  const std::vector<const engine::Collider*>& colliders,
                                  const engine::Collider** hit) {
    if (colliders.empty()) return std::nullopt;
    const float total = ChainLength(chain);
    // The coarser step takes over above 10000 units: a chain of 20000 is sampled every 0.1.
    const float step = std::max(kStep, total / kMaxSamples);
    float start = 0.0f;  // chain distance at the start of the spline
    for (const engine::Spline* spline : chain) {
        const float length = spline->Length();
        // With `from` 12 and a first spline of 10, s starts at 12 and the loop is skipped; the
        // next spline starts at 2.
        float s = std::max(0.0f, from - start);
        while (s <= length) {
            const engine::SplineFrame f = spline->Sample(s);
            const glm::vec3 centre = f.position + f.right * (probe.side + probe.centre.x) +
                                     f.up * probe.centre.y + f.forward * probe.centre.z;
            for (const engine::Collider* c : colliders) {
                // At one sample the first collider in list order wins, even if another is nearer.
                if (DistanceTo(*c, centre) <= probe.radius) {
                    if (hit) *hit = c;
                    return start + s;
                }
            }
            // The exact end is sampled too: length 0.12 gives 0, 0.05, 0.1, 0.12. Without this
            // break, s would stay at the end forever.
            if (s == length) break;
            s = std::min(s + step, length);
        }
        start += length;
    }
    return std::nullopt;
}

}  // namespace gameplay
