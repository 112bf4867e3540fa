// Per-frame input state and the layer each press belongs to.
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

bool Input::ButtonDown(PointerLayer layer) const {
    return downThisFrame_ && Sees(layer, newLayer_);
}

bool Input::ButtonHeld(PointerLayer layer) const { return held_ && Sees(layer, PressLayer()); }

bool Input::ButtonUp(PointerLayer layer) const {
    // A new press that is no longer held at the end of its first frame was released in it.
    const bool newEnded = downThisFrame_ && !held_;
    return (earlierEnded_ && Sees(layer, earlierLayer_)) || (newEnded && Sees(layer, newLayer_));
}

void Input::PointerDown(glm::vec2 position) {
    if (feedObserver_) feedObserver_(InputEvent::Pointer(InputEvent::Kind::PointerDown, position));
    pointer_ = position;
    // A press while one from an earlier frame is still down (a front end that missed the
    // release) ends that one first.
    if (held_ && !downThisFrame_) earlierEnded_ = true;
    held_ = true;
    downThisFrame_ = true;
}

void Input::PointerUp(glm::vec2 position) {
    if (feedObserver_) feedObserver_(InputEvent::Pointer(InputEvent::Kind::PointerUp, position));
    pointer_ = position;
    // The release ends the press begun this frame if there is one, else the earlier press (a
    // release without any press counts as the game's).
    if (!downThisFrame_) earlierEnded_ = true;
    held_ = false;
}

void Input::TakeNewPress(PointerLayer layer) {
    if (downThisFrame_ && newLayer_ < layer) newLayer_ = layer;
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
    // The press still down carries its layer into the next frame.
    earlierLayer_ = held_ ? PressLayer() : PointerLayer::Game;
    newLayer_ = PointerLayer::Game;
    downThisFrame_ = false;
    earlierEnded_ = false;
    keysDown_.clear();
    keysUp_.clear();
    typed_.clear();
}

}  // namespace engine
