// Canvas group settings and how nested groups combine.
#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/scene/game_object.h"

namespace engine {

// Folds the canvas groups on an object and its ancestors into one alpha and two flags, worked out
// afresh on every query with nothing cached. Describe hands alpha_ over unclamped, so the walk
// reads it through Alpha(), which clamps.
void CanvasGroup::Describe(FieldVisitor& fields) {
    Component::Describe(fields);
    fields("alpha", alpha_);
    fields("interactable", interactable_);
    fields("blocksRaycasts", blocksRaycasts_);
    fields("ignoreParentGroups", ignoreParentGroups_);
}

namespace {
// Scene data may hold any value, NaN included; NaN reads as transparent.
float ClampAlpha(float alpha) { return alpha >= 0.0f ? std::min(alpha, 1.0f) : 0.0f; }
}  // namespace

float CanvasGroup::Alpha() const { return ClampAlpha(alpha_); }

void CanvasGroup::SetAlpha(float alpha) { alpha_ = ClampAlpha(alpha); }

GroupEffect GroupEffectOn(const GameObject& object) {
    GroupEffect effect;
    for (const GameObject* o = &object; o; o = o->Parent()) {
        bool stop = false;
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (!group->IsActiveAndEnabled()) continue;
            effect.alpha *= group->Alpha();
            effect.interactable = effect.interactable && group->Interactable();
            effect.blocksRaycasts = effect.blocksRaycasts && group->BlocksRaycasts();
            // Noted instead of leaving the loop at once, so other groups on this same object still
            // count and only the ancestors are skipped. With alpha 0.5 here and 0.5 on the parent,
            // the result is 0.5, not 0.25.
            stop = stop || group->IgnoreParentGroups();
        }
        if (stop) break;
    }
    return effect;
}

}  // namespace engine
