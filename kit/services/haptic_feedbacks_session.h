// Haptic feedback on the session events of Game: a light impact when a game starts, a failure
// at a game over, a success at a level completion. Each listens from before its first frame
// until it is destroyed.
#pragma once

#include "kit/services/haptic.h"
#include "kit/services/haptic_manager_access.h"
#include "platform/core/event.h"
#include "platform/scene/component.h"

namespace kit {

class SessionHapticFeedback : public engine::Component {
public:
    // Plays this feedback's haptic.
    void Vibrate();

    void Start() override;

protected:
    SessionHapticFeedback(engine::Event<>& event, kit::Haptic type, const char* typeName)
        : event_(event), type_(type), typeName_(typeName) {}

private:
    engine::Event<>& event_;
    kit::Haptic type_;
    const char* typeName_;
    HapticManagerAccess manager_;
};

class HapticFeedbacks_OnGameStart : public SessionHapticFeedback {
public:
    HapticFeedbacks_OnGameStart();
};

class HapticFeedbacks_OnGameOver : public SessionHapticFeedback {
public:
    HapticFeedbacks_OnGameOver();
};

class HapticFeedbacks_OnGameCompleted : public SessionHapticFeedback {
public:
    HapticFeedbacks_OnGameCompleted();
};

}  // namespace kit
