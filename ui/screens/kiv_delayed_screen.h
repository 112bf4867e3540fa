// KivDelayedScreen: a screen that hides its content (its first child) each time it is
// activated and reveals it a moment later, after DelayAppear seconds of real time (so a paused
// game still shows it), together with the animator on the screen's own object.
#pragma once

#include "platform/anim/animator.h"
#include "platform/core/ref.h"
#include "platform/runtime/routine.h"
#include "platform/serial/field_visitor.h"
#include "ui/screens/kiv_screen.h"

namespace ui {

class KivDelayedScreen : public KivScreen {
public:
    bool UseDelay = true;      // reveal after DelayAppear instead of at once
    float DelayAppear = 0.5f;  // seconds of real time between activation and reveal

    void Describe(engine::FieldVisitor& f) override {
        KivScreen::Describe(f);
        f("UseDelay", UseDelay);
        f("DelayAppear", DelayAppear);
    }

    // Hides the content and the animator, then reveals them at once or after the delay. Each
    // activation starts a new delay; a deactivation stops a pending one.
    void OnEnable() override;

    // Shows the content and enables the animator.
    virtual void Appear();

    // The content object (child 0 of the screen), or nullptr when the screen has no child.
    engine::GameObject* Content() const;

private:
    engine::Routine AppearAfterDelay();

    engine::Ref<engine::Animator> _animator;
};

}  // namespace ui
