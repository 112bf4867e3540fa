// Component identity, enable flag and routine ownership.
#include "platform/scene/component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ && owner_->world_) owner_->world_->OnComponentEnabledChanged(*this);
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

RoutineId Component::StartRoutine(Routine routine) {
    Runtime& rt = Runtime::Current();
    return rt.Routines().Start(*this, std::move(routine), rt.Time().Time(),
                               rt.Time().RealtimeSinceStartup());
}

void Component::StopRoutine(RoutineId id) {
    if (Runtime* rt = Runtime::TryCurrent()) rt->Routines().Stop(id);
}

void Component::StopAllRoutines() {
    if (Runtime* rt = Runtime::TryCurrent()) rt->Routines().StopAll(*this);
}

}  // namespace engine
