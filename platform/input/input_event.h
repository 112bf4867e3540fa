// InputEvent: one call that a front end (or a script) made to feed the input, as a value, so
// that a frame's input can be recorded and fed again later exactly as it came.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/input/key_code.h"

namespace engine {

struct InputEvent {
    enum class Kind { ScreenSize, PointerMove, PointerDown, PointerUp, KeyDown, KeyUp, Text };
    Kind kind = Kind::PointerMove;
    glm::vec2 position{0.0f};     // pointer events
    KeyCode key = KeyCode::None;  // key events
    std::string text;             // Text: UTF-8
    int width = 0, height = 0;    // ScreenSize

    static InputEvent Pointer(Kind kind, glm::vec2 position) {
        InputEvent e;
        e.kind = kind;
        e.position = position;
        return e;
    }
    static InputEvent Key(Kind kind, KeyCode key) {
        InputEvent e;
        e.kind = kind;
        e.key = key;
        return e;
    }

    bool operator==(const InputEvent&) const = default;
};

}  // namespace engine
