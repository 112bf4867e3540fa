// The headless front end: no window, scripted input, a fixed 1/60 s step (optionally paced to
// the wall clock), and the one-line JSON summary at exit.
#pragma once

#include <iosfwd>

#include "app/command_line.h"

namespace app {

// Runs the game headless; returns the process exit code.
int RunHeadless(const Options& options, std::ostream& summaryOut);

}  // namespace app
