// Relay: fires an event wired in the scene when the level is won.
#pragma once

#include "kit/games/game_behaviour.h"
#include "platform/serial/field_visitor.h"
#include "platform/serial/wired_event.h"

namespace kit {

class OnLevelCompletedEvent : public GameBehaviour {
public:
    engine::WiredEvent OnLevelCompletedWiredEvent;  // may be unset

    void Describe(engine::FieldVisitor& f) override {
        GameBehaviour::Describe(f);
        f("OnLevelCompletedWiredEvent", OnLevelCompletedWiredEvent);
    }

protected:
    void OnLevelCompleted() override;
};

}  // namespace kit
