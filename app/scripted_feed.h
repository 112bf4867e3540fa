// ScriptedFeed: plays an input script (--input) into the engine's input, frame by frame, for
// both front ends: the events due by the game time of the frame about to run arrive
// before it, and a scripted key is released again in the frame after its press.
#pragma once

#include <cstddef>
#include <vector>

#include "app/input_script.h"
#include "platform/input/input.h"

namespace app {

class ScriptedFeed {
public:
    explicit ScriptedFeed(std::vector<ScriptedInput> events) : events_(std::move(events)) {}

    // Before the frame that will report game time `frameTime`.
    void Feed(engine::Input& input, double frameTime);

private:
    std::vector<ScriptedInput> events_;
    std::size_t next_ = 0;
    std::vector<engine::KeyCode> keysToRelease_;
};

}  // namespace app
