// The engine's key names for SDL's key codes.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/input/key_code.h"

namespace engine {

// The engine key for an SDL key code (SDL_Keycode), or nothing for keys the engine does not
// name. Letters map whatever their case; the keypad's digits and Enter map like the main ones.
std::optional<KeyCode> KeyFromSdl(std::int32_t sdlKeycode);

}  // namespace engine
