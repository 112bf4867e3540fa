// Whether something carried along a track meets a trigger, and where first: the track is a
// chain of splines, and what is carried is a ball held in the frame of a follower on it (the
// follower's place plus its sideways offset, facing the track), as a crowd's leader carries its
// trigger sphere and a member its body. The ball is moved in small steps along the track, finer
// than the distance a crowd runs in one frame, and tested against each collider's world shape
// as the scene places it.
#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/collider.h"
#include "platform/splines/spline.h"

namespace gameplay {

struct TrackProbe {
    float side = 0.0f;       // the follower's sideways offset (positive: right)
    glm::vec3 centre{0.0f};  // the ball's centre in the follower's frame (x right, z forward)
    float radius = 0.0f;
};

// The ball that a collider's world shape fits around: a sphere as it is, a box or a capsule by
// the largest ball inside it (what surely meets whatever the ball meets). Centre in the frame of
// `frameObject`, which must be the collider's object or one of its parents.
TrackProbe ProbeOf(const engine::Collider& collider, const engine::GameObject& frameObject);

// Distance from a world point to the collider's shape as the scene places it (0 inside).
float DistanceTo(const engine::Collider& collider, const glm::vec3& point);

// Whether the two colliders' layers let them meet (each one's mask holds the other's layer).
bool LayersMeet(const engine::Collider& a, const engine::Collider& b);

// Total length of the chain.
float ChainLength(const std::vector<const engine::Spline*>& chain);

// The distance along the chain, from `from` on, at which the probe first meets one of the
// colliders; nullopt when it never does before the chain ends. `hit`, when given, receives the
// collider met.
std::optional<float> FirstContact(const std::vector<const engine::Spline*>& chain, float from,
                                  const TrackProbe& probe,
                                  const std::vector<const engine::Collider*>& colliders,
                                  const engine::Collider** hit = nullptr);

}  // namespace gameplay
