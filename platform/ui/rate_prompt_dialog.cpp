// Rate prompt dialog layout and answers.
#include "platform/ui/rate_prompt_dialog.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/runtime/runtime.h"

namespace engine {

// Lays out the rate prompt and turns pointer presses into its answer. Each frame, BeforeUpdate
// passes the runtime's prompt and input to Process, which rebuilds the layout from the current
// texts and screen size, so hit testing follows a resize at once. A press stores the button found
// by ButtonAt, and the release is compared with it. That press state lives between frames and is
// dropped when the prompt is not showing.
std::optional<RatePromptAnswer> RatePromptDialogLayout::ButtonAt(glm::vec2 point) const {
    for (const Button& b : buttons)
        if (b.rect.Contains(point)) return b.answer;
    return std::nullopt;
}

RatePromptDialogLayout LayoutRatePromptDialog(const RatePromptTexts& texts, glm::vec2 screen) {
    RatePromptDialogLayout layout;
    // Sizes follow the shorter side, so the dialog reads the same on any screen.
    const float unit = std::min(screen.x, screen.y) / 1080.0f;
    // On a 1080 by 1920 screen unit is 1. The panel is then 940 wide, as 1080 - 2 * 56 = 968
    // exceeds the cap, and three buttons take 3 * 128 + 2 * 28 = 440 pixels of height.
    const float padding = 56.0f * unit;
    const float gap = 28.0f * unit;
    const float buttonHeight = 128.0f * unit;
    layout.titleFontSize = 64.0f * unit;
    layout.messageFontSize = 44.0f * unit;
    layout.buttonFontSize = 50.0f * unit;
    const float titleHeight = layout.titleFontSize * 1.4f;
    const float messageHeight = layout.messageFontSize * 1.3f * 3.0f;  // room for three lines

    std::vector<std::pair<RatePromptAnswer, std::string>> captions;
    if (!texts.rateButton.empty()) captions.emplace_back(RatePromptAnswer::Rate, texts.rateButton);
    if (!texts.postponeButton.empty())
        captions.emplace_back(RatePromptAnswer::Later, texts.postponeButton);
    if (!texts.rejectButton.empty())
        captions.emplace_back(RatePromptAnswer::Reject, texts.rejectButton);
    // Besides keeping the dialog closable, this keeps the unsigned size() - 1 below from wrapping
    // around.
    if (captions.empty()) captions.emplace_back(RatePromptAnswer::Later, "Later");

    const float width = std::min(screen.x - 2.0f * padding, 940.0f * unit);
    const float buttonsHeight = captions.size() * buttonHeight + (captions.size() - 1) * gap;
    const float height =
        padding + titleHeight + gap + messageHeight + gap * 2.0f + buttonsHeight + padding;
    const glm::vec2 centre = screen * 0.5f;
    layout.panel = {centre - glm::vec2(width, height) * 0.5f,
                    centre + glm::vec2(width, height) * 0.5f};

    const float left = layout.panel.min.x + padding;
    const float right = layout.panel.max.x - padding;
    // Y grows upwards, so top starts under the upper padding and moves down past each block.
    float top = layout.panel.max.y - padding;
    layout.title = {{left, top - titleHeight}, {right, top}};
    top -= titleHeight + gap;
    layout.message = {{left, top - messageHeight}, {right, top}};
    top -= messageHeight + gap * 2.0f;
    for (auto& [answer, caption] : captions) {
        layout.buttons.push_back({answer, caption, {{left, top - buttonHeight}, {right, top}}});
        top -= buttonHeight + gap;
    }
    return layout;
}

void RatePromptDialog::BeforeUpdate(Runtime& runtime) {
    if (RatePrompt* prompt = runtime.Services().Find<RatePrompt>())
        Process(*prompt, runtime.GetInput());
}

void RatePromptDialog::Process(RatePrompt& prompt, Input& input) {
    if (!prompt.IsShowing()) {
        pressed_.reset();
        pressing_ = false;
        return;
    }
    const glm::vec2 screen(static_cast<float>(input.ScreenWidth()),
                           static_cast<float>(input.ScreenHeight()));
    const RatePromptDialogLayout layout = LayoutRatePromptDialog(prompt.Texts(), screen);
    const glm::vec2 pointer = input.MousePosition();
    auto press = [&] {
        // The dialog is modal: a press that begins while it shows is its own, wherever it
        // lands, and neither the UI nor the scene under it sees that press.
        input.TakeNewPress(PointerLayer::Overlay);
        pressing_ = true;
        pressed_ = layout.ButtonAt(pointer);
    };
    auto release = [&] {
        // Only the release of the dialog's own press answers; a finger that was already down
        // when the dialog opened belongs to the scene, which sees its release.
        if (!pressing_) return;
        std::optional<RatePromptAnswer> released = layout.ButtonAt(pointer);
        if (pressed_ && released == pressed_) prompt.Answer(*pressed_);
        pressed_.reset();
        pressing_ = false;
    };
    const bool down = input.ButtonDown(PointerLayer::Overlay);
    const bool up = input.ButtonUp(PointerLayer::Overlay);
    if (down && up && input.ButtonHeld(PointerLayer::Overlay)) {
        // Both edges in one frame with the button held now: the earlier press ended first.
        release();
        press();
    } else {
        if (down) press();
        if (up) release();
    }
}

}  // namespace engine
