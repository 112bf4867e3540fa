// The worker side of --balance: a process of the game started by the balance run with the
// hidden flag --balance-worker. The game's runtime and its services are single instances of
// the process (the runtime, the session, the analytics context, the global random generator),
// so plays run side by side in separate processes, never in threads of one.
//
// The worker reads one play a line from its input and answers each with one line:
//   in:  <id> <buildIndex> <seed> <r|h> <index> <cap>
//        (r: random pattern <index> of the seed; h: single hold <index> of the grid)
//   out: <id> <outcome> <lost> <releases> <seconds> <cpu seconds>     or     <id> error
// Every play starts a runtime of its own on fresh in-memory preferences, so the answer depends
// on the line alone, not on the plays the worker made before.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace app {

struct BalanceTask {
    long id = 0;
    int buildIndex = 0;
    std::uint64_t seed = 0;
    bool singleHold = false;
    int index = 0;
    double cap = 0.0;
};

struct BalancePlay {
    long id = 0;
    bool failed = false;  // the level could not be played
    std::string outcome;  // LevelCompleted, GameOver or Timeout
    int lost = 0;
    int releases = 0;  // pointer releases before the play ended
    double seconds = 0.0;
    // Processor time the worker spent on the play (set-up included), for the speed figure.
    double cpuSeconds = 0.0;
};

std::string BalanceTaskLine(const BalanceTask& task);
std::optional<BalanceTask> ParseBalanceTask(const std::string& line);
std::string BalancePlayLine(const BalancePlay& play);
std::optional<BalancePlay> ParseBalancePlay(const std::string& line);

// Plays one task from a fresh state.
BalancePlay PlayBalanceTask(const BalanceTask& task);

// The worker's loop; returns the process exit code.
int RunBalanceWorker(std::istream& in, std::ostream& out);

}  // namespace app
