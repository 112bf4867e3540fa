// The session states of Game and the ways a restart can go. Their integer values matter: the
// state indexes the screen sets, and the restart mode is a scene setting.
#pragma once

#include <array>
#include <string_view>

#include "platform/serial/field_visitor.h"

namespace kit {

enum class EGameState {
    Main = 0,            // title (cover): loaded, not started
    Play = 1,            // started, neither over nor completed
    GameOver = 2,        // the play was lost
    LevelCompleted = 3,  // the level was won
};

enum class EGameRestartMode {
    HardSceneReload = 0,  // end the load, reload the active scene by name
    ManageRestart = 1,    // reload the session in place, no scene load
    NextScene = 2,        // after a completion, the next scene; otherwise as HardSceneReload
    HardSceneReloadWithDelay = 3,  // arm a reload that ForceLoadGameHard carries out
};

// "Main", "Play", "GameOver" or "LevelCompleted"; empty for a value outside the enumeration.
std::string_view EGameStateName(EGameState state);

}  // namespace kit

template <>
struct engine::EnumNames<kit::EGameState> {
    static constexpr std::array<engine::EnumEntry, 4> entries{{
        {"Main", 0},
        {"Play", 1},
        {"GameOver", 2},
        {"LevelCompleted", 3},
    }};
};

template <>
struct engine::EnumNames<kit::EGameRestartMode> {
    static constexpr std::array<engine::EnumEntry, 4> entries{{
        {"HardSceneReload", 0},
        {"ManageRestart", 1},
        {"NextScene", 2},
        {"HardSceneReloadWithDelay", 3},
    }};
};
