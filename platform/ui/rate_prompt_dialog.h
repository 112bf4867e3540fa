// The rate prompt as a modal dialog: its layout on the screen and the pointer handling of its
// answer buttons. While the rate-prompt package shows its prompt, RatePromptDialog (a frame
// system that runs before the UI event system) takes every press that begins: a press and
// release on the same answer button answers the prompt, and nothing under the dialog sees
// those presses. A finger that was down before the dialog opened stays the scene's, so its
// release reaches the scene. The window draws the dialog from the same layout.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/packages/rate_prompt.h"
#include "platform/runtime/frame_system.h"
#include "platform/ui/pixel_rect.h"

namespace engine {

class Input;

struct RatePromptDialogLayout {
    struct Button {
        RatePromptAnswer answer = RatePromptAnswer::Later;
        std::string caption;
        PixelRect rect;
    };

    // Pixels, origin bottom-left, as the input.
    PixelRect panel;
    PixelRect title;
    PixelRect message;
    // Top to bottom: rate, later, reject; a button without a caption is left out.
    std::vector<Button> buttons;
    float titleFontSize = 0.0f;
    float messageFontSize = 0.0f;
    float buttonFontSize = 0.0f;

    // The answer whose button contains the point.
    std::optional<RatePromptAnswer> ButtonAt(glm::vec2 point) const;
};

// The dialog for these texts on a screen of this size. A prompt whose buttons all lack a
// caption still gets a "Later" button, so that the dialog can always be closed.
RatePromptDialogLayout LayoutRatePromptDialog(const RatePromptTexts& texts, glm::vec2 screenSize);

class RatePromptDialog : public FrameSystem {
public:
    void BeforeUpdate(Runtime& runtime) override;

    // One frame of pointer handling for the prompt on this input.
    void Process(RatePrompt& prompt, Input& input);

    // The button held down right now, for the pressed look.
    std::optional<RatePromptAnswer> PressedAnswer() const { return pressed_; }

private:
    std::optional<RatePromptAnswer> pressed_;
    bool pressing_ = false;
};

}  // namespace engine
