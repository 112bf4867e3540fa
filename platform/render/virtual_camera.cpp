// VirtualCamera settings, follow pose and listing.
#include "platform/render/virtual_camera.h"

#include <cmath>

#include "platform/render/look_rotation.h"
#include "platform/render/render_registry.h"

namespace engine {

// Lists a virtual camera while it is enabled and moves it towards its follow target. UpdatePose
// sets the position first, then derives the rotation from it. The registry, reached through the
// slot, decides which listed camera is live.
VirtualCamera::~VirtualCamera() { Unlist(*this, slot_); }

void VirtualCamera::Describe(FieldVisitor& fields) {
    fields("priority", priority_);
    fields("follow", follow_);
    fields("followOffset", followOffset_);
    fields("lookAtFollow", lookAtFollow_);
    fields("damping", damping_);
}

void VirtualCamera::OnEnable() {
    // Listing twice would leave a stale entry behind, as the slot remembers only one index.
    if (slot_.Listed()) return;
    if (RenderRegistry* registry = RenderRegistry::Current())
        enableSequence_ = registry->Add(*this, slot_);
}

void VirtualCamera::OnDisable() { Unlist(*this, slot_); }

void VirtualCamera::SetFollow(Transform& target) { follow_ = &target.Owner(); }

std::optional<glm::vec3> VirtualCamera::FollowPosition() const {
    GameObject* target = follow_.Get();
    if (!target) return std::nullopt;
    return target->GetTransform().Position() + followOffset_;
}

void VirtualCamera::UpdatePose(float dt) {
    GameObject* target = follow_.Get();
    if (!target) return;
    Transform& t = GetTransform();
    glm::vec3 goal = target->GetTransform().Position() + followOffset_;
    glm::vec3 position = goal;
    if (damping_ > 0.0f) {
        // With damping 0.5 and dt 0.5 the step is 1 - exp(-1), about 0.63, so a gap of 10 shrinks
        // to about 3.7. A dt of 0 leaves the position unchanged.
        float step = dt > 0.0f ? 1.0f - std::exp(-dt / damping_) : 0.0f;
        glm::vec3 current = t.Position();
        position = current + (goal - current) * step;
    }
    t.SetPosition(position);
    // Aims at the target itself, without the offset; when LookRotation yields no value, the old
    // rotation stays.
    if (lookAtFollow_)
        if (auto rotation = LookRotation(target->GetTransform().Position() - position))
            t.SetRotation(*rotation);
}

bool VirtualCamera::IsLive() const {
    return slot_.Listed() && slot_.owner->LiveVirtualCamera() == this;
}

}  // namespace engine
