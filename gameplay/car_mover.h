// CarMover: drives a car across the track on its own timing. The car goes between two places,
// `from` and `to`, given as offsets from where the level puts the object and along the object's
// own axes as placed (so a lane is placed and turned like any object), taking `travelTime`
// seconds for the way and standing `waitTime` seconds at the start of each way. With
// `pingPong` it comes back the same way; otherwise every way starts again at `from`. The car
// faces the way it goes (its forward axis is what a hit throws the animals along).
//
// The timing is the object's own: `phase` is how many seconds into its cycle the car is when the
// level starts, and its clock runs with game time (time scale included) from its first frame.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/component.h"

namespace gameplay {

class CarMover : public engine::Component {
public:
    glm::vec3 from{-12.0f, 0.0f, 0.0f};
    glm::vec3 to{12.0f, 0.0f, 0.0f};
    float travelTime = 2.0f;  // seconds for one way; above 0
    float waitTime = 1.0f;    // seconds standing before each way; 0 or more
    float phase = 0.0f;       // seconds into the cycle at the level start
    bool pingPong = true;

    void Describe(engine::FieldVisitor& fields) override;
    void OnLoaded(engine::LoadContext& context) override;
    void Awake() override;
    void Update() override;

    // Seconds of one whole cycle: there and back with pingPong, else one way.
    float Period() const;
    // Where the car is (offset from its place) and which way it faces, `t` seconds into the
    // cycle (any t; it wraps).
    struct Pose {
        glm::vec3 offset;
        glm::vec3 facing;
    };
    Pose PoseAt(float t) const;

private:
    void Apply();

    glm::vec3 origin_{0.0f};
    glm::quat placedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float clock_ = 0.0f;
};

}  // namespace gameplay
