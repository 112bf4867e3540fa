// Relay: fires an event wired in the scene when the play is lost.
#pragma once

#include "kit/games/game_behaviour.h"
#include "platform/serial/field_visitor.h"
#include "platform/serial/wired_event.h"

namespace kit {

class OnGameOverEvent : public GameBehaviour {
public:
    engine::WiredEvent OnGameOverWiredEvent;  // may be unset

    void Describe(engine::FieldVisitor& f) override {
        GameBehaviour::Describe(f);
        f("OnGameOverWiredEvent", OnGameOverWiredEvent);
    }

protected:
    void OnGameOver() override;
};

}  // namespace kit
