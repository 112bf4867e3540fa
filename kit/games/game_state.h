// Screen state switching: GameState shows, for each session state of Game, one set of scene
// objects (a UIState) and hides the others. Entry i of `states` is the set of EGameState i
// (Main, Play, GameOver, LevelCompleted).
#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/serial/field_visitor.h"

namespace kit {

// One set of screen objects: a main object and any number of extra ones. Unset references
// are skipped.
struct UIState {
    std::string name;  // label in the scene only
    engine::Ref<engine::GameObject> defaultState;
    std::vector<engine::Ref<engine::GameObject>> overrideState;

    // Activates or deactivates the main object, then the extra ones in list order.
    void SetActive(bool enable);

    void Describe(engine::FieldVisitor& f) {
        f("name", name);
        f("defaultState", defaultState);
        f("overrideState", overrideState);
    }
};

class GameState : public engine::Component {
public:
    std::vector<UIState> states;

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("states", states);
    }

    // In play mode: follows Game's state changes from now on (until destroyed) and shows the
    // current state's set at once.
    void Awake() override;

private:
    void OnGameStateChange();
    // Hides every set, then shows the one at `index`. A state without an entry leaves every
    // set hidden and logs an error the first time.
    void SwitchTo(int index);
    void OnUseLevelingChange();

    bool missingEntryReported_ = false;
};

}  // namespace kit
