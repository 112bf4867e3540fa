// SDL key codes to engine keys.
#include "platform/window/sdl_keys.h"

#include <SDL_keycode.h>

namespace engine {

// Translates an SDL key code by ranges first and by a switch for single keys after them. The
// ranges work by offset and so rely on KeyCode's values running in SDL's order: SDLK_c is 2 past
// SDLK_a and gives the value 2 past KeyCode::A.
std::optional<KeyCode> KeyFromSdl(std::int32_t key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    // SDL numbers the keypad 1 to 9 and then 0, so keypad 0 falls outside this range and needs its
    // own case below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (key - SDLK_KP_1));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_KP_0: return KeyCode::Alpha0;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        default: return std::nullopt;
    }
}

}  // namespace engine
