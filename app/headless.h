// The headless front end: no window, scripted input, a fixed 1/60 s step (optionally paced to
// the wall clock), and the one-line JSON summary at exit.
#pragma once

#include <iosfwd>

#include "app/command_line.h"

namespace app {

// The global random generator's seed at the start of every headless run and of every reported
// level, so that the same input gives the same play.
inline constexpr int kRunSeed = 1;
// The fixed frame step of headless runs, in seconds.
inline constexpr double kHeadlessStep = 1.0 / 60.0;

// Runs the game headless; returns the process exit code.
int RunHeadless(const Options& options, std::ostream& summaryOut);

}  // namespace app
