// Relay: fires an event wired in the scene when the game starts.
#pragma once

#include "kit/games/game_behaviour.h"
#include "platform/serial/field_visitor.h"
#include "platform/serial/wired_event.h"

namespace kit {

class OnGameStartEvent : public GameBehaviour {
public:
    engine::WiredEvent OnGameStartWiredEvent;  // may be unset

    void Describe(engine::FieldVisitor& f) override {
        GameBehaviour::Describe(f);
        f("OnGameStartWiredEvent", OnGameStartWiredEvent);
    }

protected:
    void OnGameStart() override;
};

}  // namespace kit
