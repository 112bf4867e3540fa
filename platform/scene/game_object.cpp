// Scene object tree: ownership of children and components, activation, lookup.
#include "platform/scene/game_object.h"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/scene/world.h"

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() {
    // Components go first so that no component outlives the object it points at.
    components_.clear();
    // Left to the members' own destruction, children_ would go before components_, because it is
    // declared later. Clearing both by hand keeps the order: this object's components, then the
    // subtrees.
    children_.clear();
}

bool GameObject::ActiveInHierarchy() const {
    // The walk starts at this object, so its own flag counts too, and one cleared flag on the way
    // to the root is enough for false.
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Compares the effective state before and after, not the flag. Under an inactive parent both
    // reads give false, so only the flag changes and no steps run.
    bool was = ActiveInHierarchy();
    activeSelf_ = active;
    bool now = ActiveInHierarchy();
    if (!world_ || was == now) return;
    if (now)
        world_->OnBecameActive(*this);
    else
        world_->OnBecameInactive(*this);
}

GameObject& GameObject::Root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

std::vector<GameObject*> GameObject::Children() const {
    std::vector<GameObject*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

GameObject& GameObject::CreateChild(std::string name) {
    return AdoptChild(std::make_unique<GameObject>(std::move(name)));
}

GameObject& GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
    if (!child)
        throw std::invalid_argument(fmt::format("AdoptChild: no object given to '{}'", Path()));
    if (child->world_)
        throw std::logic_error(
            fmt::format("AdoptChild: '{}' already belongs to a world; move it under '{}' with "
                        "SetParent instead",
                        child->Path(), Path()));
    // Taken before the move below empties `child`.
    GameObject& ref = *child;
    ref.parent_ = this;
    children_.push_back(std::move(child));
    // The whole subtree gets its world pointer before any step runs, so a step that looks at a
    // descendant finds it in the world already. An inactive subtree joins without being activated.
    if (world_) {
        ref.SetWorldRecursive(world_);
        if (ref.ActiveInHierarchy()) world_->OnBecameActive(ref);
    }
    return ref;
}

// Hands ownership to the caller, or returns nullptr when `child` is not a direct child. The world
// pointer stays set, which SetParent relies on when it moves an object within one world.
std::unique_ptr<GameObject> GameObject::DetachChild(GameObject& child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == &child) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            children_.erase(it);
            owned->parent_ = nullptr;
            return owned;
        }
    }
    return nullptr;
}

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    if (world_) throw std::logic_error("DetachFromParent: the object is in a world");
    if (!parent_) throw std::logic_error("DetachFromParent: the object has no parent");
    return parent_->DetachChild(*this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Starts at the new parent itself, so making an object its own parent is refused as well as
    // moving it below a descendant.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this)
            throw std::logic_error(
                fmt::format("SetParent: '{}' cannot move under '{}', which lies inside it", Path(),
                            parent->Path()));
    // Two objects outside a world both hold nullptr here and pass, so trees under construction can
    // be rearranged.
    if (parent && parent->world_ != world_)
        throw std::logic_error(
            fmt::format("SetParent: '{}' and its new parent '{}' belong to different worlds",
                        Path(), parent->Path()));
    if (!parent && !world_)
        throw std::logic_error(fmt::format(
            "SetParent: '{}' is not in a world, so it cannot become a root; adopt it into the "
            "world first (World::Adopt)",
            Path()));
    // With this check passed, an object without a parent is a root of a world, so the TakeRoot
    // branch below never meets a null world_.
    if (!parent_ && !world_)
        throw std::logic_error(fmt::format(
            "SetParent: '{}' is outside a world and has no parent, so whoever holds it owns it; "
            "hand it over with AdoptChild instead",
            Path()));

    // Pose and activity depend on the chain of parents, so they are read before the object leaves
    // its old place.
    glm::vec3 position = transform_.Position();
    glm::quat rotation = transform_.Rotation();
    glm::vec3 scale = transform_.LossyScale();
    bool was = ActiveInHierarchy();

    if (world_) ++world_->shapeVersion_;
    std::unique_ptr<GameObject> self =
        parent_ ? parent_->DetachChild(*this) : world_->TakeRoot(*this);
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
    } else {
        world_->PutRoot(std::move(self));
    }

    if (worldPositionStays) {
        transform_.SetPosition(position);
        transform_.SetRotation(rotation);
        // The local scale is the kept world scale divided by the parent's, axis by axis: 6 under a
        // parent of 2 gives 3. An axis where the parent's scale is 0 is not divided and takes the
        // world value as it is.
        glm::vec3 parentScale = parent_ ? parent_->transform_.LossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0.0f) scale[i] /= parentScale[i];
        transform_.SetLocalScale(scale);
    }

    // The world hears of a change only once the object sits in its new place with its final pose,
    // so steps run from here see both.
    bool now = ActiveInHierarchy();
    if (world_ && was != now) {
        if (now)
            world_->OnBecameActive(*this);
        else
            world_->OnBecameInactive(*this);
    }
}

std::string GameObject::Path() const {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = this; o; o = o->parent_) chain.push_back(o);
    std::string path;
    // The chain was gathered from this object upwards, so it is read backwards to put the root
    // first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->Name();
    }
    return path;
}

int GameObject::SiblingIndex() const {
    if (!parent_) return world_ ? world_->RootIndex(*this) : 0;
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return 0;
}

// Each part picks the first child of that name and never goes back to try a later one: with two
// children "Arm", "Arm/Hand" looks only in the first. An empty path gives this object, and one
// trailing slash is ignored.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& c : current->children_)
            if (c->Name() == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component, int executionOrder) {
    if (!component)
        throw std::invalid_argument(
            fmt::format("AttachComponent: no component given to '{}'", Path()));
    Component& ref = *component;
    ref.owner_ = this;
    ref.executionOrder_ = executionOrder;
    // Owner and list entry are in place before the world is told, so whatever it does with the
    // component can reach this object through it.
    components_.push_back(std::move(component));
    if (world_) world_->OnComponentAdded(ref);
    return ref;
}

// The component keeps its owner pointer after leaving the list, and its destructor still reads it
// to reach the world.
std::unique_ptr<Component> GameObject::DetachComponent(Component& component) {
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->get() == &component) {
            std::unique_ptr<Component> owned = std::move(*it);
            components_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

// A snapshot: the list stays usable if components are added meanwhile. Components whose
// destruction is marked are left out though components_ still holds them.
std::vector<Component*> GameObject::Components() const {
    std::vector<Component*> out;
    for (const auto& c : components_)
        if (!c->destroyed_) out.push_back(c.get());
    return out;
}

// Sets pointers only and runs no steps; components need no visit because they reach the world
// through their owner.
void GameObject::SetWorldRecursive(World* world) {
    world_ = world;
    for (auto& c : children_) c->SetWorldRecursive(world);
}

}  // namespace engine
