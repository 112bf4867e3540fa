// Per-frame input state.
#include "platform/input/input.h"

namespace engine {

void Input::SetScreenSize(int width, int height) {
    if (feedObserver_) {
        InputEvent e;
        e.kind = InputEvent::Kind::ScreenSize;
        e.width = width;
        e.height = height;
        feedObserver_(e);
    }
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

void Input::PointerMove(glm::vec2 position) {
    if (feedObserver_) feedObserver_(InputEvent::Pointer(InputEvent::Kind::PointerMove, position));
    pointer_ = position;
}

void Input::PointerDown(glm::vec2 position) {
    if (feedObserver_) feedObserver_(InputEvent::Pointer(InputEvent::Kind::PointerDown, position));
    pointer_ = position;
    held_ = true;
    downThisFrame_ = true;
}

void Input::PointerUp(glm::vec2 position) {
    if (feedObserver_) feedObserver_(InputEvent::Pointer(InputEvent::Kind::PointerUp, position));
    pointer_ = position;
    held_ = false;
    upThisFrame_ = true;
}

void Input::KeyDown(KeyCode key) {
    if (feedObserver_) feedObserver_(InputEvent::Key(InputEvent::Kind::KeyDown, key));
    keysDown_.insert(key);
    keysHeld_.insert(key);
}

void Input::KeyUp(KeyCode key) {
    if (feedObserver_) feedObserver_(InputEvent::Key(InputEvent::Kind::KeyUp, key));
    keysHeld_.erase(key);
    keysUp_.insert(key);
}

void Input::TextInput(std::string_view utf8) {
    if (feedObserver_) {
        InputEvent e;
        e.kind = InputEvent::Kind::Text;
        e.text = std::string(utf8);
        feedObserver_(e);
    }
    typed_.append(utf8);
}

void Input::Feed(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::ScreenSize: SetScreenSize(e.width, e.height); break;
        case InputEvent::Kind::PointerMove: PointerMove(e.position); break;
        case InputEvent::Kind::PointerDown: PointerDown(e.position); break;
        case InputEvent::Kind::PointerUp: PointerUp(e.position); break;
        case InputEvent::Kind::KeyDown: KeyDown(e.key); break;
        case InputEvent::Kind::KeyUp: KeyUp(e.key); break;
        case InputEvent::Kind::Text: TextInput(e.text); break;
    }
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
