// Debug GUI pass: press tracking of controls and the recorded commands.
#include "platform/ui/debug_gui.h"

#include "platform/input/input.h"

namespace engine {

// Runs an immediate-mode pass in which a control call both records its draw command and answers
// the pointer. BeginFrame turns this frame's button edges into press state, Control matches that
// state against the key of each button or toggle, and EndFrame drops the part that holds for one
// frame. The pressed key is carried over between passes, so a release can be matched with a press
// from an earlier frame. BeginFrame must come before the controls, and its Input must outlive
// later pointer and screen queries because just the address is kept.
void DebugGui::BeginFrame(const Input& input) {
    input_ = &input;
    commands_.clear();
    seen_.clear();
    color_ = glm::vec4(1.0f);
    enabled_ = true;
    fontSize_ = 0;

    // The pass is UI: it sees the presses that UI elements took, not those of a modal overlay.
    bool down = input.ButtonDown(PointerLayer::Ui);
    bool up = input.ButtonUp(PointerLayer::Ui);
    bool held = input.ButtonHeld(PointerLayer::Ui);
    releasing_.reset();
    pressStarts_ = false;
    pressEndsAtOnce_ = false;
    pressClaimed_ = false;
    // The release is handled before the new press, so with both edges in one frame the control
    // held from earlier moves to releasing_ and can still click.
    if (up) {
        releasing_ = pressed_;
        pressed_.reset();
    }
    if (down) {
        pressed_.reset();
        pressStarts_ = true;
        // Both edges in one frame with the button up now: the new press was already released.
        pressEndsAtOnce_ = up && !held;
    }
}

void DebugGui::EndFrame() {
    releasing_.reset();
    pressStarts_ = false;
    pressEndsAtOnce_ = false;
    pressClaimed_ = false;
}

glm::vec2 DebugGui::ScreenSize() const {
    if (!input_) return glm::vec2(0.0f);
    return glm::vec2(static_cast<float>(input_->ScreenWidth()),
                     static_cast<float>(input_->ScreenHeight()));
}

glm::vec2 DebugGui::PointerPosition() const {
    if (!input_) return glm::vec2(-1.0f);
    return ToGuiPoint(input_->MousePosition(), static_cast<float>(input_->ScreenHeight()));
}

GuiCommand DebugGui::MakeCommand(GuiCommandKind kind, const GuiRect& rect,
                                 std::string_view text) const {
    GuiCommand command;
    command.kind = kind;
    command.rect = rect;
    command.text = std::string(text);
    command.color = color_;
    command.fontSize = fontSize_;
    command.enabled = enabled_;
    return command;
}

void DebugGui::Label(const GuiRect& rect, std::string_view text) {
    commands_.push_back(MakeCommand(GuiCommandKind::Label, rect, text));
}

void DebugGui::Box(const GuiRect& rect, std::string_view text) {
    commands_.push_back(MakeCommand(GuiCommandKind::Box, rect, text));
}

bool DebugGui::Button(const GuiRect& rect, std::string_view text) {
    return Control(GuiCommandKind::Button, rect, text, false);
}

bool DebugGui::Toggle(const GuiRect& rect, bool value, std::string_view text) {
    return Control(GuiCommandKind::Toggle, rect, text, value) ? !value : value;
}

DebugGui::ControlKey DebugGui::NextKey(const GuiRect& rect) {
    // The stored entry keeps counting, so three controls with one rectangle get occurrences 0, 1
    // and 2. A control that moves or changes its order among equals between press and release gets
    // another key and loses the click.
    for (ControlKey& k : seen_)
        if (k.rect == rect) return ControlKey{rect, ++k.occurrence};
    seen_.push_back(ControlKey{rect, 0});
    return seen_.back();
}

bool DebugGui::Control(GuiCommandKind kind, const GuiRect& rect, std::string_view text, bool on) {
    ControlKey key = NextKey(rect);
    // input_ is tested separately because a rectangle reaching into negative coordinates could
    // contain the (-1, -1) that PointerPosition returns without input.
    bool inside = input_ && rect.Contains(PointerPosition());
    bool clicked = false;
    if (enabled_ && inside) {
        if (releasing_ && *releasing_ == key) clicked = true;
        if (pressStarts_ && !pressClaimed_) {
            pressClaimed_ = true;
            if (pressEndsAtOnce_)
                clicked = true;
            else
                pressed_ = key;
        }
    }
    GuiCommand command = MakeCommand(kind, rect, text);
    command.hovered = enabled_ && inside;
    command.pressed = pressed_ && *pressed_ == key;
    // Shows the flipped value in the frame of the click, in step with what Toggle returns.
    command.on = clicked ? !on : on;
    commands_.push_back(std::move(command));
    return clicked;
}

}  // namespace engine
