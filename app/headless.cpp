// Headless frame loop with scripted input.
#include "app/headless.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <thread>

#include "app/game_setup.h"
#include "app/input_player.h"
#include "app/play_recorder.h"
#include "app/summary.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"

namespace app {

namespace {

// Runs the game without a window at a fixed step and prints one JSON summary line at the end. Each
// pass feeds the scripted input, lets the recorder close that input into a frame, steps the
// runtime and then handles save requests and failed scenes. The loop ends at --seconds of game
// time or on SIGINT or SIGTERM, whose handler only sets this flag, so an interrupted run still
// prints its summary.
std::atomic<bool> quitSignal{false};

extern "C" void OnQuitSignal(int) { quitSignal.store(true); }

}  // namespace

int RunHeadless(const Options& options, std::ostream& summaryOut) {
    quitSignal.store(false);
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);

    // Before the game: it outlives the runtime, which reads its clock.
    std::unique_ptr<PlayRecorder> recorder = PlayRecorder::Begin(options, std::cerr);
    if (!recorder) return 1;
    std::unique_ptr<GameSetup> setup =
        GameSetup::Start(options, GamePurpose::Play, recorder->WallClock());
    if (!setup) return 1;
    engine::Runtime& runtime = setup->Runtime();
    recorder->Attach(runtime);
    if (!setup->Boot(options)) return 1;

    InputPlayer player(options.input, 0.0);
    long frames = 0;
    auto start = std::chrono::steady_clock::now();
    while (!quitSignal.load()) {
        engine::FrameTime& time = runtime.Time();
        // The tolerance absorbs rounding in the summed steps: a clock a hair under 1.0 after 60
        // steps ends --seconds 1 there, not one frame later.
        if (options.seconds && time.Time() >= *options.seconds - 1e-9) break;
        player.BeforeFrame(runtime, kHeadlessStep);
        recorder->BeforeStep(kHeadlessStep);
        runtime.Step(kHeadlessStep);
        recorder->AfterStep();
        ++frames;
        if (setup->StopOnFailedScene()) return 1;
        // Each deadline is counted from the start, not from the last frame, so delays do not add
        // up: frame 90 is due at 1.5 s.
        if (options.realtime)
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(frames * kHeadlessStep)));
    }

    RunSummary summary = CollectSummary(runtime, frames);
    runtime.Shutdown();
    AddAnalyticsSummary(summary);
    const std::string line = SummaryJson(summary);
    // Parsing the printed line gives the recording exactly the values shown. The preferences are
    // read after Shutdown, so they include what it stored.
    recorder->Finish(nlohmann::ordered_json::parse(line), SnapshotPreferences(runtime.Prefs()));
    summaryOut << line << std::endl;
    return 0;
}

}  // namespace app
