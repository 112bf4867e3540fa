// Per-frame input state.
#include "platform/input/input.h"

namespace engine {

// Front ends push events in before the frame that reads them; EndFrame then drops what lasted one
// frame, while the held button, held keys and pointer position carry over.
void Input::SetScreenSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

void Input::PointerDown(glm::vec2 position) {
    pointer_ = position;
    held_ = true;
    downThisFrame_ = true;
}

void Input::PointerUp(glm::vec2 position) {
    pointer_ = position;
    held_ = false;
    upThisFrame_ = true;
}

void Input::KeyDown(KeyCode key) {
    keysDown_.insert(key);
    keysHeld_.insert(key);
}

// keysDown_ keeps the key, so a tap within one frame still reads as pressed.
void Input::KeyUp(KeyCode key) {
    keysHeld_.erase(key);
    keysUp_.insert(key);
}

void Input::EndFrame() {
    downThisFrame_ = false;
    upThisFrame_ = false;
    keysDown_.clear();
    keysUp_.clear();
    typed_.clear();
    pointerBlocked_ = false;
}

}  // namespace engine
