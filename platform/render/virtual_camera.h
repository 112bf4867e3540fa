// VirtualCamera: a camera pose that follows a target. The camera brain moves every listed
// virtual camera to its follow pose each frame and places the main camera at the pose of the
// live one (the highest priority; among equals, the one enabled last).
//
// Follow pose: position = the follow target's world position + the follow offset, the offset
// taken in world axes (it does not turn with the target). With `damping` above 0 the camera
// closes the gap gradually: each frame of dt seconds it covers 1 - exp(-dt / damping) of the
// remaining distance, so a given sequence of frame times always gives the same path. With
// `lookAtFollow` the camera turns its forward axis to the target (world up as up); otherwise it
// keeps the rotation it has. Without a follow target it stays where it is.
//
// The follow offset is this component's follow-offset part: code that tweens it holds a
// Ref<VirtualCamera> and calls FollowOffset() / SetFollowOffset().
#pragma once

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "platform/render/slot_list.h"
#include "platform/scene/component.h"

namespace engine {

class VirtualCamera : public Component {
public:
    VirtualCamera() = default;
    ~VirtualCamera() override;

    void Describe(FieldVisitor& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    int Priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }

    // The follow target, or nullptr (none set, or its object is gone).
    GameObject* Follow() const { return follow_.Get(); }
    void SetFollow(GameObject* target) { follow_ = target; }
    void SetFollow(Transform& target);
    void ClearFollow() { follow_ = nullptr; }

    glm::vec3 FollowOffset() const { return followOffset_; }
    void SetFollowOffset(const glm::vec3& offset) { followOffset_ = offset; }

    void SetLookAtFollow(bool on) { lookAtFollow_ = on; }

    // Seconds; 0 (or less) follows at once.
    float Damping() const { return damping_; }
    void SetDamping(float seconds) { damping_ = seconds; }

    // Where the follow pose puts this camera now, or nullopt without a follow target.
    std::optional<glm::vec3> FollowPosition() const;
    // One frame of dt seconds towards the follow pose (the camera brain calls it).
    void UpdatePose(float dt);

    // Listed in a render registry (enabled on an active object in a runtime).
    bool IsListed() const { return slot_.Listed(); }
    // Whether this is the registry's live virtual camera.
    bool IsLive() const;
    // Grows with every enable; breaks priority ties in favour of the latest.
    std::uint64_t EnableSequence() const { return enableSequence_; }

private:
    int priority_ = 0;
    Ref<GameObject> follow_;
    glm::vec3 followOffset_{0.0f, 0.0f, -10.0f};
    bool lookAtFollow_ = false;
    float damping_ = 0.0f;
    RegistrySlot slot_;
    std::uint64_t enableSequence_ = 0;
};

}  // namespace engine
