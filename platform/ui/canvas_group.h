// CanvasGroup: alpha, interactivity and hit-test blocking for an object and everything below
// it. Nested groups combine: alphas multiply and the flags must all be on, up to a group that
// ignores its parent groups. Only enabled groups on active objects count.
#pragma once

#include "platform/scene/component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    void Describe(FieldVisitor& fields) override;

    // Kept in [0, 1].
    float Alpha() const;
    void SetAlpha(float alpha);

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }

    // Off: nothing in the subtree can be hit by the pointer (it lets the pointer through).
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

    // On: the groups above this one have no effect on its subtree.
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// The combined effect of the canvas groups on an object and its ancestors.
struct GroupEffect {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

GroupEffect GroupEffectOn(const GameObject& object);

}  // namespace engine
