// A hook for crash tests: the environment variable CROWDRUNNER_PAUSE_AT names a point of the
// game ("level-advance", "event-append:level_start", "answer-received", ...), and a thread
// that reaches it writes "paused at <point>" to standard error and then waits until the
// process is killed. A test starts the game with the variable set, waits for that line and
// kills the process exactly there. Unset (always, outside such tests), a point costs one
// comparison.
#pragma once

#include <string_view>

namespace engine {

// Pauses here for good when CROWDRUNNER_PAUSE_AT is `point`, or `point:detail`.
void PauseIfAsked(std::string_view point, std::string_view detail = {});

}  // namespace engine
