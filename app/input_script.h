// Scripted input for headless runs: "T:ACTION ..." with ACTION one of down, down@X,Y, up,
// up@X,Y, move@X,Y and key:NAME, at game time T in seconds. Positions are pixels from the
// bottom-left corner; a plain down presses at the pointer's position (the screen centre at
// start).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/key_code.h"

namespace app {

struct ScriptedInput {
    enum class Kind { Down, Up, Move, Key };
    double time = 0.0;
    Kind kind = Kind::Down;
    std::optional<glm::vec2> position;
    engine::KeyCode key = engine::KeyCode::None;
};

struct InputScriptResult {
    std::vector<ScriptedInput> events;  // sorted by time, stable
    std::string error;                  // names the bad item; empty when valid
};

// Pointer positions lie within this many pixels of the origin on each axis: far beyond any
// screen, and exact as the engine's floats.
inline constexpr double kMaxPositionPixels = 1000000.0;

InputScriptResult ParseInputScript(const std::string& text);

}  // namespace app
