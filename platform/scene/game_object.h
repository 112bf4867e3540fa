// GameObject: a node of the scene tree. It owns its children and its components, has a name,
// a tag, an active flag and a transform. Objects built outside the world (scene loading,
// templates) run no steps until the world adopts them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/prefetch.h"
#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace engine {

class World;

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    // Activation runs the creation and enable steps of components that become active, and
    // deactivation the disable steps.
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    GameObject* Parent() const { return parent_; }
    // Asks the processor for what reading this object's world pose reads of it (the parent
    // pointer and the transform with its world matrix), without reading it.
    void PrefetchPose() const { Prefetch(&parent_, 4); }
    GameObject& Root();
    std::size_t ChildCount() const { return children_.size(); }
    GameObject& Child(std::size_t index) const { return *children_.at(index); }
    std::vector<GameObject*> Children() const;
    // Creates an active child (in the world when this object is).
    GameObject& CreateChild(std::string name);
    // Takes ownership of a tree built outside the world and makes it the last child.
    GameObject& AdoptChild(std::unique_ptr<GameObject> child);
    // Takes this object out of its parent's tree, for trees outside the world (loaders and
    // authoring steps): the caller owns it from then on. std::logic_error for an object in a
    // world (World::Destroy removes those) or one without a parent.
    std::unique_ptr<GameObject> DetachFromParent();
    // Moves this object under another parent of the same world (nullptr: a root of the
    // world). With worldPositionStays the world position, rotation and scale are kept.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int SiblingIndex() const;
    // Finds a descendant by a '/'-separated path of names.
    GameObject* Find(std::string_view path) const;
    // The '/'-separated names from the root down to this object, for messages.
    std::string Path() const;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = MakeComponent<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AttachComponent(std::move(component), ExecutionOrderOf<T>());
        return ref;
    }
    Component& AttachComponent(std::unique_ptr<Component> component, int executionOrder);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    std::vector<Component*> Components() const;
    // Indexed access in attachment order without building a list, for hot paths such as
    // contact delivery. A component whose destruction step has run reads as nullptr; the count
    // only shrinks when the frame's destructions are carried out.
    std::size_t ComponentCount() const { return components_.size(); }
    Component* ComponentAt(std::size_t index) const {
        Component* c = components_[index].get();
        return c->destroyed_ ? nullptr : c;
    }
    // Calls fn(Component&) for each component, in order, as Components() lists them but without
    // a copy: fn must not add or destroy components of this object.
    template <class F>
    void ForEachComponent(F&& fn) const {
        for (const auto& c : components_)
            if (!c->destroyed_) fn(*c);
    }

    World* GetWorld() const { return world_; }
    bool IsInWorld() const { return world_ != nullptr; }

private:
    friend class World;
    friend class Component;
    friend class Transform;

    void SetWorldRecursive(World* world);
    std::unique_ptr<GameObject> DetachChild(GameObject& child);
    std::unique_ptr<Component> DetachComponent(Component& component);

    // What a frame reads of every object (the active flag and the parent, walked for the
    // activity and the world pose, and the local pose) comes first, packed together.
    bool activeSelf_ = true;
    GameObject* parent_ = nullptr;  // observer; the parent owns this object
    Transform transform_{*this};
    World* world_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::string tag_ = "Untagged";
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

template <class T>
requires std::is_base_of_v<Component, T>
bool FieldTraits<Ref<T>>::Slot::Assign(GameObject* object) {
    if (!object) {
        ref = nullptr;
        return true;
    }
    T* component = object->GetComponent<T>();
    ref = component;
    return component != nullptr;
}

}  // namespace engine
