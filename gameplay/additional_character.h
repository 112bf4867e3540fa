// AdditionalCharacter: a pickup on the track, a group of extra animals waiting on or beside
// it. When the crowd's trigger sphere (tagged "Player") touches the pickup, its animals join
// the crowd one after another, `addDelay` seconds apart, and the pickup's trigger switches off.
//
// The animals are laid out when the scene file loads (there is no level editor): when the
// chosen template (`_animalTemplates`[`_animalType` - 1]) differs from `_currentTemplate`, the
// animals listed in `_generatedCharacters` are dropped and `animalCount` new ones are made from
// the chosen template under the pickup, `rowCount` to a row, `rowOffset` apart along local x,
// rows `columnOffset` apart towards local -z. A file that already holds its animals names their
// template in `_currentTemplate`.
#pragma once

#include <vector>

#include "gameplay/spline_character.h"
#include "platform/physics/collider.h"
#include "platform/runtime/routine.h"
#include "platform/scene/component.h"
#include "platform/serial/template_ref.h"

namespace gameplay {

class PlayerSplineController;

class AdditionalCharacter : public engine::Component {
public:
    // The most animals a pickup may lay out. Each is a whole member made from a template when
    // the file loads, so the count bounds the load's time and memory.
    static constexpr int kMaxAnimalCount = 1000;

    int _animalType = 1;                                // 1-based index into _animalTemplates
    std::vector<engine::TemplateRef> _animalTemplates;  // one member template per animal type
    engine::Ref<engine::Collider> triggerCollider;      // switched off at the first contact
    int animalCount = 5;                                // 0 to kMaxAnimalCount
    int rowCount = 5;
    float rowOffset = 2.0f;
    float columnOffset = 2.0f;
    float addDelay = 0.05f;                // seconds between two animals joining; >= 0
    engine::TemplateRef _currentTemplate;  // the template the present animals were made from
    std::vector<engine::Ref<SplineCharacter>> _generatedCharacters;

    void Describe(engine::FieldVisitor& f) override;
    void OnLoaded(engine::LoadContext& context) override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    bool IsSpent() const { return spent_; }

private:
    void Layout(engine::LoadContext& context, const engine::TemplateRef& chosen);
    engine::Routine Join(engine::Ref<PlayerSplineController> controller,
                         std::vector<engine::Ref<SplineCharacter>> animals);

    bool spent_ = false;
};

}  // namespace gameplay
