// LevelCompleted: the level-completed screen (one per scene). It reveals its content like
// every delayed screen, but only while the level is completed (or when the scene has no Game);
// on the reveal it writes its title and fades in the instruction for going on. Once the fade
// has finished, the instruction's animator starts and a tap may leave the level.
#pragma once

#include <string>

#include "platform/anim/animator.h"
#include "platform/core/ref.h"
#include "platform/serial/field_visitor.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "ui/screens/kiv_delayed_screen.h"

namespace ui {

class LevelCompleted : public KivDelayedScreen {
public:
    bool DrawGreenBackground = true;  // not read at run time
    // Write Title into the title label when revealed; off keeps the label's own text.
    bool DrawTitle = true;
    std::string Title = "Level Completed!";
    engine::Ref<engine::Text> m_textReward;               // the title label
    engine::Ref<engine::CanvasGroup> m_instruction;       // faded in on the reveal
    engine::Ref<engine::Animator> m_instructionAnimator;  // enabled once the fade is over
    float m_durationFade = 0.4f;                          // seconds

    void Describe(engine::FieldVisitor& f) override {
        KivDelayedScreen::Describe(f);
        f("DrawGreenBackground", DrawGreenBackground);
        f("DrawTitle", DrawTitle);
        f("Title", Title);
        f("m_textReward", m_textReward);
        f("m_instruction", m_instruction);
        f("m_instructionAnimator", m_instructionAnimator);
        f("m_durationFade", m_durationFade);
    }

    // The level-completed screen of the scene, or nullptr.
    static LevelCompleted* Instance() { return instance_.Get(); }

    // The instruction fade of the last reveal (inactive once it is over).
    const engine::Tween& InstructionFade() const { return fade_; }
    // The instruction of the current activation has faded in: the screen is fully shown and a
    // tap may leave the level. False again once the screen is deactivated.
    bool InstructionIsShown() const { return instructionShown_; }

    // Claims the single instance; a second screen destroys its own object.
    void Awake() override;
    // Reveals only while the level is completed, or when there is no Game.
    void OnEnable() override;
    // Stops a fade that has not finished, so that it does not finish for a later session.
    void OnDisable() override;
    void OnDestroy() override;

    void Appear() override;

private:
    // The end of the instruction fade: the instruction's animator starts and the tap input
    // may leave the level.
    void InstructionShown();

    engine::Tween fade_;
    bool instructionShown_ = false;
    bool isDuplicate_ = false;
    inline static engine::Ref<LevelCompleted> instance_;
};

}  // namespace ui
