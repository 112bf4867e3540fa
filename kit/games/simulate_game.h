// SimulateGame: debug keys that complete or fail the level, read in the debug GUI pass.
#pragma once

#include "platform/input/key_code.h"
#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"

namespace kit {

class SimulateGame : public engine::Component {
public:
    engine::KeyCode InputLevelCompleted = engine::KeyCode::V;
    engine::KeyCode InputLevelGameOver = engine::KeyCode::L;

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("InputLevelCompleted", InputLevelCompleted);
        f("InputLevelGameOver", InputLevelGameOver);
    }

    // The pass may run more than once a frame; Game ignores the repeated calls.
    void OnGUI(engine::DebugGui& gui) override;
};

}  // namespace kit
