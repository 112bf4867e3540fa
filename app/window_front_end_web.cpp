// The window front end in the browser: the same runtime, scenes and view as the desktop window,
// driven by the browser's animation frames instead of a loop of our own (a page must return to
// the browser between frames). RunWindow sets the game up and returns; the page's running game
// is the one single instance of this file, owned here until its run ends.
//
// Without `seconds` a frame runs on the real time since the previous animation frame. With it
// the run steps on the fixed 1/60 s step as fast as the page can draw, as screenshot runs do on
// the desktop: each animation frame runs steps for up to kStepBudget of wall time and draws
// once. When the run ends its summary line goes to standard output (the browser console).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <ostream>

#include <fmt/format.h>

#include "app/game_setup.h"
#include "app/haptic_pulse_hook.h"
#include "app/input_player.h"
#include "app/summary.h"
#include "app/window_front_end.h"
#include "kit/services/localization.h"
#include "platform/app/asset_paths.h"
#include "platform/log/log.h"
#include "platform/resources/resource_store.h"
#include "platform/runtime/runtime.h"
#include "platform/window/game_view.h"
#include "platform/window/window.h"

namespace app {

namespace {

constexpr double kFixedStep = 1.0 / 60.0;
constexpr double kMaxStep = 1.0 / 3.0;
// Wall seconds of fixed steps one animation frame may run in a `seconds` run.
constexpr double kStepBudget = 0.012;
// Wall seconds between two copies of the data folder to the browser's storage.
constexpr double kPersistInterval = 0.5;

// Everything the running page holds between animation frames.
struct PageGame {
    Options options;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<GameSetup> setup;
    std::unique_ptr<engine::GameView> view;
    std::unique_ptr<InputPlayer> player;
    long frames = 0;
    long shownFrames = 0;
    double drawSeconds = 0.0;
    double runStart = 0.0;
    double last = 0.0;
    double firstFrameAt = -1.0;
    double lastPersist = 0.0;
    bool ended = false;
};

// Seconds on the page's clock (performance.now()).
double Now() { return emscripten_get_now() / 1000.0; }

std::unique_ptr<PageGame>& Running() {
    static std::unique_ptr<PageGame> game;
    return game;
}

// Copies what the page holds in memory to the browser's IndexedDB (see app/web/pre.js).
void PersistFiles() {
    EM_ASM({
        if (Module.crowdrunnerPersist) Module.crowdrunnerPersist();
    });
}

void EndRun(PageGame& game, int exitCode) {
    game.ended = true;
    emscripten_cancel_main_loop();
    engine::Runtime& runtime = game.setup->Runtime();
    const double runSeconds = Now() - game.runStart;
    if (game.frames > 0 && game.shownFrames > 0)
        engine::Log::Info(fmt::format(
            "window: {} frames in {:.2f} s ({:.2f} ms a frame), {} drawn ({:.2f} ms each)",
            game.frames, runSeconds, 1000.0 * runSeconds / game.frames, game.shownFrames,
            1000.0 * game.drawSeconds / game.shownFrames));
    if (exitCode == 0) {
        RunSummary summary = CollectSummary(runtime, game.frames);
        runtime.Shutdown();
        AddAnalyticsSummary(summary);
        std::cout << SummaryJson(summary) << std::endl;
    } else {
        runtime.Shutdown();
    }
    PersistFiles();
}

bool StepOnce(PageGame& game, double dt) {
    engine::Runtime& runtime = game.setup->Runtime();
    if (game.options.seconds && runtime.Time().Time() >= *game.options.seconds - 1e-9) {
        EndRun(game, 0);
        return false;
    }
    game.player->BeforeFrame(runtime, dt);
    runtime.Step(dt);
    ++game.frames;
    if (game.setup->StopOnFailedScene()) {
        EndRun(game, 1);
        return false;
    }
    return true;
}

void OnAnimationFrame() {
    PageGame* game = Running().get();
    if (!game || game->ended) return;
    engine::Runtime& runtime = game->setup->Runtime();
    if (!game->window->PollEvents(runtime.GetInput())) {
        EndRun(*game, 0);
        return;
    }
    const double start = Now();
    if (game->options.seconds) {
        do {
            if (!StepOnce(*game, kFixedStep)) return;
        } while (Now() - start < kStepBudget);
    } else {
        const double dt = std::clamp(start - game->last, 0.0, kMaxStep);
        if (!StepOnce(*game, dt)) return;
    }
    game->last = start;
    const double drawStart = Now();
    game->view->SetDrawIntoWindow(game->window->CanDrawContentDirectly());
    game->view->Draw(runtime, static_cast<float>(kFixedStep), HapticPulseHook(runtime));
    game->window->Present(game->view->Target());
    const double drawEnd = Now();
    game->drawSeconds += drawEnd - drawStart;
    ++game->shownFrames;
    if (drawEnd - game->lastPersist >= kPersistInterval) {
        PersistFiles();
        game->lastPersist = drawEnd;
    }
    if (game->firstFrameAt < 0.0) {
        game->firstFrameAt = drawEnd;
        engine::Log::Info(fmt::format(
            "page: first frame drawn {:.0f} ms after the page opened, texts in \"{}\"",
            emscripten_get_now() - EM_ASM_DOUBLE({ return Module.crowdrunnerOpenedAt || 0; }),
            kit::Localization::SelectedLanguageCode()));
    }
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    // A hidden page may be closed without another word: what it keeps is written out now.
    if (e->hidden) PersistFiles();
    return EM_FALSE;
}

}  // namespace

int RunWindow(const Options& options, std::ostream&, std::ostream& errorOut,
              const WindowRunHooks&) {
    auto game = std::make_unique<PageGame>();
    game->options = options;
    engine::WindowOptions wo;
    wo.contentSize = {options.screenWidth, options.screenHeight};
    engine::Window::OpenResult opened = engine::Window::Open(wo);
    if (!opened.window) {
        errorOut << "crowdrunner: " << opened.error << std::endl;
        return 1;
    }
    game->window = std::move(opened.window);
    game->setup = GameSetup::Start(options);
    if (!game->setup) return 1;
    engine::Runtime& runtime = game->setup->Runtime();
    try {
        game->view = std::make_unique<engine::GameView>(
            game->window->ContentSize(), engine::FindAssetsRoot(), runtime.Resources().Root());
    } catch (const std::exception& e) {
        errorOut << "crowdrunner: cannot draw the game (" << e.what() << ")" << std::endl;
        return 1;
    }
    engine::Log::Info("page: " + game->window->GlDescription());
    if (!game->setup->Boot(options)) return 1;
    game->player = std::make_unique<InputPlayer>(options.input, 0.0);
    game->runStart = game->last = Now();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibilityChange);
    Running() = std::move(game);
    // The browser calls the frame on each animation frame; this returns at once.
    emscripten_set_main_loop(&OnAnimationFrame, 0, 0);
    return 0;
}

}  // namespace app
