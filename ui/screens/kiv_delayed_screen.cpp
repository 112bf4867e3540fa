// The delayed reveal of a screen's content.
#include "ui/screens/kiv_delayed_screen.h"

#include "platform/app/application.h"
#include "platform/runtime/engine.h"
#include "platform/scene/game_object.h"

namespace ui {

// Hides a screen's first child and its animator on activation, then brings both back through
// Appear, either directly or from a routine that waits first.
engine::GameObject* KivDelayedScreen::Content() const {
    engine::GameObject& self = GetGameObject();
    return self.ChildCount() > 0 ? &self.Child(0) : nullptr;
}

void KivDelayedScreen::OnEnable() {
    // Outside play mode the content stays as it was laid out.
    if (!engine::App().IsPlaying()) return;
    _animator = GetComponent<engine::Animator>();
    // Only the child is hidden: deactivating the screen itself would stop the pending routine.
    if (engine::GameObject* content = Content()) content->SetActive(false);
    if (engine::Animator* animator = _animator.Get()) animator->SetEnabled(false);
    if (UseDelay)
        StartRoutine(AppearAfterDelay());
    else
        Appear();
}

void KivDelayedScreen::Appear() {
    if (engine::GameObject* content = Content()) content->SetActive(true);
    if (engine::Animator* animator = _animator.Get()) animator->SetEnabled(true);
}

engine::Routine KivDelayedScreen::AppearAfterDelay() {
    co_await engine::WaitRealSeconds{DelayAppear};
    Appear();
}

}  // namespace ui
