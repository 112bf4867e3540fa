// Playing balance tasks in a worker process.
#include "app/balance_worker.h"

#include <time.h>

#include <iostream>
#include <sstream>

#include "app/balance_pattern.h"
#include "app/command_line.h"
#include "app/game_setup.h"
#include "app/level_report.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"

namespace app {

namespace {

// Processor time of this process (all its threads), in seconds.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

std::string BalanceTaskLine(const BalanceTask& t) {
    std::ostringstream s;
    // 17 significant digits bring a double back unchanged from text, so the worker plays with
    // exactly the cap the sender holds.
    s.precision(17);
    s << t.id << ' ' << t.buildIndex << ' ' << t.seed << ' ' << (t.singleHold ? 'h' : 'r') << ' '
      << t.index << ' ' << t.cap;
    return s.str();
}

std::optional<BalanceTask> ParseBalanceTask(const std::string& line) {
    std::istringstream s(line);
    BalanceTask t;
    char kind = 0;
    if (!(s >> t.id >> t.buildIndex >> t.seed >> kind >> t.index >> t.cap)) return std::nullopt;
    if (kind != 'r' && kind != 'h') return std::nullopt;
    t.singleHold = kind == 'h';
    return t;
}

std::string BalancePlayLine(const BalancePlay& p) {
    std::ostringstream s;
    s.precision(17);
    s << p.id << ' ';
    // A failed play writes only its id and the word error. ParseBalancePlay looks for that word in
    // the outcome's place, so no outcome may be called error, be empty or contain a space.
    if (p.failed)
        s << "error";
    else
        s << p.outcome << ' ' << p.lost << ' ' << p.releases << ' ' << p.seconds << ' '
          << p.cpuSeconds;
    return s.str();
}

std::optional<BalancePlay> ParseBalancePlay(const std::string& line) {
    std::istringstream s(line);
    BalancePlay p;
    if (!(s >> p.id >> p.outcome)) return std::nullopt;
    if (p.outcome == "error") {
        p.failed = true;
        p.outcome.clear();
        return p;
    }
    if (!(s >> p.lost >> p.releases >> p.seconds >> p.cpuSeconds)) return std::nullopt;
    return p;
}

BalancePlay PlayBalanceTask(const BalanceTask& task) {
    BalancePlay play;
    play.id = task.id;
    const std::vector<ScriptedInput> script =
        task.singleHold ? SingleHoldPattern(SingleHoldStart(task.index))
                        : RandomPressPattern(task.seed, task.buildIndex, task.index, task.cap);
    // The clock starts after the script is drawn but before the set-up, so the figure covers
    // starting the runtime as well as playing.
    const double start = ProcessCpuSeconds();
    Options options;
    options.headless = true;
    std::unique_ptr<GameSetup> setup = GameSetup::Start(options, GamePurpose::Report);
    LevelReport report;
    if (!setup || !PlayLevel(setup->Runtime(), task.buildIndex, script, task.cap, report)) {
        play.failed = true;
        return play;
    }
    // The runtime is shut down before its owner is destroyed, and both come before the second
    // clock reading so that their cost is counted.
    setup->Runtime().Shutdown();
    setup.reset();
    play.cpuSeconds = ProcessCpuSeconds() - start;
    play.outcome = report.outcome;
    play.lost = report.lost;
    play.seconds = report.seconds;
    // The script runs up to the cap, but the level may end sooner, so later releases are left out:
    // with Ups at 2.0 and 5.5 and an end at 4.0 the count is 1. The 1e-9 keeps a release at the
    // very end from being lost to rounding. A single hold has no Up and counts 0.
    for (const ScriptedInput& ev : script)
        if (ev.kind == ScriptedInput::Kind::Up && ev.time <= report.seconds + 1e-9) ++play.releases;
    return play;
}

int RunBalanceWorker(std::istream& in, std::ostream& out) {
    // Plays log their session steps by the thousand; only problems reach the terminal.
    engine::Log::SetTerminalEnabled(false);
    int sink = engine::Log::AddSink([](const engine::LogEntry& e) {
        if (e.level != engine::LogLevel::Info)
            std::cerr << "[" << engine::LogLevelName(e.level) << "] " << e.message << "\n";
    });
    std::string line;
    int exitCode = 0;
    while (std::getline(in, line)) {
        std::optional<BalanceTask> task = ParseBalanceTask(line);
        if (!task) {
            std::cerr << "crowdrunner --balance-worker: bad task line '" << line << "'\n";
            exitCode = 2;
            break;
        }
        // std::endl also flushes; an answer left in the buffer would keep a reader waiting that
        // sends its next task only after this one is answered.
        out << BalancePlayLine(PlayBalanceTask(*task)) << std::endl;
    }
    engine::Log::RemoveSink(sink);
    return exitCode;
}

}  // namespace app
