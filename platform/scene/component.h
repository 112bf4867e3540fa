// Component: behaviour attached to a scene object. The runtime calls its steps: creation
// (Awake), enable, before-first-frame (Start), every frame (Update, LateUpdate), the debug GUI
// pass, trigger contacts, disable and destruction. A type's execution order rank (a static
// `kExecutionOrder`, lower first, default 0) orders the creation, enable, start and update steps.
//
// The frame calls Update, LateUpdate and OnGUI only on components whose type overrides them:
// AddComponent<T> and the component registry find that out from T at compile time. A
// component made some other way and attached through AttachComponent takes part in all three.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/object.h"
#include "platform/core/prefetch.h"
#include "platform/core/ref.h"
#include "platform/serial/field_visitor.h"

namespace engine {

class GameObject;
class Transform;
class World;
class DebugGui;
class Collider;
class LoadContext;
class Routine;
class StepList;
using RoutineId = std::uint64_t;

// The per-frame steps a component takes part in, as a set of bits.
using FrameSteps = std::uint8_t;
inline constexpr FrameSteps kUpdateStep = 1;
inline constexpr FrameSteps kLateUpdateStep = 2;
inline constexpr FrameSteps kGuiStep = 4;
inline constexpr FrameSteps kAllFrameSteps = kUpdateStep | kLateUpdateStep | kGuiStep;

class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *owner_; }
    // Asks the processor for what GetGameObject() reads, without reading it.
    void PrefetchOwner() const { engine::Prefetch(&owner_); }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and its enable step has run.
    bool IsActiveAndEnabled() const { return enabledState_; }

    int ExecutionOrder() const { return executionOrder_; }
    // The unqualified class name, as scene files name component types.
    std::string TypeName() const;

    template <class T>
    T* GetComponent() const;

    // Settings, for scene files, templates and copies. Derived types list theirs and call the
    // base first.
    virtual void Describe(FieldVisitor& fields) { (void)fields; }

    // Deferred routines owned by this component: stopped when it is destroyed or its object is
    // deactivated.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);

    // Steps, called by the runtime. Public so that the runtime and tests can reach them
    // through a base reference; game code never calls them directly.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI(DebugGui& gui) { (void)gui; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }

    // Authoring step: the scene loader calls it on every component of a scene or template file
    // once every field and reference of the file is read, before the world adopts the objects
    // and before any creation step (see platform/serial/load_context.h). It may add objects to
    // the tree; a problem of the file is reported by throwing engine::SceneDataError.
    virtual void OnLoaded(LoadContext& context) { (void)context; }

    // Lifecycle bookkeeping, read by the runtime.
    bool Awoken() const { return awoken_; }
    bool Started() const { return started_; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    friend class StepList;
    template <class T, class... Args>
    friend std::unique_ptr<T> MakeComponent(Args&&... args);

    static constexpr int kStepListCount = 3;
    bool IsInStepLists() const {
        for (std::uint32_t slot : stepSlots_)
            if (slot != UINT32_MAX) return true;
        return false;
    }

    GameObject* owner_ = nullptr;  // the object that owns this component
    // Place in each of the world's step lists (update, late update, GUI); UINT32_MAX: none.
    std::uint32_t stepSlots_[kStepListCount] = {UINT32_MAX, UINT32_MAX, UINT32_MAX};
    int executionOrder_ = 0;
    FrameSteps frameSteps_ = kAllFrameSteps;
    bool enabled_ = true;
    bool enabledState_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

template <class T>
concept HasExecutionOrder = requires {
    { T::kExecutionOrder } -> std::convertible_to<int>;
};

template <class T>
constexpr int ExecutionOrderOf() {
    if constexpr (HasExecutionOrder<T>)
        return T::kExecutionOrder;
    else
        return 0;
}

// The per-frame steps that T overrides. `&T::Update` names Component's own member, with the
// type `void (Component::*)()`, unless T or a base between declares an Update of its own. A
// name that cannot be taken here (overloaded, or not public) counts as overridden, so the
// answer errs towards calling the step.
template <class T>
constexpr FrameSteps FrameStepsOf() {
    static_assert(std::is_base_of_v<Component, T>);
    FrameSteps steps = 0;
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
            steps |= kUpdateStep;
    } else {
        steps |= kUpdateStep;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            steps |= kLateUpdateStep;
    } else {
        steps |= kLateUpdateStep;
    }
    if constexpr (requires { &T::OnGUI; }) {
        if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)(DebugGui&)>)
            steps |= kGuiStep;
    } else {
        steps |= kGuiStep;
    }
    return steps;
}

// Makes a component of type T that knows which per-frame steps it takes part in.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->frameSteps_ = FrameStepsOf<T>();
    return component;
}

}  // namespace engine

// Component::GetComponent needs the complete GameObject; keep the two headers together.
#include "platform/scene/game_object.h"  // IWYU pragma: export
