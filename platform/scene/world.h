// World: the live scene objects and the rules of their lifetime. It owns the root objects,
// runs the creation, enable, start, update, disable and destruction steps in execution order,
// defers destruction to the end of the frame, and keeps objects marked to survive scene loads.
//
// The per-frame passes (update, late update, GUI) walk lists that the world keeps as
// components are enabled, disabled and destroyed, so a frame in which nothing changes neither
// walks the tree nor sorts nor allocates. Each list holds the components that override its
// step, ordered by execution order rank, then by the order in which they were last enabled
// (for a scene that is the order of its tree, as its components are enabled in tree order).
// A pass visits the components listed when it began that are still enabled at their turn: a
// component enabled during a pass waits for the next pass, and one disabled and enabled again
// during a pass keeps its place. The pending starts run in the same order.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/scene/game_object.h"
#include "platform/scene/step_list.h"
#include "platform/scene/tree_order_list.h"

namespace engine {

class DebugGui;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Creates an active root object in the world.
    GameObject& CreateObject(std::string name);
    // Takes a tree built outside the world as a root and runs its steps.
    GameObject& Adopt(std::unique_ptr<GameObject> root);
    // Adopts several roots at once (a scene): their steps run in one execution-order pass.
    void AdoptAll(std::vector<std::unique_ptr<GameObject>> roots);

    // Deferred destruction: the object (with its children) or component stays present until
    // the end of the frame, then runs its disable and destruction steps and is deleted.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Runs the pending destructions (the end of a frame).
    void FlushDestroyed();

    // Objects marked here are roots that the next scene load keeps.
    void DontDestroyOnLoad(GameObject& object);
    bool IsPersistent(const GameObject& object) const;
    // Destroys at once every root not marked to survive scene loads.
    void DestroySceneObjects();
    // Destroys everything at once (shutdown).
    void DestroyAll();

    std::vector<GameObject*> Roots() const;
    GameObject* Find(std::string_view path) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        ForEachComponent([&](Component& c) {
            if (!found && c.GetGameObject().ActiveInHierarchy())
                if (auto* t = dynamic_cast<T*>(&c)) found = t;
        });
        return found;
    }

    // Frame steps.
    void RunPendingStarts();
    void RunUpdate();
    void RunLateUpdate();
    void RunGui(DebugGui& gui);

    // Lifecycle hooks used by GameObject and Component.
    void OnBecameActive(GameObject& object);
    void OnBecameInactive(GameObject& object);
    void OnComponentAdded(Component& component);
    void OnComponentEnabledChanged(Component& component);
    void OnComponentDeleted(Component& component);

    // Components in each per-frame list (for tests and tools).
    std::size_t UpdateListSize() const { return updateList_.Size(); }
    std::size_t LateUpdateListSize() const { return lateUpdateList_.Size(); }
    std::size_t GuiListSize() const { return guiList_.Size(); }

    // The UI graphics that are enabled on active objects, in tree order (the graphics list
    // and unlist themselves).
    TreeOrderList& UiGraphics() { return uiGraphics_; }
    const TreeOrderList& UiGraphics() const { return uiGraphics_; }
    // Changes whenever an object of the world moves to another parent or becomes a root.
    // While it stays the same, the objects keep their tree order among themselves (new objects
    // join at the end of their parent's children or of the roots).
    std::uint64_t ShapeVersion() const { return shapeVersion_; }

    // Called before a component's routines must stop (deactivation, destruction).
    std::function<void(Component&)> onRoutinesOwnerStopped;

private:
    friend class GameObject;
    std::unique_ptr<GameObject> TakeRoot(GameObject& root);
    void PutRoot(std::unique_ptr<GameObject> root);
    int RootIndex(const GameObject& root) const;

    void ForEachComponent(const std::function<void(Component&)>& fn) const;
    std::vector<Ref<Component>> CollectActive(GameObject& root) const;
    void Activate(std::vector<Ref<Component>> components);
    void EnableStep(Component& c);
    void DisableStep(Component& c);
    void Teardown(const std::vector<GameObject*>& roots);
    void TeardownComponent(Component& c);
    void BeginDestructionStep(Component& c);

    // The step lists: joined when enabled, left when disabled (at the end of the running pass
    // if one is running) or at once when destroyed.
    void JoinStepLists(Component& c);
    void LeaveStepLists(Component& c);
    void LeaveStepListsNow(Component& c);
    template <class Call>
    void RunPass(StepList& list, const char* step, Call call);
    void EndPass();
    void AddPendingStart(Component& c);

    // Before the roots, so that it outlives every component that may still be listed.
    TreeOrderList uiGraphics_{*this};
    std::uint64_t shapeVersion_ = 0;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Ref<GameObject>> persistent_;
    std::vector<Ref<GameObject>> pendingObjectDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;

    // The components waiting for their Start, one queue per execution order rank in the
    // order enabled, the queues by rank. Queues stay when emptied (a scene has a handful of
    // ranks), so that a join costs a lookup among the ranks and an append.
    struct StartQueue {
        int rank;
        std::vector<Ref<Component>> components;
    };
    using StartQueues = std::vector<StartQueue>;
    StartQueues pendingStart_;
    std::size_t pendingStartCount_ = 0;
    StartQueues startBatch_;  // the round of starts running now
    bool startsRunning_ = false;

    StepList updateList_{0};
    StepList lateUpdateList_{1};
    StepList guiList_{2};
    std::vector<Ref<Component>> leavingAfterPass_;
    int passDepth_ = 0;
    bool tearingDown_ = false;
};

// Writes the error line of a component step that raised `error` (its step, type and path).
void ReportStepFailure(Component& component, const char* step, const std::exception_ptr& error);

// Runs one component step, turning an exception into an error line with the component as
// context, so one faulty component never stops the frame.
template <class Fn>
void RunStep(Component& component, const char* step, Fn&& fn) {
    try {
        fn();
    } catch (...) {
        ReportStepFailure(component, step, std::current_exception());
    }
}

}  // namespace engine
