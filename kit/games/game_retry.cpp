// The retry button's click listener.
#include "kit/games/game_retry.h"

#include "kit/games/game.h"
#include "kit/services/kiv_log.h"
#include "platform/scene/game_object.h"

namespace kit {

void GameRetry::Start() {
    m_button = GetComponent<engine::Button>();
    if (!m_button) {
        KivLog::LogError("GameRetry needs a Button on its object", &GetGameObject());
        return;
    }
    // Ends with this component (or with the button, whichever goes first).
    m_button->onClick.Subscribe(*this, [] {
        if (Game* game = Game::Instance()) game->Restart();
    });
}

}  // namespace kit
