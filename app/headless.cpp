// Headless frame loop with scripted input.
#include "app/headless.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <ostream>
#include <thread>

#include "analytics/collector_settings.h"
#include "app/built_in.h"
#include "app/input_player.h"
#include "app/summary.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/runtime/runtime.h"

namespace app {

namespace {

std::atomic<bool> quitSignal{false};

extern "C" void OnQuitSignal(int) { quitSignal.store(true); }

}  // namespace

int RunHeadless(const Options& options, std::ostream& summaryOut) {
    quitSignal.store(false);
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);

    if (!options.collector.empty()) analytics::CollectorSettings::SetCollector(options.collector);
    if (!options.caFile.empty()) analytics::CollectorSettings::SetCaFile(options.caFile);

    engine::RuntimeOptions ro;
    ro.dataDir = options.dataDir;
    ro.screenWidth = options.screenWidth;
    ro.screenHeight = options.screenHeight;
    engine::Runtime runtime(ro);
    RegisterAllComponents(runtime.Components());
    // A scene that cannot be built ends the run: the game never plays on a broken level.
    std::string failedScene;
    RegisterBuiltInScenes(runtime, {}, [&failedScene](const std::string& scene) {
        if (failedScene.empty()) failedScene = scene;
    });

    engine::Random::InitState(kRunSeed);
    engine::Input& input = runtime.GetInput();
    input.PointerMove({options.screenWidth * 0.5f, options.screenHeight * 0.5f});

    bool booted = options.scene ? runtime.Boot(*options.scene) : runtime.Boot(0);
    if (!booted) return 1;

    InputPlayer player(options.input, 0.0);
    long frames = 0;
    auto start = std::chrono::steady_clock::now();
    while (!quitSignal.load()) {
        engine::FrameTime& time = runtime.Time();
        if (options.seconds && time.Time() >= *options.seconds - 1e-9) break;
        player.BeforeFrame(runtime, kHeadlessStep);
        runtime.Step(kHeadlessStep);
        ++frames;
        if (!failedScene.empty()) {
            engine::Log::Error("The game stops: scene '" + failedScene + "' cannot be loaded");
            runtime.Shutdown();
            return 1;
        }
        if (options.realtime)
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(frames * kHeadlessStep)));
    }

    RunSummary summary = CollectSummary(runtime, frames);
    runtime.Shutdown();
    AddAnalyticsSummary(summary);
    summaryOut << SummaryJson(summary) << std::endl;
    return 0;
}

}  // namespace app
