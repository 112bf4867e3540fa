// Per-frame input state and the layer each press belongs to.
#include "platform/input/input.h"

namespace engine {

void Input::SetScreenSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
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
    pointer_ = position;
    // A press while one from an earlier frame is still down (a front end that missed the
    // release) ends that one first.
    if (held_ && !downThisFrame_) earlierEnded_ = true;
    held_ = true;
    downThisFrame_ = true;
}

void Input::PointerUp(glm::vec2 position) {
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
    keysDown_.insert(key);
    keysHeld_.insert(key);
}

void Input::KeyUp(KeyCode key) {
    keysHeld_.erase(key);
    keysUp_.insert(key);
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
