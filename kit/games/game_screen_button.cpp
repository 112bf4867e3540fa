// Tap input: the polled first tap of a scene, the full-screen text's pointer handlers, and
// the press and release rules that start and restart the session.
#include "kit/games/game_screen_button.h"

#include <algorithm>

#include "kit/games/game.h"
#include "kit/services/kiv_log.h"
#include "platform/runtime/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/pointer_event_trigger.h"
#include "ui/debug/kvt_debugger_behavior.h"

namespace kit {

void GameScreenButton::Awake() {
    GameBehaviour::Awake();
    // The full-screen text only listens: a press on it is still the player's finger for the
    // game (the crowd starts on the tap that starts the session from the title). So is a press
    // on the text of a duplicate, which stays until the end of the frame.
    if (engine::Text* text = GetComponent<engine::Text>()) text->SetPassesPressToGame(true);

    if (GameScreenButton* holder = Instance(); holder && holder != this) {
        isDuplicate_ = true;
        engine::Destroy(GetGameObject());
        return;
    }
    instance_ = this;

    m_textRaycastTarget = GetComponent<engine::Text>();
    if (!m_textRaycastTarget)
        KivLog::LogError("GameScreenButton needs a Text on its object to receive taps",
                         &GetGameObject());
    // The handlers go through a handle: the trigger may outlive this component.
    engine::Ref<GameScreenButton> self(this);
    auto& trigger = GetGameObject().AddComponent<engine::PointerEventTrigger>();
    trigger.AddEntry(engine::PointerEventType::PointerDown,
                     [self](const engine::PointerEventData& data) {
                         if (GameScreenButton* button = self.Get()) button->OnPointerDown(data);
                     });
    trigger.AddEntry(engine::PointerEventType::PointerUp,
                     [self](const engine::PointerEventData& data) {
                         if (GameScreenButton* button = self.Get()) button->OnPointerUp(data);
                     });

    SetTextReceivesPointer(false);
    _isTheFirstInput = true;
    if (engine::GetInput().GetMouseButton(0)) ignoreNextDown = true;
}

void GameScreenButton::Start() {
    GameBehaviour::Start();
    if (isDuplicate_) return;

    const engine::Input& input = engine::GetInput();
    const int width = input.ScreenWidth();
    const int height = input.ScreenHeight();
    if (width < height) {
        _screenWidthSliceNb = _smallerScreenSliceNb;
        _screenHeightSliceNb = _biggerScreenSliceNb;
    } else {
        _screenWidthSliceNb = _biggerScreenSliceNb;
        _screenHeightSliceNb = _smallerScreenSliceNb;
    }
    if (_screenWidthSliceNb < 1 || _screenHeightSliceNb < 1) {
        // A zero or negative count would divide by zero; one slice leaves no band at all.
        KivLog::LogError("GameScreenButton slice counts must be at least 1", &GetGameObject());
        _screenWidthSliceNb = std::max(_screenWidthSliceNb, 1);
        _screenHeightSliceNb = std::max(_screenHeightSliceNb, 1);
    }
    _screenSliceWidth = width / _screenWidthSliceNb;
    _screenSliceHeight = height / _screenHeightSliceNb;
}

void GameScreenButton::OnDestroy() {
    GameBehaviour::OnDestroy();
    if (instance_ == this) instance_.Reset();
}

void GameScreenButton::Update() {
    if (isDuplicate_) return;
    const engine::Input& input = engine::GetInput();
    const glm::vec2 pointer = input.MousePosition();
    _mousePos = glm::vec3(pointer.x, pointer.y, 0.0f);

    if (!_isTheFirstInput || ui::KVTDebuggerBehavior::Instance() != nullptr ||
        !input.GetMouseButtonDown(0))
        return;
    if (!TapOnTheGoodSection()) return;

    pressed = true;
    // A press swallowed by ignoreNextDown is not the first tap: the title keeps waiting.
    if (!ignoreNextDown) _isTheFirstInput = false;
    TriggerDown();
}

bool GameScreenButton::TapOnTheGoodSection() const {
    const float y = _mousePos.y;
    return y < static_cast<float>(_screenSliceHeight * (_screenHeightSliceNb - 1)) &&
           y > static_cast<float>(_screenSliceHeight) * 0.6f;
}

void GameScreenButton::OnPointerDown(const engine::PointerEventData& data) {
    (void)data;
    pressed = true;
    TriggerDown();
}

void GameScreenButton::OnPointerUp(const engine::PointerEventData& data) {
    (void)data;
    pressed = false;
    TriggerUp();
}

void GameScreenButton::TriggerDown() {
    if (ignoreNextDown) {
        ignoreNextDown = false;
        return;
    }
    Game* game = Game::Instance();
    if (game && game->IsGamePlay()) onDownDuringGamePlay.Invoke();
    if (handleRestart && game && game->CanRestart()) restartButtonDown = true;
    if (game && game->IsCover()) game->GameStart();
    onDown.Invoke();
}

void GameScreenButton::TriggerUp() {
    Game* game = Game::Instance();
    if (game && game->IsGamePlay()) onUpDuringGamePlay.Invoke();
    if (restartButtonDown && handleRestart && game && game->CanRestart()) game->Restart();
    onUp.Invoke();
    restartButtonDown = false;
}

void GameScreenButton::CanSkipLevelCompleted() {
    handleRestart = true;
    SetTextReceivesPointer(true);
}

void GameScreenButton::OnLoadGame() {
    if (isDuplicate_) return;
    // A load in place after the first tap was taken (a restart from any screen, whether or not
    // that screen had let taps through yet) has no polled first tap left: the full-screen text
    // takes the tap that starts the game.
    if (!_isTheFirstInput) SetTextReceivesPointer(true);
}

void GameScreenButton::OnGameStart() {
    if (isDuplicate_) return;
    _isTheFirstInput = false;
    handleRestart = false;
    SetTextReceivesPointer(false);
}

void GameScreenButton::OnGameOver() {
    if (isDuplicate_) return;
    handleRestart = true;
    SetTextReceivesPointer(true);
}

void GameScreenButton::OnLevelCompleted() {
    // Leaving the level-completed screen by tap waits for CanSkipLevelCompleted.
}

void GameScreenButton::SetTextReceivesPointer(bool on) {
    if (engine::Text* text = m_textRaycastTarget.Get()) text->SetRaycastTarget(on);
}

}  // namespace kit
