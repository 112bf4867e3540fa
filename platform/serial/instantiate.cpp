// Deep copies through the field descriptions, and template instances at run time.
#include "platform/serial/instantiate.h"

#include <fmt/format.h>

#include <charconv>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "platform/resources/resource_store.h"
#include "platform/runtime/runtime.h"
#include "platform/serial/component_registry.h"
#include "platform/serial/json_fields.h"
#include "platform/serial/scene_loader.h"

namespace engine {

namespace {

// Copies object trees in two passes and places the results in the live world. CopyStructure first
// builds the objects, transforms and bare components, filling a map from originals to copies and a
// list of ComponentPair. CloneDetached then writes each original's fields to JSON and reads them
// into its copy. The second pass has to wait for the whole tree, because a reference may point at
// an object or component that comes later in it. Instantiate and InstantiateTemplate pass the
// finished tree to Place.
struct ComponentPair {
    Component* original;
    Component* copy;
};

// Recurses depth first and keeps the order of components and children. Described fields are not
// copied here; new components hold what their factory gave them.
std::unique_ptr<GameObject> CopyStructure(const GameObject& original,
                                          const ComponentRegistry& registry,
                                          std::unordered_map<const GameObject*, GameObject*>& map,
                                          std::vector<ComponentPair>& components) {
    auto copy = std::make_unique<GameObject>(original.Name());
    copy->SetTag(original.Tag());
    copy->SetActive(original.ActiveSelf());
    const Transform& from = original.GetTransform();
    Transform& to = copy->GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    map.emplace(&original, copy.get());
    for (Component* c : original.Components()) {
        Component& added = registry.AddSameTypeAs(*copy, *c);
        added.SetEnabled(c->Enabled());
        components.push_back(ComponentPair{c, &added});
    }
    for (GameObject* child : original.Children())
        copy->AdoptChild(CopyStructure(*child, registry, map, components));
    return copy;
}

}  // namespace

std::unique_ptr<GameObject> CloneDetached(const GameObject& original,
                                          const ComponentRegistry& registry) {
    std::unordered_map<const GameObject*, GameObject*> map;
    std::vector<ComponentPair> components;
    std::unique_ptr<GameObject> root = CopyStructure(original, registry, map, components);

    // References travel as indices into `targets`: the copy of an object inside the tree,
    // or the object itself when it lies outside.
    std::vector<GameObject*> targets;
    FieldWriteOptions write;
    // Example: a component refers first to an object in the tree, then to one outside. targets
    // becomes {copy, outside object} and the tokens are "0" and "1".
    write.nameObject = [&](const GameObject& object) {
        auto it = map.find(&object);
        targets.push_back(it != map.end() ? it->second : const_cast<GameObject*>(&object));
        return std::to_string(targets.size() - 1);
    };
    FieldReadOptions read;
    read.inMemoryCopy = true;
    read.findObject = [&](std::string_view token) -> GameObject* {
        std::size_t index = 0;
        auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), index);
        // The token must be digits to its last character and in range; a null result makes the
        // reader report the id as unknown.
        if (ec != std::errc() || end != token.data() + token.size() || index >= targets.size())
            return nullptr;
        return targets[index];
    };

    for (const ComponentPair& pair : components) {
        // Tokens count from zero for each component, so they only have meaning for the JSON
        // written just below.
        targets.clear();
        // Describe only reads the fields when handed a writer.
        nlohmann::json fields =
            WriteFields([&](FieldVisitor& f) { pair.original->Describe(f); }, write);
        try {
            ReadFields(
                fields, "", [&](FieldVisitor& f) { pair.copy->Describe(f); }, read, {},
                pair.copy->TypeName());
        } catch (const FieldError& e) {
            // The field path alone would not tell which component failed, so its type and object
            // are added.
            throw std::runtime_error(fmt::format("cannot copy {} on '{}': {}",
                                                 pair.original->TypeName(),
                                                 pair.original->GetGameObject().Name(), e.what()));
        }
    }
    return root;
}

std::unique_ptr<GameObject> CloneDetached(const GameObject& original) {
    return CloneDetached(original, Runtime::Current().Components());
}

namespace {

GameObject& Place(std::unique_ptr<GameObject> tree, GameObject* parent) {
    // Ownership of the tree passes to the parent or, without one, to the world.
    if (parent) return parent->AdoptChild(std::move(tree));
    return Runtime::Current().GetWorld().Adopt(std::move(tree));
}

}  // namespace

GameObject& Instantiate(const GameObject& original, GameObject* parent) {
    return Place(CloneDetached(original, Runtime::Current().Components()), parent);
}

GameObject& InstantiateTemplate(std::string_view name, GameObject* parent) {
    Runtime& runtime = Runtime::Current();
    return Place(LoadTemplateFile(name, runtime.Components(), runtime.Resources().TemplatesDir()),
                 parent);
}

}  // namespace engine
