// ComponentRegistry: the component types that scene files, templates and copies can create,
// by their unqualified class name. Game modules fill it through explicit registration
// functions (RegisterXxxComponents); nothing registers itself during static initialisation.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/scene/component.h"

namespace engine {

class GameObject;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // Registers T under `typeName` with its execution order rank. Registering the same type
    // under the same name again is harmless; a name taken by another type is refused with
    // std::logic_error.
    // typeName is moved into Add; the value-parameter check misses a move into a call that
    // depends on T.
    template <class T>
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    void Register(std::string typeName) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        static_assert(std::is_default_constructible_v<T>,
                      "registered components need a default constructor");
        Add(
            std::move(typeName), typeid(T), [] { return MakeComponent<T>(); },
            ExecutionOrderOf<T>());
    }

    bool Contains(std::string_view typeName) const;

    // Creates a component of the named type on the object; std::invalid_argument when the
    // name is unknown.
    Component& AddTo(GameObject& object, std::string_view typeName) const;

    // Creates a component of the same dynamic type as `original` on the object (copies);
    // std::invalid_argument when that type was never registered.
    Component& AddSameTypeAs(GameObject& object, const Component& original) const;

    // The registered names, sorted.
    std::vector<std::string> TypeNames() const;

private:
    struct Entry {
        std::type_index type;
        Factory factory;
        int executionOrder;
    };

    void Add(std::string typeName, std::type_index type, Factory factory, int executionOrder);

    std::map<std::string, Entry, std::less<>> byName_;
    std::map<std::type_index, const Entry*> byType_;
};

}  // namespace engine
