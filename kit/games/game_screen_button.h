// GameScreenButton: turns taps on the screen into session moves. The very first tap of a scene
// is polled every frame inside a band that leaves out the top slice and the lowest part of the
// bottom slice, and starts the game; whenever a restart may be asked for, a full-screen text
// receives pointer down and up events, and a full tap after the restart delay restarts. Every
// press and release is also published as a static event. The polled tap reads the game's
// finger, so a press that a button or a dialog took does not start the game; the full-screen
// text passes its presses on to the game, whose crowd starts on the same tap.
#pragma once

#include <glm/glm.hpp>

#include "kit/games/game_behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/serial/field_visitor.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/text.h"

namespace kit {

class GameScreenButton : public GameBehaviour {
public:
    static constexpr int kExecutionOrder = -1100;

    // Taps may restart the session (scene setting).
    bool handleRestart = false;
    // The full-screen text of this object; its raycast-target flag decides whether it receives
    // pointer events. Taken when the component is created.
    engine::Ref<engine::Text> m_textRaycastTarget;
    // The next press is swallowed (set when the pointer is already held at creation).
    bool ignoreNextDown = false;
    // The current press began while a restart was allowed.
    bool restartButtonDown = false;
    bool pressed = false;

    void Describe(engine::FieldVisitor& f) override {
        GameBehaviour::Describe(f);
        f("handleRestart", handleRestart);
        f("_smallerScreenSliceNb", _smallerScreenSliceNb);
        f("_biggerScreenSliceNb", _biggerScreenSliceNb);
    }

    // Fired on every press and release; the "DuringGamePlay" ones only while the game is in
    // play when the tap arrives.
    inline static engine::Event<> onDown;
    inline static engine::Event<> onDownDuringGamePlay;
    inline static engine::Event<> onUp;
    inline static engine::Event<> onUpDuringGamePlay;

    // The single GameScreenButton, or nullptr.
    static GameScreenButton* Instance() { return instance_.Get(); }

    // Set by every press the full-screen text receives and by the polled first tap; cleared by
    // every release the text receives.
    bool Pressed() const { return pressed; }

    // Pointer handlers of the full-screen text; the event data is not used.
    void OnPointerDown(const engine::PointerEventData& data);
    void OnPointerUp(const engine::PointerEventData& data);

    void TriggerDown();
    void TriggerUp();

    // Lets the level-completed screen be left by a tap: restarts allowed, text receives
    // pointer events.
    void CanSkipLevelCompleted();

    // Read-only views of the polling state.
    bool IsTheFirstInput() const { return _isTheFirstInput; }
    glm::vec3 MousePos() const { return _mousePos; }
    int ScreenWidthSliceNb() const { return _screenWidthSliceNb; }
    int ScreenHeightSliceNb() const { return _screenHeightSliceNb; }
    int ScreenSliceWidth() const { return _screenSliceWidth; }
    int ScreenSliceHeight() const { return _screenSliceHeight; }

    // Steps.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    void OnLoadGame() override;
    void OnGameStart() override;
    void OnGameOver() override;
    void OnLevelCompleted() override;

private:
    // Whether the pointer of this frame lies inside the band where the first tap counts.
    bool TapOnTheGoodSection() const;
    void SetTextReceivesPointer(bool on);

    bool _isTheFirstInput = true;  // the polled first tap is still awaited
    glm::vec3 _mousePos{0.0f};     // pixels, y upward from the bottom edge
    int _smallerScreenSliceNb = 6;
    int _biggerScreenSliceNb = 8;
    int _screenWidthSliceNb = 0;
    int _screenHeightSliceNb = 0;
    int _screenSliceWidth = 0;
    int _screenSliceHeight = 0;

    // Another GameScreenButton held the instance when this one was created: this one only
    // waits for its object's destruction.
    bool isDuplicate_ = false;

    inline static engine::Ref<GameScreenButton> instance_;
};

}  // namespace kit
