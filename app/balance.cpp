// Running the balance report: tasks handed to worker processes, results summed up per level.
#include "app/balance.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <thread>

#include <fmt/format.h>

#include "app/balance_pattern.h"
#include "app/built_in.h"

// Plays a grid of balance tasks in parallel and prints one JSON line per level. RunBalance builds
// the task list, PlayAll spreads it over child processes running this same executable, and
// SumUpLevel with BalanceLevelJson turns each level's results into its line. Tasks and answers
// travel as text lines over a pair of pipes per worker. A task's id is its index in the list, and
// the results are stored under it, so the output order does not depend on which worker answers
// first.
extern char** environ;

namespace app {

namespace {

// Limit passed with each task when the options give no seconds.
constexpr double kDefaultBalanceCap = 120.0;
// Plays handed to a worker ahead of its answers, so that it never waits for the next one.
constexpr int kTasksAhead = 2;

// Every other outcome text counts as not won.
bool Won(const BalancePlay& p) { return p.outcome == "LevelCompleted"; }

// Rounds to two decimals: 1.236 becomes 123.6, then 124, then 1.24.
double Round2(double v) { return std::round(v * 100.0) / 100.0; }

// One worker process and its two pipes.
struct Worker {
    // -1 means that no process was started, and PlayAll then neither signals nor waits for it.
    pid_t pid = -1;
    // For both descriptors -1 means closed or not yet opened, which keeps them from being closed
    // twice.
    int toWorker = -1;
    int fromWorker = -1;
    std::string pending;  // text read but not yet a whole line
    // Ids of the tasks sent but not answered, in sending order; answers must arrive in the same
    // order.
    std::vector<long> outstanding;
};

// Makes two pipes and starts this program again with the worker flag, its standard input and
// output tied to them. On failure everything opened here is closed again and the worker keeps its
// -1 values.
bool StartWorker(Worker& w, std::string& error) {
    int in[2], out[2];
    // Close-on-exec keeps workers started later from inheriting these ends. A stray copy of the
    // write end would stop a worker from seeing end of file when the parent closes its own.
    if (pipe2(in, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        close(in[0]);
        close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The duplicates made by dup2 do not carry close-on-exec, so descriptors 0 and 1 survive into
    // the worker while the original pipe ends are closed.
    posix_spawn_file_actions_adddup2(&files, in[0], 0);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    std::string exe = "/proc/self/exe";
    std::string flag = "--balance-worker";
    char* argv[] = {exe.data(), flag.data(), nullptr};
    // posix_spawn returns the error number itself, so the message below is built from rc and not
    // from errno.
    int rc = posix_spawn(&w.pid, exe.c_str(), &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    // The parent gives up the worker's ends. If it kept the write end of the answer pipe, reading
    // would never report that the worker has ended.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        error = std::string("cannot start a worker process: ") + std::strerror(rc);
        close(in[1]);
        close(out[0]);
        // The pid is unspecified after a failed spawn, so it is reset to keep the clean-up from
        // waiting on it.
        w.pid = -1;
        return false;
    }
    w.toWorker = in[1];
    w.fromWorker = out[0];
    return true;
}

// A pipe may accept only part of the text, so the loop goes on from the bytes already written. An
// interrupted call is repeated; any other failure returns false, possibly after part of the text
// has gone out.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Names a task for error messages; for a single hold the grid index is shown as its start time.
std::string DescribeTask(const BalanceTask& t, const std::vector<std::string>& build) {
    return t.singleHold ? fmt::format("{} single hold from {} s", build[t.buildIndex],
                                      SingleHoldStart(t.index))
                        : fmt::format("{} random play {}", build[t.buildIndex], t.index);
}

// Plays every task in `workerCount` worker processes; false, with `error` set, when a worker
// cannot start or stops before answering.
bool PlayAll(const std::vector<BalanceTask>& tasks, int workerCount,
             std::vector<BalancePlay>& results, std::ostream& err, std::string& error) {
    const std::vector<std::string>& build = BuildListScenes();
    const bool progress = isatty(STDERR_FILENO) == 1;
    // A worker that stops must not stop the report with SIGPIPE.
    struct sigaction ignore {
    }, previous{};
    // With the signal ignored, writing to a stopped worker fails with an error that WriteAll
    // reports as false. The previous handling is restored before returning.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);

    std::vector<Worker> workers(static_cast<std::size_t>(workerCount));
    // next is the index of the first task not handed out yet; done counts the answers accepted.
    std::size_t next = 0, done = 0;
    bool ok = true;
    for (Worker& w : workers)
        if (!StartWorker(w, error)) {
            ok = false;
            break;
        }
    // Tops a worker up to kTasksAhead open tasks and closes its input once none are left to hand
    // out. With five tasks and two workers, the first round sends 0 and 1 to one and 2 and 3 to
    // the other; whichever answers first gets 4, and its input is closed.
    auto feed = [&](Worker& w) {
        while (ok && next < tasks.size() && static_cast<int>(w.outstanding.size()) < kTasksAhead) {
            const BalanceTask& t = tasks[next++];
            w.outstanding.push_back(t.id);
            if (!WriteAll(w.toWorker, BalanceTaskLine(t) + "\n")) {
                error = "a worker process stopped taking plays (" + DescribeTask(t, build) + ")";
                ok = false;
            }
        }
        if (next == tasks.size() && w.toWorker >= 0) {
            close(w.toWorker);  // the worker ends once it has answered
            w.toWorker = -1;
        }
    };
    if (ok)
        for (Worker& w : workers) feed(w);

    auto lastProgress = std::chrono::steady_clock::now();
    while (ok && done < tasks.size()) {
        std::vector<pollfd> fds;
        // Runs parallel to fds, so that entry i leads back to its worker. The pointers stay valid
        // because the workers vector is not resized.
        std::vector<Worker*> polled;
        for (Worker& w : workers)
            if (w.fromWorker >= 0) {
                fds.push_back({w.fromWorker, POLLIN, 0});
                polled.push_back(&w);
            }
        if (fds.empty()) break;
        // Waits without a time limit; an answer or the end of a worker wakes it.
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot wait for the workers: ") + std::strerror(errno);
            ok = false;
            break;
        }
        for (std::size_t i = 0; i < fds.size() && ok; ++i) {
            // A hang-up or an error is handled by reading as well: read then returns the remaining
            // text, 0 or an error.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *polled[i];
            char buffer[4096];
            ssize_t n = read(w.fromWorker, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(w.fromWorker);
                w.fromWorker = -1;
                // End of file is the normal end for a worker that owes nothing. Otherwise the
                // oldest open task is the one named, as answers come in order.
                if (!w.outstanding.empty()) {
                    error =
                        "a worker process stopped while playing " +
                        DescribeTask(tasks[static_cast<std::size_t>(w.outstanding.front())], build);
                    ok = false;
                }
                continue;
            }
            w.pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t end;
            // One read may bring several lines or only part of one; whole lines are taken out and
            // the rest waits in pending for the next read.
            while ((end = w.pending.find('\n')) != std::string::npos) {
                std::string line = w.pending.substr(0, end);
                w.pending.erase(0, end + 1);
                std::optional<BalancePlay> play = ParseBalancePlay(line);
                // Only the oldest open task may be answered. This check also keeps the index into
                // results in range, since the id must be one that was sent.
                if (!play || w.outstanding.empty() || play->id != w.outstanding.front()) {
                    error = "a worker process answered '" + line + "', which is no awaited play";
                    ok = false;
                    break;
                }
                w.outstanding.erase(w.outstanding.begin());
                results[static_cast<std::size_t>(play->id)] = *play;
                ++done;
            }
            // Every answer frees a place, so the worker is refilled at once.
            feed(w);
        }
        auto now = std::chrono::steady_clock::now();
        // Progress is redrawn at most about ten times a second, plus once when the last play is
        // in.
        if (progress &&
            (now - lastProgress > std::chrono::milliseconds(100) || done == tasks.size())) {
            err << fmt::format("\rbalance: {}/{} plays", done, tasks.size()) << std::flush;
            lastProgress = now;
        }
    }
    if (progress) err << "\r\033[K" << std::flush;

    // Runs after success and failure alike. Both pipes are closed before waiting, so a worker
    // still reading its input sees the end of it, and each started process is reaped.
    for (Worker& w : workers) {
        if (w.toWorker >= 0) close(w.toWorker);
        if (w.fromWorker >= 0) close(w.fromWorker);
        if (w.pid > 0) {
            // After an error the remaining plays are of no use, so the workers are told to stop
            // instead of being left to finish.
            if (!ok) kill(w.pid, SIGTERM);
            int status = 0;
            while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
            // Exit states are checked only while all is well, so an earlier, more precise error is
            // not replaced.
            if (ok && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
                error = "a worker process ended with a failure";
                ok = false;
            }
        }
    }
    sigaction(SIGPIPE, &previous, nullptr);
    return ok;
}

}  // namespace

// Win rate and mean loss come from the random plays alone, the best hold from the single holds
// alone, and the fewest releases from the wins of both. The position in holds must be the grid
// index, because the start time is computed from it.
BalanceLevelResult SumUpLevel(const std::string& scene, const std::vector<BalancePlay>& random,
                              const std::vector<BalancePlay>& holds) {
    BalanceLevelResult r;
    r.scene = scene;
    r.plays = static_cast<int>(random.size());
    int wins = 0;
    long lost = 0;
    auto noteWin = [&](const BalancePlay& p) {
        // A negative count means no win has been seen yet, so the first win is taken whatever its
        // number of releases.
        if (Won(p) && (r.fewestReleases < 0 || p.releases < r.fewestReleases))
            r.fewestReleases = p.releases;
    };
    for (const BalancePlay& p : random) {
        wins += Won(p) ? 1 : 0;
        lost += p.lost;
        noteWin(p);
    }
    // Without random plays the two averages keep their initial values, which avoids dividing by
    // zero. Three wins in eight plays give 0.375.
    if (!random.empty()) {
        r.winRate = static_cast<double>(wins) / static_cast<double>(random.size());
        r.meanLost = static_cast<double>(lost) / static_cast<double>(random.size());
    }
    const BalancePlay* best = nullptr;
    double bestStart = 0.0;
    for (std::size_t i = 0; i < holds.size(); ++i) {
        const BalancePlay& p = holds[i];
        noteWin(p);
        // Winning beats not winning; then fewer lost; the earlier start stays on a tie.
        if (!best || (Won(p) && !Won(*best)) || (Won(p) == Won(*best) && p.lost < best->lost)) {
            best = &p;
            bestStart = SingleHoldStart(static_cast<int>(i));
        }
    }
    if (best) {
        r.bestHoldStart = bestStart;
        r.bestHoldOutcome = best->outcome;
        r.bestHoldLost = best->lost;
    }
    return r;
}

std::string BalanceLevelJson(const BalanceLevelResult& r) {
    // ordered_json writes the members in the order they are added here; the plain json type would
    // sort them by name.
    nlohmann::ordered_json j;
    j["scene"] = r.scene;
    j["plays"] = r.plays;
    // Kept to four decimals: two wins in three plays give 0.6667.
    j["winRate"] = std::round(r.winRate * 10000.0) / 10000.0;
    j["meanLost"] = Round2(r.meanLost);
    j["bestSingleHold"] = {
        {"start", r.bestHoldStart}, {"outcome", r.bestHoldOutcome}, {"lost", r.bestHoldLost}};
    // A level that no play won reports null, so the negative marker does not reach the output.
    if (r.fewestReleases < 0)
        j["fewestReleases"] = nullptr;
    else
        j["fewestReleases"] = r.fewestReleases;
    return j.dump();
}

// Returns 2 for a scene that is not a level, 1 when the workers fail or some level could not be
// played, and 0 otherwise. Results go to out, while errors and the speed summary go to err.
int RunBalance(const Options& options, std::ostream& out, std::ostream& err) {
    const std::vector<std::string>& build = BuildListScenes();
    std::vector<int> levels;
    if (options.scene) {
        auto it = std::find(build.begin(), build.end(), *options.scene);
        // The first entry of the build list does not count as a level, so it is refused here and
        // the loop over all levels starts at 1.
        if (it == build.end() || it == build.begin()) {
            err << "crowdrunner: --balance: '" << *options.scene
                << "' is not a level scene of the build list" << std::endl;
            return 2;
        }
        levels.push_back(static_cast<int>(it - build.begin()));
    } else {
        for (std::size_t i = 1; i < build.size(); ++i) levels.push_back(static_cast<int>(i));
    }
    const double cap = options.seconds.value_or(kDefaultBalanceCap);
    const int plays = options.balancePlays.value_or(kDefaultBalancePlays);
    const std::uint64_t seed = options.balanceSeed.value_or(kDefaultBalanceSeed);

    // Each level adds its random plays and then its single holds, and the id is the list size
    // before the push, hence the task's own index. With 10 random plays, the first level has ids 0
    // to 9 for those and its holds start at 10.
    std::vector<BalanceTask> tasks;
    for (int level : levels) {
        for (int i = 0; i < plays; ++i)
            tasks.push_back({static_cast<long>(tasks.size()), level, seed, false, i, cap});
        for (int i = 0; i < kSingleHoldGridCount; ++i)
            tasks.push_back({static_cast<long>(tasks.size()), level, seed, true, i, cap});
    }
    // hardware_concurrency may return 0 when the count is unknown, so at least one worker is used.
    int workerCount = options.workers > 0
                          ? options.workers
                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // More workers than tasks would only start processes with nothing to play.
    workerCount = std::min<int>(workerCount, static_cast<int>(tasks.size()));

    // Sized in full beforehand, since PlayAll stores each answer by id and not in order of
    // arrival.
    std::vector<BalancePlay> results(tasks.size());
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    if (!PlayAll(tasks, workerCount, results, err, error)) {
        err << "crowdrunner: --balance: " << error << std::endl;
        return 1;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    int exitCode = 0;
    double gameSeconds = 0.0, cpuSeconds = 0.0;
    for (const BalancePlay& p : results) {
        gameSeconds += p.seconds;
        cpuSeconds += p.cpuSeconds;
    }
    // Walks the results in the order the tasks were built, random plays first and then holds, so a
    // change to one loop needs the same change in the other.
    std::size_t at = 0;
    for (int level : levels) {
        std::vector<BalancePlay> random(results.begin() + static_cast<long>(at),
                                        results.begin() + static_cast<long>(at) + plays);
        at += static_cast<std::size_t>(plays);
        std::vector<BalancePlay> holds(
            results.begin() + static_cast<long>(at),
            results.begin() + static_cast<long>(at) + kSingleHoldGridCount);
        at += kSingleHoldGridCount;
        auto failed = [](const BalancePlay& p) { return p.failed; };
        // One failed play leaves its level without a JSON line, as the figures would be
        // incomplete; the other levels are still printed and the exit code becomes 1.
        if (std::any_of(random.begin(), random.end(), failed) ||
            std::any_of(holds.begin(), holds.end(), failed)) {
            err << "crowdrunner: --balance: the level '" << build[level]
                << "' could not be played (see the errors above)" << std::endl;
            exitCode = 1;
            continue;
        }
        out << BalanceLevelJson(SumUpLevel(build[level], random, holds)) << std::endl;
    }
    // Two speeds: of the whole run per worker (which a busy machine or the last few plays
    // lower), and per second of processor time that the plays took (set-up included), which
    // is the speed of one core.
    err << fmt::format(
               "balance: {} plays, {:.0f} game seconds in {:.2f} s on {} workers: {:.0f} game "
               "seconds per wall second per worker, {:.0f} per processor second",
               tasks.size(), gameSeconds, wall, workerCount,
               wall > 0 ? gameSeconds / wall / workerCount : 0.0,
               cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0.0)
        << std::endl;
    return exitCode;
}

}  // namespace app
