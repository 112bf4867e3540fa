// Headless frame loop with scripted input.
#include "app/headless.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <ostream>
#include <thread>
#include <utility>

#include "analytics/analytics_context.h"
#include "app/built_in.h"
#include "app/summary.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"

namespace app {

namespace {

constexpr double kStep = 1.0 / 60.0;

std::atomic<bool> quitSignal{false};

extern "C" void OnQuitSignal(int) { quitSignal.store(true); }

void Apply(engine::Input& input, const ScriptedInput& ev) {
    switch (ev.kind) {
        case ScriptedInput::Kind::Down:
            input.PointerDown(ev.position.value_or(input.MousePosition()));
            break;
        case ScriptedInput::Kind::Up:
            input.PointerUp(ev.position.value_or(input.MousePosition()));
            break;
        case ScriptedInput::Kind::Move: input.PointerMove(*ev.position); break;
        case ScriptedInput::Kind::Key: input.KeyDown(ev.key); break;
    }
}

}  // namespace

int RunHeadless(const Options& options, std::ostream& summaryOut) {
    quitSignal.store(false);
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);

    engine::RuntimeOptions ro;
    ro.dataDir = options.dataDir;
    ro.screenWidth = options.screenWidth;
    ro.screenHeight = options.screenHeight;
    engine::Runtime runtime(ro);

    analytics::AnalyticsSettings analyticsSettings = analytics::DefaultAnalyticsSettings();
    if (!options.collector.empty()) analyticsSettings.collectorHost = options.collector;
    analyticsSettings.caFile = options.caFile;
    analytics::AnalyticsContext::Install(runtime, std::move(analyticsSettings));
    RegisterAllComponents(runtime.Components());
    RegisterBuiltInScenes(runtime);

    engine::Input& input = runtime.GetInput();
    input.PointerMove({options.screenWidth * 0.5f, options.screenHeight * 0.5f});

    bool booted = options.scene ? runtime.Boot(*options.scene) : runtime.Boot(0);
    if (!booted) return 1;

    std::size_t next = 0;
    std::vector<engine::KeyCode> keysToRelease;
    long frames = 0;
    auto start = std::chrono::steady_clock::now();
    while (!quitSignal.load()) {
        engine::FrameTime& time = runtime.Time();
        if (options.seconds && time.Time() >= *options.seconds - 1e-9) break;
        for (engine::KeyCode k : keysToRelease) input.KeyUp(k);
        keysToRelease.clear();
        // The frame about to run reports this game time; events due by then arrive now.
        double frameTime = time.Time() + kStep * time.TimeScale();
        while (next < options.input.size() && options.input[next].time <= frameTime + 1e-9) {
            const ScriptedInput& ev = options.input[next++];
            Apply(input, ev);
            if (ev.kind == ScriptedInput::Kind::Key) keysToRelease.push_back(ev.key);
        }
        runtime.Step(kStep);
        ++frames;
        if (options.realtime)
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(frames * kStep)));
    }

    RunSummary summary = CollectSummary(runtime, frames);
    runtime.Shutdown();
    AddAnalyticsSummary(summary);
    summaryOut << SummaryJson(summary) << std::endl;
    return 0;
}

}  // namespace app
