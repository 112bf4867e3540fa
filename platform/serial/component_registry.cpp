// Component type lookup by name and by dynamic type.
#include "platform/serial/component_registry.h"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/scene/game_object.h"

namespace engine {

// Keeps component factories and finds them by name or by the dynamic type of a live component.
// Entries live in byName_, and byType_ only points at them, so a type has to be added before
// either lookup can create it. Both creation paths run the stored factory and hand the result to
// the object with the stored execution order.
void ComponentRegistry::Add(std::string typeName, std::type_index type, Factory factory,
                            int executionOrder) {
    if (typeName.empty()) throw std::logic_error("a component type needs a non-empty name");
    auto found = byName_.find(typeName);
    if (found != byName_.end()) {
        // Repeating a registration keeps the first factory and execution order.
        if (found->second.type == type) return;
        throw std::logic_error(fmt::format(
            "the component type name \"{}\" is already registered for another type", typeName));
    }
    // std::map nodes do not move on later insertions, so the address put into byType_ below stays
    // valid.
    auto [it, inserted] =
        byName_.emplace(std::move(typeName), Entry{type, std::move(factory), executionOrder});
    // The first name a type was registered under serves copies.
    byType_.emplace(type, &it->second);
}

bool ComponentRegistry::Contains(std::string_view typeName) const {
    return byName_.find(typeName) != byName_.end();
}

Component& ComponentRegistry::AddTo(GameObject& object, std::string_view typeName) const {
    auto it = byName_.find(typeName);
    if (it == byName_.end())
        throw std::invalid_argument(fmt::format("unknown component type \"{}\"", typeName));
    return object.AttachComponent(it->second.factory(), it->second.executionOrder);
}

Component& ComponentRegistry::AddSameTypeAs(GameObject& object, const Component& original) const {
    // typeid on a reference gives the dynamic type, so a derived component held as Component& is
    // matched as itself.
    auto it = byType_.find(std::type_index(typeid(original)));
    if (it == byType_.end())
        throw std::invalid_argument(fmt::format(
            "cannot copy a {} component: its type is not registered", original.TypeName()));
    return object.AttachComponent(it->second->factory(), it->second->executionOrder);
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> names;
    names.reserve(byName_.size());
    for (const auto& [name, entry] : byName_) names.push_back(name);
    return names;
}

}  // namespace engine
