// Component: behaviour attached to a scene object. The runtime calls its steps: creation
// (Awake), enable, before-first-frame (Start), every frame (Update, LateUpdate), the debug GUI
// pass, trigger contacts, disable and destruction. A type's execution order rank (a static
// `kExecutionOrder`, lower first, default 0) orders the creation, enable, start and update steps.
#pragma once

#include <concepts>
#include <memory>
#include <string>

#include "platform/core/object.h"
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
using RoutineId = std::uint64_t;

class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *owner_; }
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
    void StopAllRoutines();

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

    GameObject* owner_ = nullptr;  // the object that owns this component
    int executionOrder_ = 0;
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

}  // namespace engine

// Component::GetComponent needs the complete GameObject; keep the two headers together.
#include "platform/scene/game_object.h"  // IWYU pragma: export
