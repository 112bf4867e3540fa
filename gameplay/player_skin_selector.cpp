// The starting member's animal type, chosen while the scene file loads.
#include "gameplay/player_skin_selector.h"

#include <fmt/format.h>

#include "gameplay/template_choice.h"
#include "platform/runtime/engine.h"
#include "platform/serial/load_context.h"

namespace gameplay {

// Swaps the crowd's starting member for one built from the chosen template during loading, and
// records both template and member in described fields, so that a load whose choice matches the
// record leaves the member alone.
void PlayerSkinSelector::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("_animalType", _animalType);
    f("_animalTemplates", _animalTemplates);
    f("_parentTransform", _parentTransform);
    f("_currentTemplate", _currentTemplate);
    f("_generatedCharacter", _generatedCharacter);
}

void PlayerSkinSelector::OnLoaded(engine::LoadContext& context) {
    if (_animalTemplates.empty()) return;
    const engine::TemplateRef& chosen =
        ChooseTemplate(context, _animalTemplates, _animalType, "_animalType", "_animalTemplates");
    if (chosen == _currentTemplate) return;
    engine::GameObject* parent = _parentTransform.Get();
    // Reached only when a change is due, so an unset parent passes while the template stays the
    // same.
    if (!parent)
        throw engine::SceneDataError("_parentTransform",
                                     "the starting member needs a parent object here");

    _currentTemplate = chosen;
    // The old member leaves the tree before the new one is added, otherwise the crowd could count
    // both.
    if (SplineCharacter* old = _generatedCharacter.Get()) {
        engine::GameObject& object = old->GetGameObject();
        if (object.IsInWorld())
            engine::Destroy(object);
        else if (object.Parent())
            object.DetachFromParent();
    }
    std::unique_ptr<engine::GameObject> member = chosen.Build(context);
    SplineCharacter* character = member->GetComponent<SplineCharacter>();
    // Tested before adoption, so on a throw the unique_ptr frees the rejected object. Type 3 is
    // reported as _animalTemplates/2.
    if (!character)
        throw engine::SceneDataError(
            fmt::format("_animalTemplates/{}", _animalType - 1),
            fmt::format("the template \"{}\" has no SplineCharacter on its root", chosen.name));
    parent->AdoptChild(std::move(member));
    _generatedCharacter = character;
}

}  // namespace gameplay
