// PlayerSkinSelector: a level-authoring aid that picks the animal type of the crowd's starting
// member. When the scene file loads and the chosen template (`_animalTemplates`[`_animalType`
// - 1]) differs from `_currentTemplate`, the member it made before is dropped and a new one is
// made from the chosen template under `_parentTransform`. During play it does nothing.
//
// Its authoring step runs before the crowd controller's (a lower execution order), so the
// member it makes counts as a starting member of the crowd.
#pragma once

#include <vector>

#include "gameplay/spline_character.h"
#include "platform/scene/component.h"
#include "platform/serial/template_ref.h"

namespace gameplay {

class PlayerSkinSelector : public engine::Component {
public:
    static constexpr int kExecutionOrder = -100;

    int _animalType = 1;
    std::vector<engine::TemplateRef> _animalTemplates;
    engine::Ref<engine::GameObject> _parentTransform;  // where the starting member is made
    engine::TemplateRef _currentTemplate;
    engine::Ref<SplineCharacter> _generatedCharacter;

    void Describe(engine::FieldVisitor& f) override;
    void OnLoaded(engine::LoadContext& context) override;
};

}  // namespace gameplay
