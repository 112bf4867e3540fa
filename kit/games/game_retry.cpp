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
    clickId_ = m_button->onClick.Subscribe([] {
        if (Game* game = Game::Instance()) game->Restart();
    });
}

void GameRetry::OnDestroy() {
    if (engine::Button* button = m_button.Get(); button && clickId_ != 0)
        button->onClick.Unsubscribe(clickId_);
    clickId_ = 0;
}

}  // namespace kit
