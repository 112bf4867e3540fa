// TemplateRef: a setting that names a template, the file's path under the templates folder
// without ".json". Data writes it as that name ("_animalTemplates": ["Cow", "Pig", "Sheep"]);
// an empty name names none. Two references are equal when they name the same template.
#pragma once

#include <memory>
#include <string>

#include "platform/serial/field_visitor.h"

namespace engine {

class GameObject;
class LoadContext;

struct TemplateRef {
    std::string name;

    bool IsSet() const { return !name.empty(); }
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;

    // An instance in the live world, as a root or as the last child of `parent`
    // (InstantiateTemplate). Throws SceneLoadError, and std::invalid_argument when unset.
    GameObject& Instantiate(GameObject* parent = nullptr) const;
    // An instance outside the world, from a file's authoring step. Throws SceneLoadError, and
    // std::invalid_argument when unset.
    std::unique_ptr<GameObject> Build(LoadContext& context) const;
};

template <>
struct FieldTraits<TemplateRef> {
    static void Visit(FieldVisitor& v, std::string_view n, TemplateRef& x) { v.String(n, x.name); }
};

}  // namespace engine
