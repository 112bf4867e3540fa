// A pickup: its animals' layout at load, waiting before the first frame, joining on contact.
#include "gameplay/additional_character.h"

#include <fmt/format.h>

#include "gameplay/hierarchy.h"
#include "gameplay/player_spline_controller.h"
#include "gameplay/template_choice.h"
#include "platform/log/log.h"
#include "platform/runtime/engine.h"
#include "platform/serial/load_context.h"

namespace gameplay {

void AdditionalCharacter::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("_animalType", _animalType);
    f("_animalTemplates", _animalTemplates);
    f("triggerCollider", triggerCollider);
    f("animalCount", animalCount);
    f("rowCount", rowCount);
    f("rowOffset", rowOffset);
    f("columnOffset", columnOffset);
    f("addDelay", addDelay);
    f("_currentTemplate", _currentTemplate);
    f("_generatedCharacters", _generatedCharacters);
}

void AdditionalCharacter::OnLoaded(engine::LoadContext& context) {
    // Checked before any animal is made.
    if (animalCount < 0 || animalCount > kMaxAnimalCount)
        throw engine::SceneDataError(
            "animalCount",
            fmt::format("a pickup holds 0 to {} animals (is {})", kMaxAnimalCount, animalCount));
    if (!(addDelay >= 0.0f))
        throw engine::SceneDataError(
            "addDelay",
            fmt::format("the time between two animals joining must be 0 or more (is {})",
                        addDelay));
    // A pickup without templates holds whatever animals the file gives it.
    if (_animalTemplates.empty()) return;
    const engine::TemplateRef& chosen =
        ChooseTemplate(context, _animalTemplates, _animalType, "_animalType", "_animalTemplates");
    if (chosen == _currentTemplate) return;
    if (rowCount < 1)
        throw engine::SceneDataError(
            "rowCount", fmt::format("a row needs at least 1 animal (is {})", rowCount));
    Layout(context, chosen);
}

void AdditionalCharacter::Layout(engine::LoadContext& context, const engine::TemplateRef& chosen) {
    _currentTemplate = chosen;
    // The file is not in a world yet: the old animals leave the tree at once.
    for (const engine::Ref<SplineCharacter>& old : _generatedCharacters) {
        SplineCharacter* member = old.Get();
        if (!member) continue;
        engine::GameObject& object = member->GetGameObject();
        if (object.IsInWorld())
            engine::Destroy(object);
        else if (object.Parent())
            object.DetachFromParent();
    }
    _generatedCharacters.clear();

    const int rowsEachSide = rowCount / 2;  // whole rows on each side of the centre line
    const float x0 = (rowCount % 2 == 0 ? rowOffset * 0.5f : 0.0f) -
                     rowOffset * static_cast<float>(rowsEachSide);
    float x = x0;
    float z = 0.0f;
    for (int i = 1; i <= animalCount; ++i) {
        std::unique_ptr<engine::GameObject> animal = chosen.Build(context);
        SplineCharacter* member = animal->GetComponent<SplineCharacter>();
        if (!member)
            throw engine::SceneDataError(
                fmt::format("_animalTemplates/{}", _animalType - 1),
                fmt::format("the template \"{}\" has no SplineCharacter on its root", chosen.name));
        animal->GetTransform().SetLocalPosition(glm::vec3(x, 0.0f, z));
        GetGameObject().AdoptChild(std::move(animal));
        _generatedCharacters.emplace_back(member);
        if (i % rowCount != 0) {
            x += rowOffset;
        } else {
            z -= columnOffset;
            x = x0;
        }
    }
}

void AdditionalCharacter::Start() {
    // The list is rebuilt from the tree under the pickup, so what was listed at load does not
    // decide who joins.
    _generatedCharacters.clear();
    for (SplineCharacter* member : ComponentsInActiveTree<SplineCharacter>(GetGameObject())) {
        _generatedCharacters.emplace_back(member);
        // A waiting animal does no per-frame work and stands where the level placed it; its
        // follower starts when the animal gets its slot.
        member->SetEnabled(false);
        if (engine::SplineFollower* follower = member->splineController.Get())
            follower->SetEnabled(false);
    }
}

void AdditionalCharacter::OnTriggerEnter(engine::Collider& other) {
    if (spent_ || !other.CompareTag("Player")) return;
    PlayerSplineController* controller =
        other.GetGameObject().GetComponent<PlayerSplineController>();
    // Returning before spent_ is set leaves the pickup usable for a later contact.
    if (!controller) {
        engine::Log::Error(fmt::format("AdditionalCharacter on '{}': the object '{}' is tagged "
                                       "Player but has no PlayerSplineController",
                                       GetGameObject().Name(), other.GetGameObject().Name()),
                           &GetGameObject());
        return;
    }
    // Set before the routine starts, so a further contact cannot start a second Join, even when no
    // triggerCollider is given to switch off.
    spent_ = true;
    StartRoutine(Join(engine::Ref<PlayerSplineController>(controller), _generatedCharacters));
    if (engine::Collider* trigger = triggerCollider.Get()) trigger->SetEnabled(false);
}

// Both parameters are taken by value because the routine outlives the call that starts it. The
// crowd is looked up again for each animal, as it may be gone after a wait.
engine::Routine AdditionalCharacter::Join(engine::Ref<PlayerSplineController> controller,
                                          std::vector<engine::Ref<SplineCharacter>> animals) {
    for (const engine::Ref<SplineCharacter>& animal : animals) {
        // Animals destroyed before they could join (hit by a car while waiting) are skipped.
        if (SplineCharacter* member = animal.Get())
            if (PlayerSplineController* crowd = controller.Get()) crowd->AddCharacter(*member);
        // Skipped animals use up their delay too, so the others keep their timing.
        co_await engine::WaitSeconds{addDelay};
    }
}

}  // namespace gameplay
