// --replay FILE: plays a recording (see recording.h) back headless. The recording must come
// from this build of the game (version and executable) and this game data (every assets
// file); anything else is refused with one error that names what differs, before anything
// runs. The replay starts where the recorded play started: the same scene, screen size and
// random seed, the recorded preferences written into its data folder (--data-dir, which must
// be empty or new, so nothing stored there is lost; else a throw-away folder), the recorded
// locale variables, and the recorded wall-clock readings. Then it feeds each frame's input
// and runs the frame with its recorded time step, and prints the summary line as a headless
// run does. Nothing is sent to an analytics collector.
//
// A complete recording also holds its run's summary line and its preferences at exit; the
// replay checks itself against them and says what differs (exit code 3). The analytics user
// identifier, drawn at random when a player has none, is compared for presence only.
#pragma once

#include <iosfwd>

#include "app/command_line.h"

namespace app {

// Returns the exit code: 0; 1 when the recording is refused or the game cannot start; 3 when
// the replay did not end as the recorded run did.
int RunReplay(const Options& options, std::ostream& summaryOut, std::ostream& errorOut);

}  // namespace app
