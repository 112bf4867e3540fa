// Walks over object trees for the gameplay components: the components of one type on the
// active objects at or under an object, in hierarchy order (the object itself first, then each
// child's subtree in child order).
#pragma once

#include <vector>

#include "platform/scene/game_object.h"

namespace gameplay {

template <class T>
void CollectInActiveTree(const engine::GameObject& root, std::vector<T*>& out) {
    if (!root.ActiveInHierarchy()) return;
    for (std::size_t i = 0; i < root.ComponentCount(); ++i)
        if (auto* t = dynamic_cast<T*>(root.ComponentAt(i))) out.push_back(t);
    for (std::size_t i = 0; i < root.ChildCount(); ++i) CollectInActiveTree(root.Child(i), out);
}

template <class T>
std::vector<T*> ComponentsInActiveTree(const engine::GameObject& root) {
    std::vector<T*> out;
    CollectInActiveTree(root, out);
    return out;
}

// Every component of type T in the trees of the given roots, active or not.
template <class T>
void CollectInTree(const engine::GameObject& root, std::vector<T*>& out) {
    for (std::size_t i = 0; i < root.ComponentCount(); ++i)
        if (auto* t = dynamic_cast<T*>(root.ComponentAt(i))) out.push_back(t);
    for (std::size_t i = 0; i < root.ChildCount(); ++i) CollectInTree(root.Child(i), out);
}

}  // namespace gameplay
