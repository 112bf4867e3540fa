// Spot: one slot of the crowd's formation. It says how far behind the leader a member runs,
// measured along the track, how far to the side of the track's centre line, and the slot's
// fill priority among free slots.
//
// A slot made by a generator also has an identity: copies of one slot share it and no two
// slots ever do, whatever their fields, so the crowd tells slots apart by identity and never by
// value. A record read from scene or template data (a member's own, before it is given a slot)
// has no identity.
#pragma once

#include <cstdint>

#include "platform/serial/field_visitor.h"

namespace gameplay {

struct Spot {
    float forwardOffset = 0.0f;  // world units behind the leader along the track
    float rightOffset = 0.0f;    // world units to the right of the centre line (negative: left)
    int index = 0;               // fill priority among free slots, smallest first

    Spot() = default;
    Spot(float forwardOffset, float rightOffset, int index)
        : forwardOffset(forwardOffset), rightOffset(rightOffset), index(index) {}

    // The slot's identity: the generator that made it (its instance id) and the slot's number
    // there, counting from 1; both 0 for a record that no generator made.
    std::uint64_t Source() const { return source_; }
    std::uint64_t Id() const { return id_; }
    bool HasIdentity() const { return id_ != 0; }
    // True for two copies of one generated slot.
    bool IsSameSlot(const Spot& other) const {
        return id_ != 0 && id_ == other.id_ && source_ == other.source_;
    }

    // Data holds the three fields; the identity is never written or read.
    void Describe(engine::FieldVisitor& f) {
        f("forwardOffset", forwardOffset);
        f("rightOffset", rightOffset);
        f("index", index);
    }

private:
    friend class CrowdSpotGenerator;
    std::uint64_t source_ = 0;
    std::uint64_t id_ = 0;
};

}  // namespace gameplay
