// Component identity, enable flag and routine ownership.
#include "platform/scene/component.h"

#include "platform/core/type_name.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace engine {

Component::~Component() {
    // Components deleted without their destruction step (a world shutting down for good)
    // still leave the frame's lists.
    if (IsInStepLists() && owner_ && owner_->world_) owner_->world_->OnComponentDeleted(*this);
}

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ && owner_->world_) owner_->world_->OnComponentEnabledChanged(*this);
}

std::string Component::TypeName() const { return UnqualifiedTypeName(typeid(*this)); }

RoutineId Component::StartRoutine(Routine routine) {
    Runtime& rt = Runtime::Current();
    return rt.Routines().Start(*this, std::move(routine), rt.Time().Time(),
                               rt.Time().RealtimeSinceStartup());
}

void Component::StopRoutine(RoutineId id) {
    if (Runtime* rt = Runtime::TryCurrent()) rt->Routines().Stop(id);
}

}  // namespace engine
