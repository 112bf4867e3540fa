// The window frame loop.
#include "app/window_front_end.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <thread>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "app/haptic_pulse_hook.h"
#include "app/input_player.h"
#include "app/play_recorder.h"
#include "app/summary.h"
#include "platform/app/application.h"
#include "platform/app/asset_paths.h"
#include "platform/log/log.h"
#include "platform/resources/resource_store.h"
#include "platform/runtime/runtime.h"
#include "platform/window/frame_overlap.h"
#include "platform/window/game_view.h"
#include "platform/window/window.h"

namespace app {

namespace {

constexpr double kFixedStep = 1.0 / 60.0;
// A frame that took longer (a stall, a breakpoint) counts as this long.
constexpr double kMaxStep = 1.0 / 3.0;
// Seconds between two frames shown by a screenshot run.
constexpr double kScreenshotShowInterval = 0.1;
// Frames per second when the application sets no target.
constexpr int kDefaultFrameRate = 60;

// Paces frames to the target rate on a steady schedule: each frame ends one period after the
// previous one did, so the time spent outside the frame (events, the swap) does not add up;
// after a slow frame the schedule starts again from now instead of rushing to catch up.
class FramePacer {
public:
    static double Period(int targetFrameRate) {
        return 1.0 / (targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate);
    }
    void Wait(int targetFrameRate) {
        const double period = Period(targetFrameRate);
        const double now = engine::Window::Seconds();
        deadline_ = deadline_ == 0.0 ? now + period : deadline_ + period;
        if (deadline_ < now) deadline_ = now;
        if (deadline_ - now > 0.002)
            std::this_thread::sleep_for(std::chrono::duration<double>(deadline_ - now - 0.001));
        while (engine::Window::Seconds() < deadline_) std::this_thread::yield();
    }

private:
    double deadline_ = 0.0;
};

}  // namespace

int RunWindow(const Options& options, std::ostream& summaryOut, std::ostream& errorOut,
              const WindowRunHooks& hooks) {
    const bool fixedStep = !options.screenshot.empty();
    engine::WindowOptions wo;
    wo.contentSize = {options.screenWidth, options.screenHeight};
    // Screenshot runs draw as fast as they can.
    wo.vsync = !fixedStep;
    engine::Window::OpenResult opened = engine::Window::Open(wo);
    if (!opened.window) {
        errorOut << "crowdrunner: " << opened.error << std::endl;
        return 1;
    }
    engine::Window& window = *opened.window;

    // Before the game: it outlives the runtime, which reads its clock.
    std::unique_ptr<PlayRecorder> recorder = PlayRecorder::Begin(options, errorOut);
    if (!recorder) return 1;
    std::unique_ptr<GameSetup> setup =
        GameSetup::Start(options, GamePurpose::Play, recorder->WallClock());
    if (!setup) return 1;
    engine::Runtime& runtime = setup->Runtime();
    recorder->Attach(runtime);

    std::unique_ptr<engine::GameView> view;
    try {
        view = std::make_unique<engine::GameView>(window.ContentSize(), engine::FindAssetsRoot(),
                                                  runtime.Resources().Root());
    } catch (const std::exception& e) {
        errorOut << "crowdrunner: cannot draw the game (" << e.what()
                 << "); to play without drawing, run with --headless" << std::endl;
        return 1;
    }
    engine::Log::Info("window: " + window.GlDescription());

    engine::Input& input = runtime.GetInput();
    runtime.App().SetRenderScaleOverride(options.renderScale);
    if (!setup->Boot(options)) return 1;

    InputPlayer player(options.input, 0.0);
    FramePacer pacer;
    // Frames that cannot keep the rate are shown after the next step (frame_overlap.h).
    // Screenshot runs draw a frame now and then and show each at once.
    engine::FrameOverlap overlap;
    bool unshown = false;  // a frame drawn and handed to the driver, to be shown
    long frames = 0;
    long drawnFrame = -1;  // the frame the content picture shows
    long shownFrames = 0;
    long overlappedFrames = 0;
    double drawSeconds = 0.0;
    double lastShown = -1e9;
    const double runStart = engine::Window::Seconds();
    double last = runStart;
    while (window.PollEvents(input)) {
        engine::FrameTime& time = runtime.Time();
        if (options.seconds && time.Time() >= *options.seconds - 1e-9) break;
        const double start = engine::Window::Seconds();
        const double dt = fixedStep ? kFixedStep : std::clamp(start - last, 0.0, kMaxStep);
        last = start;
        player.BeforeFrame(runtime, dt);
        recorder->BeforeStep(dt);
        runtime.Step(dt);
        recorder->AfterStep();
        ++frames;
        if (setup->StopOnFailedScene()) return 1;
        if (hooks.afterStep) hooks.afterStep(runtime, *view, frames);
        const double stepEnd = engine::Window::Seconds();
        if (unshown) {
            window.Present(view->Target());
            unshown = false;
        }
        // Screenshot runs show a frame now and then, so that the window follows the run
        // without slowing it; the pictured frame is drawn at the end.
        const double drawStart = engine::Window::Seconds();
        if (!fixedStep || drawStart - lastShown >= kScreenshotShowInterval) {
            const bool overlapping = !fixedStep && overlap.Overlapping();
            view->SetRenderScale(runtime.App().RenderScale());
            view->SetDrawIntoWindow(window.CanDrawContentDirectly());
            view->Draw(runtime, static_cast<float>(dt), HapticPulseHook(runtime));
            if (overlapping) {
                window.Flush();
                unshown = true;
                ++overlappedFrames;
            } else {
                window.Present(view->Target());
            }
            lastShown = engine::Window::Seconds();
            drawSeconds += lastShown - stepEnd;  // with the frame before shown, if it waited
            drawnFrame = frames;
            ++shownFrames;
            const double period = FramePacer::Period(runtime.App().TargetFrameRate());
            if (overlapping)
                overlap.Overlapped(stepEnd - start, drawStart - stepEnd, lastShown - drawStart,
                                   period);
            else
                overlap.ShownAtOnce(lastShown - start, period);
        }
        if (hooks.afterFrame) hooks.afterFrame(window, frames);
        if (!fixedStep) pacer.Wait(runtime.App().TargetFrameRate());
    }
    if (unshown) window.Present(view->Target());
    const double runSeconds = engine::Window::Seconds() - runStart;
    if (frames > 0 && shownFrames > 0)
        engine::Log::Info(fmt::format(
            "window: {} frames in {:.2f} s ({:.2f} ms a frame), {} drawn ({:.2f} ms each){}",
            frames, runSeconds, 1000.0 * runSeconds / frames, shownFrames,
            1000.0 * drawSeconds / shownFrames,
            overlappedFrames > 0 ? fmt::format(", {} shown after the next step", overlappedFrames)
                                 : std::string()));

    int exitCode = 0;
    if (!options.screenshot.empty()) {
        // The last frame, or the scene as loaded when the run ended before its first frame;
        // drawn again when it was drawn into the window, whose buffer the swap has taken.
        if (drawnFrame != frames || view->DrawsIntoWindow()) {
            view->SetRenderScale(runtime.App().RenderScale());
            view->Draw(runtime, static_cast<float>(kFixedStep));
        }
        std::string error = view->Target().WritePng(options.screenshot);
        if (!error.empty()) {
            errorOut << "crowdrunner: --screenshot: " << error << std::endl;
            exitCode = 1;
        }
    }

    RunSummary summary = CollectSummary(runtime, frames);
    runtime.Shutdown();
    AddAnalyticsSummary(summary);
    const std::string line = SummaryJson(summary);
    recorder->Finish(nlohmann::ordered_json::parse(line), SnapshotPreferences(runtime.Prefs()));
    summaryOut << line << std::endl;
    return exitCode;
}

}  // namespace app
