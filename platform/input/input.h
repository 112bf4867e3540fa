// Pointer and keyboard input of the current frame, fed by a front end (the window, or a script
// in headless runs). Positions are in pixels with the origin at the bottom-left corner.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/input/input_event.h"
#include "platform/input/key_code.h"

namespace engine {

class Input {
public:
    // Reading, for components.
    glm::vec2 MousePosition() const { return pointer_; }
    bool GetMouseButtonDown(int button = 0) const {
        return button == 0 && downThisFrame_ && !pointerBlocked_;
    }
    bool GetMouseButton(int button = 0) const { return button == 0 && held_ && !pointerBlocked_; }
    bool GetMouseButtonUp(int button = 0) const {
        return button == 0 && upThisFrame_ && !pointerBlocked_;
    }
    bool GetKeyDown(KeyCode key) const { return keysDown_.count(key) > 0; }
    bool GetKey(KeyCode key) const { return keysHeld_.count(key) > 0; }
    bool GetKeyUp(KeyCode key) const { return keysUp_.count(key) > 0; }
    bool AnyKeyDown() const { return !keysDown_.empty() || GetMouseButtonDown(0); }
    // The characters typed this frame (UTF-8), for text fields.
    const std::string& InputString() const { return typed_; }
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }

    // Feeding, for front ends: events arrive before the frame that reports them.
    void SetScreenSize(int width, int height);
    void PointerMove(glm::vec2 position);
    void PointerDown(glm::vec2 position);
    void PointerUp(glm::vec2 position);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void TextInput(std::string_view utf8);
    // Makes the feeding call that `event` describes.
    void Feed(const InputEvent& event);
    // Called with every feeding call above, before it takes effect (a recorder of the frames'
    // input); an empty function stops it. Its owner clears it before it goes.
    void SetFeedObserver(std::function<void(const InputEvent&)> observer) {
        feedObserver_ = std::move(observer);
    }

    // A modal overlay (a dialog over the scene) takes the pointer for the rest of this frame:
    // the button reads as neither pressed, held nor released until the frame ends. The
    // overlay reads the pointer before it blocks it.
    void BlockPointerThisFrame() { pointerBlocked_ = true; }
    bool PointerBlocked() const { return pointerBlocked_; }
    // Clears the "this frame" flags; the runtime calls it once a frame is over.
    void EndFrame();

private:
    glm::vec2 pointer_{0.0f};
    bool held_ = false;
    bool downThisFrame_ = false;
    bool upThisFrame_ = false;
    bool pointerBlocked_ = false;
    std::set<KeyCode> keysDown_, keysHeld_, keysUp_;
    std::string typed_;
    std::function<void(const InputEvent&)> feedObserver_;
    int width_ = 1080;
    int height_ = 1920;
};

}  // namespace engine
