// The level-completed screen: its single instance, the guarded reveal, the title and the
// instruction fade.
#include "ui/screens/level_completed.h"

#include "platform/log/log.h"
#include "platform/runtime/engine.h"
#include "platform/tween/tweens.h"
#include "ui/session/session_port.h"

namespace ui {

void LevelCompleted::Awake() {
    if (LevelCompleted* holder = instance_.Get(); holder && holder != this) {
        // OnEnable checks this flag, so a duplicate that is still enabled before its destruction
        // takes effect starts no reveal.
        isDuplicate_ = true;
        engine::Destroy(GetGameObject());
        return;
    }
    instance_ = this;
}

void LevelCompleted::OnDestroy() {
    // A duplicate never took the claim, so its destruction must leave the first screen's claim in
    // place.
    if (instance_.Get() == this) instance_.Reset();
}

void LevelCompleted::OnEnable() {
    // Reset ahead of the early returns, so an activation that reveals nothing also reports the
    // instruction as not shown.
    instructionShown_ = false;
    if (isDuplicate_) return;
    SessionPort* session = Session();
    bool hasGame = session && session->HasGame();
    // With a Game and an unfinished level the base OnEnable is skipped; without a port or a Game
    // it runs.
    if (hasGame && !session->IsLevelCompleted()) return;
    KivDelayedScreen::OnEnable();
}

void LevelCompleted::OnDisable() {
    fade_.Kill();
    instructionShown_ = false;
}

void LevelCompleted::Appear() {
    KivDelayedScreen::Appear();
    if (DrawTitle) {
        if (engine::Text* label = m_textReward.Get())
            label->SetText(Title);
        else
            engine::Log::ErrorFormat(
                "LevelCompleted on '{}': DrawTitle is on but m_textReward is not set",
                GetGameObject().Name());
    }

    // A repeated reveal drops the earlier fade, so its completion cannot mark the new one as shown
    // too early.
    fade_.Kill();
    instructionShown_ = false;
    engine::CanvasGroup* instruction = m_instruction.Get();
    if (!instruction) {
        // Without an instruction to fade, the level can still be left.
        engine::Log::ErrorFormat("LevelCompleted on '{}': m_instruction is not set",
                                 GetGameObject().Name());
        InstructionShown();
        return;
    }
    fade_ = engine::Tweens()
                .Fade(*instruction, 1.0f, m_durationFade)
                .SetDelay(0.0f)
                .SetTimeMode(UseTimeScale ? engine::TimeMode::Scaled : engine::TimeMode::Real)
                .OnComplete([self = engine::Ref<LevelCompleted>(this)] {
                    // The callback holds a Ref, not a bare this, so a completion after the screen
                    // is gone does nothing.
                    if (LevelCompleted* screen = self.Get()) screen->InstructionShown();
                });
}

void LevelCompleted::InstructionShown() {
    instructionShown_ = true;
    if (engine::Animator* animator = m_instructionAnimator.Get()) animator->SetEnabled(true);
    SessionPort* session = Session();
    // The call in this condition is what permits the tap; a missing port ends in the same error,
    // with instructionShown_ already true.
    if (!session || !session->AllowSkipLevelCompleted())
        engine::Log::ErrorFormat(
            "LevelCompleted on '{}': no GameScreenButton in the scene, so no tap can leave "
            "the completed level",
            GetGameObject().Name());
}

}  // namespace ui
