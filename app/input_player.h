// Plays an input script into the engine's input, frame by frame: before each frame it hands
// over the events due by the game time that frame will report, counted from a start time (the
// run's start, or the load of the level being reported), and releases the keys pressed in the
// frame before.
#pragma once

#include <cstddef>
#include <vector>

#include "app/input_script.h"
#include "platform/input/key_code.h"

namespace engine {
class Runtime;
}

namespace app {

class InputPlayer {
public:
    // `script` is sorted by time and must outlive the player.
    InputPlayer(const std::vector<ScriptedInput>& script, double startTime);

    // Call before each runtime.Step(step).
    void BeforeFrame(engine::Runtime& runtime, double step);

private:
    const std::vector<ScriptedInput>& script_;
    double startTime_;
    std::size_t next_ = 0;
    std::vector<engine::KeyCode> keysToRelease_;
};

}  // namespace app
