// What a component's authoring step (Component::OnLoaded) is given while its scene or template
// file loads: the templates it may build into the loaded tree, and the error type that reports a
// problem of the file.
//
// The loader calls OnLoaded once per component of the file, after every field and reference of
// the file is read, in the order of the creation steps (execution order rank, then file order),
// before the world adopts the objects. Objects built here are outside the world like the rest of
// the file; they become part of the scene when it is adopted. A template built through the
// context has already run the authoring steps of its own components.
//
// A SceneDataError thrown from OnLoaded becomes a load error naming the file and the component's
// place (plus the field, when one is given); any other exception names the component's place.
// Either way nothing of the file is kept.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

class SceneDataError : public std::runtime_error {
public:
    // `field` is the setting at fault as a path below the component ("flockContainer",
    // "_animalTemplates/1"); empty for the component as a whole.
    SceneDataError(std::string field, const std::string& problem)
        : std::runtime_error(problem), field_(std::move(field)) {}
    const std::string& Field() const { return field_; }

private:
    std::string field_;
};

class LoadContext {
public:
    virtual ~LoadContext() = default;

    // Whether the templates folder holds a template of this name.
    virtual bool HasTemplate(std::string_view name) const = 0;
    // One instance of the template `name`, outside the world. Throws SceneLoadError.
    virtual std::unique_ptr<GameObject> BuildTemplate(std::string_view name) = 0;
};

}  // namespace engine
