// Building the template a TemplateRef names.
#include "platform/serial/template_ref.h"

#include <stdexcept>

#include "platform/scene/game_object.h"
#include "platform/serial/instantiate.h"
#include "platform/serial/load_context.h"

namespace engine {

namespace {
// Guards both ways of building, so an empty name stops here and never reaches the template loader
// as a path.
void RequireName(const TemplateRef& ref) {
    if (!ref.IsSet()) throw std::invalid_argument("no template is named");
}
}  // namespace

GameObject& TemplateRef::Instantiate(GameObject* parent) const {
    RequireName(*this);
    return InstantiateTemplate(name, parent);
}

// The caller owns the returned tree: dropping the pointer destroys it.
std::unique_ptr<GameObject> TemplateRef::Build(LoadContext& context) const {
    RequireName(*this);
    return context.BuildTemplate(name);
}

}  // namespace engine
