// The finish collector: counting, the label's pop and turn, and collecting the member.
#include "gameplay/animal_collector.h"

#include <string>

#include <fmt/format.h>

#include "gameplay/spline_character.h"
#include "platform/log/log.h"
#include "platform/tween/tweens.h"

namespace gameplay {

// Counts crowd members touching this trigger and hands each on to be collected. Start hides the
// label and stores its rotation, which each later count uses to turn it. A touch must pass the
// tag, parent and HasLeft checks before the count, label or member changes.
void AnimalCollector::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("_text", _text);
}

void AnimalCollector::Start() {
    if (engine::TextMesh* label = _text.Get()) {
        label->SetEnabled(false);
        _originalRot = label->GetTransform().Rotation();
    }
    _cam = engine::Camera::Main();
}

void AnimalCollector::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Animal")) return;
    engine::GameObject* parent = other.GetGameObject().Parent();
    SplineCharacter* member = parent ? parent->GetComponent<SplineCharacter>() : nullptr;
    if (!member) {
        engine::Log::Error(
            fmt::format("AnimalCollector on '{}': the collider '{}' is tagged Animal "
                        "but its parent carries no SplineCharacter; not counted",
                        GetGameObject().Name(), other.GetGameObject().Name()),
            &other.GetGameObject());
        return;
    }
    if (member->HasLeft()) return;

    ++_count;
    if (engine::TextMesh* label = _text.Get()) {
        // Finishing a running pop first keeps the next one from starting at a half-grown scale.
        if (_scaleTween.IsActive()) _scaleTween.Complete();
        engine::Transform& t = label->GetTransform();
        _scaleTween = engine::Tweens().Scale(t, 1.5f, 0.2f).SetLoops(2, engine::LoopType::Yoyo);
        label->SetText(std::to_string(_count));
        label->SetEnabled(true);
        // Looked up again when Start found no camera or the one it found is gone.
        if (!_cam) _cam = engine::Camera::Main();
        if (engine::Camera* camera = _cam.Get())
            t.SetRotation(camera->GetTransform().Rotation() * _originalRot);
    }
    // Collected last, so whatever this sets off already finds the member in Count().
    member->Collect();
}

}  // namespace gameplay
