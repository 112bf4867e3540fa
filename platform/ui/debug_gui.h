// The immediate-mode debug GUI pass: components draw labels, boxes, buttons and toggles in
// their OnGUI step; the front end draws the recorded commands, and controls answer clicks from
// the input. A control is pressed when the primary button goes down inside it and clicks when
// the button is released inside it again; the first control under a new press takes it.
// Controls are told apart from one frame to the next by their rectangle (and, for several
// with the same rectangle, by their order among them).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/gui_command.h"

namespace engine {

class Input;

class DebugGui {
public:
    // Starts a pass: clears the commands and the drawing state, reads this frame's pointer.
    void BeginFrame(const Input& input);
    void EndFrame();

    void Label(const GuiRect& rect, std::string_view text);
    void Box(const GuiRect& rect, std::string_view text = {});
    // True in the frame in which a press that began inside the button is released inside it.
    bool Button(const GuiRect& rect, std::string_view text);
    // The value after this frame: flipped on a click.
    bool Toggle(const GuiRect& rect, bool value, std::string_view text);

    // Drawing state for the elements that follow in this pass (reset by BeginFrame).
    void SetColor(glm::vec4 color) { color_ = color; }
    glm::vec4 Color() const { return color_; }
    // Disabled controls are drawn but ignore the pointer.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Enabled() const { return enabled_; }
    void SetFontSize(int size) { fontSize_ = size; }
    int FontSize() const { return fontSize_; }

    // The pointer in GUI coordinates (origin top-left), and the screen size in pixels.
    glm::vec2 PointerPosition() const;
    glm::vec2 ScreenSize() const;
    // Input coordinates (origin bottom-left) to GUI coordinates.
    static glm::vec2 ToGuiPoint(glm::vec2 inputPoint, float screenHeight) {
        return glm::vec2(inputPoint.x, screenHeight - inputPoint.y);
    }

    // The elements of the current pass, first drawn first.
    const std::vector<GuiCommand>& Commands() const { return commands_; }

private:
    struct ControlKey {
        GuiRect rect;
        int occurrence = 0;
        friend bool operator==(const ControlKey&, const ControlKey&) = default;
    };

    ControlKey NextKey(const GuiRect& rect);
    // Shared by buttons and toggles: records the command and tells whether it was clicked.
    bool Control(GuiCommandKind kind, const GuiRect& rect, std::string_view text, bool on);
    GuiCommand MakeCommand(GuiCommandKind kind, const GuiRect& rect, std::string_view text) const;

    const Input* input_ = nullptr;
    std::vector<GuiCommand> commands_;
    std::vector<ControlKey> seen_;  // per rectangle, how many controls used it this pass

    glm::vec4 color_{1.0f};
    bool enabled_ = true;
    int fontSize_ = 0;

    std::optional<ControlKey> pressed_;    // held from an earlier frame or from this one
    std::optional<ControlKey> releasing_;  // whose press ends in this frame
    bool pressStarts_ = false;             // a press begins in this frame
    bool pressEndsAtOnce_ = false;         // ...and is released in this frame too
    bool pressClaimed_ = false;            // a control has taken this frame's new press
};

}  // namespace engine
