// Feeding scripted input events to the engine's input.
#include "app/input_player.h"

#include "platform/input/input.h"
#include "platform/runtime/runtime.h"

namespace app {

namespace {

// Turns script events into engine input calls. BeforeFrame first lifts the keys of the frame
// before, then walks the script with next_, applying the events that are due and noting pressed
// keys for the next release.
void Apply(engine::Input& input, const ScriptedInput& ev) {
    switch (ev.kind) {
        case ScriptedInput::Kind::Down:
            input.PointerDown(ev.position.value_or(input.MousePosition()));
            break;
        case ScriptedInput::Kind::Up:
            input.PointerUp(ev.position.value_or(input.MousePosition()));
            break;
        case ScriptedInput::Kind::Move: input.PointerMove(*ev.position); break;
        case ScriptedInput::Kind::Key: input.KeyDown(ev.key); break;
    }
}

}  // namespace

InputPlayer::InputPlayer(const std::vector<ScriptedInput>& script, double startTime)
    : script_(script), startTime_(startTime) {}

void InputPlayer::BeforeFrame(engine::Runtime& runtime, double step) {
    engine::Input& input = runtime.GetInput();
    for (engine::KeyCode k : keysToRelease_) input.KeyUp(k);
    keysToRelease_.clear();
    // The frame about to run reports this game time; events due by then arrive now.
    engine::FrameTime& time = runtime.Time();
    // The time the coming frame will reach, counted from startTime_. From 0 with a step of 1/60,
    // an event at 0.5 arrives before the 30th frame; at time scale 0 the clock stands still and
    // later events wait.
    double frameTime = time.Time() + step * time.TimeScale() - startTime_;
    while (next_ < script_.size() && script_[next_].time <= frameTime + 1e-9) {
        const ScriptedInput& ev = script_[next_++];
        Apply(input, ev);
        if (ev.kind == ScriptedInput::Kind::Key) keysToRelease_.push_back(ev.key);
    }
}

}  // namespace app
