// Pointer and keyboard input of the current frame, fed by a front end (the window, or a script
// in headless runs). Positions are in pixels with the origin at the bottom-left corner.
//
// Every press belongs to one layer for its whole life, from its press to its release. It
// starts as the game's; in the frame in which it begins, a modal overlay (a dialog over the
// scene) or a UI element under it (a button, an input field, a panel) can take it. A reader
// sees the presses of its own layer and of the layers below it: the overlay sees every press,
// the UI every press but the overlay's, and the game (the Unity-style getters that gameplay
// reads) only its own. A press that is not taken is never hidden from the game later, so its
// release always reaches the game, whatever opened in between.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/input/input_event.h"
#include "platform/input/key_code.h"

namespace engine {

// Lowest first: a reader of one layer sees the presses of that layer and of those below.
enum class PointerLayer { Game, Ui, Overlay };

class Input {
public:
    // Reading, for components: the game's presses.
    glm::vec2 MousePosition() const { return pointer_; }
    bool GetMouseButtonDown(int button = 0) const {
        return button == 0 && ButtonDown(PointerLayer::Game);
    }
    bool GetMouseButton(int button = 0) const {
        return button == 0 && ButtonHeld(PointerLayer::Game);
    }
    bool GetMouseButtonUp(int button = 0) const {
        return button == 0 && ButtonUp(PointerLayer::Game);
    }
    bool GetKeyDown(KeyCode key) const { return keysDown_.count(key) > 0; }
    bool GetKey(KeyCode key) const { return keysHeld_.count(key) > 0; }
    bool GetKeyUp(KeyCode key) const { return keysUp_.count(key) > 0; }
    bool AnyKeyDown() const { return !keysDown_.empty() || GetMouseButtonDown(0); }
    // The characters typed this frame (UTF-8), for text fields.
    const std::string& InputString() const { return typed_; }
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }

    // The primary button as a reader of `layer` sees it. When both edges fall in one frame,
    // the held state tells their order: held at the end, the release came first (it ended an
    // earlier press); not held, the new press was released within the frame.
    bool ButtonDown(PointerLayer layer) const;  // a press began this frame
    bool ButtonHeld(PointerLayer layer) const;  // a press is down at the end of the frame
    bool ButtonUp(PointerLayer layer) const;    // a press ended this frame

    // Feeding, for front ends: events arrive before the frame that reports them, in order.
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

    // Taking, for the UI systems that run before the components: the press that began in this
    // frame belongs to `layer` (a layer above the game) until it is released. A press begun in
    // an earlier frame keeps its layer, and a lower layer never takes a press back.
    void TakeNewPress(PointerLayer layer);
    // The layer of the press that began this frame, else of the press in progress (the game
    // when there is none).
    PointerLayer PressLayer() const { return downThisFrame_ ? newLayer_ : earlierLayer_; }
    // Whether the press of this frame, or the one in progress, was taken by the UI or an
    // overlay, so that the game does not see it.
    bool PressTakenByUi() const { return PressLayer() != PointerLayer::Game; }

    // Clears the "this frame" flags; the runtime calls it once a frame is over.
    void EndFrame();

private:
    static bool Sees(PointerLayer reader, PointerLayer owner) { return owner <= reader; }

    glm::vec2 pointer_{0.0f};
    bool held_ = false;
    bool downThisFrame_ = false;  // a new press began this frame
    bool earlierEnded_ = false;   // the press in progress when the frame began ended in it
    PointerLayer earlierLayer_ = PointerLayer::Game;  // of the press in progress at frame start
    PointerLayer newLayer_ = PointerLayer::Game;      // of the press begun this frame
    std::set<KeyCode> keysDown_, keysHeld_, keysUp_;
    std::string typed_;
    std::function<void(const InputEvent&)> feedObserver_;
    int width_ = 1080;
    int height_ = 1920;
};

}  // namespace engine
