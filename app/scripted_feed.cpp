// Scripted input, frame by frame.
#include "app/scripted_feed.h"

namespace app {

// Passes the events due by the given frame time to the input, once each and in order. A key goes
// down for one call and is lifted at the start of the next, before new events, so a repeated key
// is released before it is pressed again.
void ScriptedFeed::Feed(engine::Input& input, double frameTime) {
    for (engine::KeyCode k : keysToRelease_) input.KeyUp(k);
    keysToRelease_.clear();
    while (next_ < events_.size() && events_[next_].time <= frameTime + 1e-9) {
        const ScriptedInput& ev = events_[next_++];
        switch (ev.kind) {
            case ScriptedInput::Kind::Down:
                input.PointerDown(ev.position.value_or(input.MousePosition()));
                break;
            case ScriptedInput::Kind::Up:
                input.PointerUp(ev.position.value_or(input.MousePosition()));
                break;
            case ScriptedInput::Kind::Move: input.PointerMove(*ev.position); break;
            case ScriptedInput::Kind::Key:
                input.KeyDown(ev.key);
                keysToRelease_.push_back(ev.key);
                break;
        }
    }
}

}  // namespace app
