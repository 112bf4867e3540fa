// The window's frame time with many moving objects: a whole frame (the runtime's step, the 3D
// scene, the 2D layer, showing it in the window, waiting for the GL driver) on a scene of
// animals, cars and pickups that all move every frame, under Mesa's software renderer. Each
// larger scene is compared with the 300-object scene in the same run, so the ratios show how
// the frame time grows with objects (linear growth: 1,000 / 300 gives at most about 3.3).
//
// The same whole frame on the shipped first level (its screens, road, pickups, car, finish and
// collector) with its crowd made up to 100, 300, 1,000 or 10,000 members, running and
// stopping: the 1,000-member level is compared with the 300-member one and the 10,000-member
// level (its extra members in rows behind the camera, so that as many are in view as with
// 1,000) with the 1,000-member one, in the same run. At 60 frames per second a frame has
// 16.7 ms. Each level frame is split into its steps, reported as medians over the frames in
// milliseconds: step_ms (the runtime's step), submit_ms (the 3D scene's draw calls, which on
// Mesa's software renderer include its vertex work, while its raster threads already fill
// what was flushed), raster_ui_ms (the scene scaled up when drawn smaller, the 2D layer, and
// waiting for the driver to finish the picture) and present_ms (showing it in the window and
// waiting for that); frame_ms is their sum. The "_Scale" cases draw the 3D scene at a render
// scale below 1. "BM_Level1WindowCulled..." compare the renderer as it is with its baseline
// drawing every object at the finest level (no test against the view, no levels of detail),
// in the same run; "BM_Level1WindowOverlapped..." run the frames as the game runs those that
// cannot keep its rate, each step before the frame before is shown, with show_ms (showing the
// frame before, waiting for what the driver had left of it) and draw_ms (the whole picture
// drawn and handed over) for submit, raster and present, and frame_ms from one step's start to
// the next: the 1,000-member level against the same shown at once, the 10,000 against the 1,000
// overlapped; "BM_Level1WindowFlushed300" hands
// the scene to the driver in parts and in one piece in alternate blocks of 30 frames, and
// reports parts_vs_piece, the ratio of their median frames (flushes counts the hand-overs);
// "BM_Level1WindowCleared300" leaves the colour uncleared under the ground that covers the
// picture, and clears it all the same, in alternate blocks, and reports skipped_vs_cleared.
// color_clears counts the timed frames (of the first kind) whose colour was cleared.
// The frame is drawn straight into the window when the window has the content's size (1080 x
// 1920: under xvfb-run give a screen of at least 1280 x 2200, so that the window fits), and
// present_ms is then the swap alone; in a smaller window it is the scaled copy and the swap.
// The window is SDL's offscreen one unless a display is set (run under xvfb-run for X11).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/command_line.h"
#include "app/game_setup.h"
#include "gameplay/hierarchy.h"
#include "gameplay/player_spline_controller.h"
#include "gameplay/spline_character.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/resources/resource_store.h"
#include "platform/runtime/runtime.h"
#include "platform/serial/instantiate.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/window/game_view.h"
#include "platform/window/window.h"

namespace {

// Moves its object on a small circle around where it started, every frame.
class Wander : public engine::Component {
public:
    void Start() override { home_ = GetTransform().Position(); }
    void Update() override {
        phase_ += 3.0f * engine::Runtime::Current().Time().DeltaTime();
        GetTransform().SetPosition(home_ +
                                   0.3f * glm::vec3(std::cos(phase_), 0.0f, std::sin(phase_)));
        GetTransform().SetRotation(glm::angleAxis(phase_, glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    float phase_ = 0.0f;

private:
    glm::vec3 home_{0.0f};
};

engine::Window& BenchWindow() {
    static std::unique_ptr<engine::Window> window = [] {
        const char* display = std::getenv("DISPLAY");
        if (!(display && *display)) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::WindowOptions options;
        options.vsync = false;
        auto opened = engine::Window::Open(options);
        if (!opened.window) std::abort();
        return std::move(opened.window);
    }();
    return *window;
}

void BuildScene(engine::Runtime& rt, int objects) {
    engine::World& world = rt.GetWorld();
    engine::GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<engine::Camera>();
    cameraObject.GetTransform().SetPosition({0.0f, 14.0f, -12.0f});
    cameraObject.GetTransform().SetRotation(
        glm::angleAxis(glm::radians(40.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    engine::GameObject& sun = world.CreateObject("Sun");
    sun.GetTransform().SetRotation(glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0)));
    sun.AddComponent<engine::Light>();
    auto& ground = world.CreateObject("Ground").AddComponent<engine::MeshRenderer>();
    ground.GetTransform().SetLocalScale({12.0f, 1.0f, 120.0f});
    ground.GetTransform().SetPosition({0.0f, -0.5f, 50.0f});
    ground.SetColor({0.35f, 0.6f, 0.3f, 1.0f});
    // Mostly animals (three colours), some cars and pickups, on a grid along the track.
    const engine::MeshKind kinds[] = {engine::MeshKind::Capsule, engine::MeshKind::Capsule,
                                      engine::MeshKind::Capsule, engine::MeshKind::Box,
                                      engine::MeshKind::Sphere};
    const glm::vec4 colours[] = {{1, 1, 1, 1},
                                 {0.95f, 0.55f, 0.2f, 1},
                                 {0.3f, 0.3f, 0.3f, 1},
                                 {0.85f, 0.1f, 0.1f, 1},
                                 {1, 0.85f, 0.1f, 1}};
    const int columns = 20;
    for (int i = 0; i < objects; ++i) {
        engine::GameObject& o = world.CreateObject("Object");
        o.GetTransform().SetPosition({(i % columns) * 0.55f - 5.2f, 0.4f, (i / columns) * 0.6f});
        o.GetTransform().SetLocalScale({0.4f, 0.35f, 0.4f});
        auto& r = o.AddComponent<engine::MeshRenderer>();
        r.SetKind(kinds[i % 5]);
        r.SetColor(colours[i % 5]);
        o.AddComponent<Wander>().phase_ = static_cast<float>(i);
    }
    auto& label = world.CreateObject("Count").AddComponent<engine::TextMesh>();
    label.SetText(std::to_string(objects));
    label.GetTransform().SetPosition({0.0f, 3.0f, 12.0f});
    label.SetCharacterSize(2.0f);
    engine::GameObject& hud = world.CreateObject("Level");
    hud.AddComponent<engine::UIRect>().SetAnchors({0.0f, 0.88f}, {1.0f, 0.96f});
    auto& text = hud.AddComponent<engine::Text>();
    text.SetText("LEVEL 01");
    text.SetFontSize(72);
    text.SetAlignment(engine::TextAnchor::MiddleCenter);
}

void WindowFrame(benchmark::State& state, int objects) {
    engine::Window& window = BenchWindow();
    engine::RuntimeOptions options;
    options.inMemoryPreferences = true;
    engine::Runtime rt(options);
    engine::GameView view(window.ContentSize(), {}, rt.Resources().Root());
    BuildScene(rt, objects);
    for (int i = 0; i < 3; ++i) {  // uploads and first-frame work out of the way
        rt.Step(1.0 / 60.0);
        view.Draw(rt, 1.0f / 60.0f);
    }
    view.SetDrawIntoWindow(window.CanDrawContentDirectly());
    for (auto _ : state) {
        rt.Step(1.0 / 60.0);
        view.Draw(rt, 1.0f / 60.0f);
        window.Present(view.Target());
        window.Finish();
    }
    state.counters["objects"] = view.Scene().Stats().instances;
    state.counters["draws"] = view.Scene().Stats().drawCalls;
}

void BM_WindowFrame300(benchmark::State& state) { WindowFrame(state, 300); }
void BM_WindowFrame1000(benchmark::State& state) { WindowFrame(state, 1000); }
void BM_WindowFrame1000_Baseline(benchmark::State& state) { WindowFrame(state, 300); }
void BM_WindowFrame3000(benchmark::State& state) { WindowFrame(state, 3000); }
void BM_WindowFrame3000_Baseline(benchmark::State& state) { WindowFrame(state, 300); }

// The median of `values` (reordered).
double Median(std::vector<double>& values) {
    if (values.empty()) return 0.0;
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Frames of each kind in a row when two ways of drawing alternate. Alternating every frame blurs
// the difference: the driver carries some of one frame's hand-overs into the next.
constexpr long kAlternationBlock = 30;

// How a level frame is run: each frame shown at once, or overlapped with the next frame's
// step as the game runs frames that cannot keep its rate (platform/window/frame_overlap.h).
enum class Shown { AtOnce, Overlapped };

// What alternates between blocks of frames, if anything: how the scene is handed to the driver
// (in parts, or in one piece after the clear), or whether the colour is cleared under a ground
// that covers the whole picture (skipped, or cleared all the same).
enum class Alternate { Nothing, Flushing, Clearing };

// Level 1 booted as the game boots it, its crowd made up to `members` with the three animal
// types in turn, the session started with a press, then two seconds of play so that the new
// members have reached their slots. The 3D scene is drawn at `renderScale`; `cull` off draws
// every object at the finest level; `alternate` Flushing hands every other block of frames'
// scenes to the driver in one piece after the clear, and Clearing clears every other block's
// colour although the ground covers the picture; those frames are timed apart (one_piece_ms,
// cleared_ms), so that both kinds of frame meet the same moments of a shared machine.
void LevelWindowFrame(benchmark::State& state, int members, float renderScale = 1.0f,
                      bool cull = true, Alternate alternate = Alternate::Nothing,
                      Shown shown = Shown::AtOnce) {
    engine::Window& window = BenchWindow();
    engine::Log::SetTerminalEnabled(false);
    {
        auto setup = app::GameSetup::Start(app::Options{}, app::GamePurpose::Report);
        engine::Runtime& rt = setup->Runtime();
        engine::GameView view(window.ContentSize(), {}, rt.Resources().Root());
        view.SetRenderScale(renderScale);
        view.SetDrawIntoWindow(window.CanDrawContentDirectly());
        view.Scene().SetCulling(cull);
        view.Scene().SetLevelsOfDetail(cull);
        if (!rt.Boot("Level1")) {
            state.SkipWithError("Level1 cannot be loaded");
            return;
        }
        rt.Step(1.0 / 60.0);
        std::vector<gameplay::PlayerSplineController*> crowds;
        for (engine::GameObject* root : rt.GetWorld().Roots())
            gameplay::CollectInTree(*root, crowds);
        gameplay::PlayerSplineController& crowd = *crowds.at(0);
        const char* animals[] = {"Chick", "Pig", "Cow"};
        for (int i = static_cast<int>(crowd.Members().size()); i < members; ++i) {
            engine::GameObject& member = engine::InstantiateTemplate(animals[i % 3]);
            crowd.AddCharacter(*member.GetComponent<gameplay::SplineCharacter>());
        }
        engine::Input& input = rt.GetInput();
        const glm::vec2 finger(540.0f, 420.0f);
        long frame = 0;
        bool timing = false;
        // Milliseconds of each step of each timed frame: step, submit, raster + UI, present;
        // overlapped: step, showing the frame before, drawing.
        std::array<std::vector<double>, 4> split;
        std::vector<double> totals;
        std::vector<double> otherTotals;  // the alternate frames'
        int colorCleared = 0;             // frames of the first kind whose colour was cleared
        double lastStart = 0.0;
        // The step, then the frame before shown (waiting for the driver to finish it), then
        // this frame drawn and handed over; a frame lasts from one step's start to the next.
        auto overlappedFrame = [&] {
            const double t0 = engine::Window::Seconds();
            rt.Step(1.0 / 60.0);
            const double t1 = engine::Window::Seconds();
            if (frame > 1) window.Present(view.Target());
            const double t2 = engine::Window::Seconds();
            view.Draw(rt, 1.0f / 60.0f);
            window.Flush();
            const double t3 = engine::Window::Seconds();
            if (timing) {
                const double ms[3] = {t1 - t0, t2 - t1, t3 - t2};
                for (int k = 0; k < 3; ++k)
                    split[static_cast<std::size_t>(k)].push_back(1e3 * ms[k]);
                totals.push_back(1e3 * (t0 - lastStart));
            }
            lastStart = t0;
        };
        // Held for 1.5 s, released for 0.5 s, over and over: running, stopping and gliding.
        auto oneFrame = [&] {
            if (frame % 120 == 0) input.PointerDown(finger);
            if (frame % 120 == 90) input.PointerUp(finger);
            ++frame;
            if (shown == Shown::Overlapped) {
                overlappedFrame();
                return;
            }
            const bool other =
                alternate != Alternate::Nothing && frame / kAlternationBlock % 2 == 1;
            if (alternate == Alternate::Flushing)
                view.Scene().SetTrianglesPerFlush(
                    other ? 0 : engine::SceneRenderer::kDefaultTrianglesPerFlush);
            if (alternate == Alternate::Clearing) view.Scene().SetSkipCoveredClear(!other);
            const double t0 = engine::Window::Seconds();
            rt.Step(1.0 / 60.0);
            const double t1 = engine::Window::Seconds();
            view.DrawScene(rt);
            const double t2 = engine::Window::Seconds();
            view.ComposeScene();
            view.DrawOverlay(rt, 1.0f / 60.0f);
            window.Finish();
            const double t3 = engine::Window::Seconds();
            window.Present(view.Target());
            window.Finish();
            const double t4 = engine::Window::Seconds();
            if (!timing) return;
            if (other) {
                otherTotals.push_back(1e3 * (t4 - t0));
                return;
            }
            if (view.Scene().Stats().colorCleared) ++colorCleared;
            const double ms[4] = {t1 - t0, t2 - t1, t3 - t2, t4 - t3};
            for (int k = 0; k < 4; ++k) split[static_cast<std::size_t>(k)].push_back(1e3 * ms[k]);
            totals.push_back(1e3 * (t4 - t0));
        };
        for (int i = 0; i < 120; ++i) oneFrame();
        timing = true;
        for (auto _ : state) oneFrame();
        state.counters["members"] = static_cast<double>(crowd.Members().size());
        state.counters["listed"] = static_cast<double>(rt.Render().RendererCount());
        state.counters["objects"] = view.Scene().Stats().instances;
        state.counters["draws"] = view.Scene().Stats().drawCalls;
        state.counters["step_ms"] = Median(split[0]);
        if (shown == Shown::Overlapped) {
            state.counters["show_ms"] = Median(split[1]);
            state.counters["draw_ms"] = Median(split[2]);
        } else {
            state.counters["submit_ms"] = Median(split[1]);
            state.counters["raster_ui_ms"] = Median(split[2]);
            state.counters["present_ms"] = Median(split[3]);
        }
        state.counters["frame_ms"] = Median(totals);
        state.counters["flushes"] = view.Scene().Stats().flushes;
        if (shown == Shown::AtOnce) state.counters["color_clears"] = colorCleared;
        if (alternate == Alternate::Flushing) {
            state.counters["one_piece_ms"] = Median(otherTotals);
            state.counters["parts_vs_piece"] = Median(totals) / Median(otherTotals);
        }
        if (alternate == Alternate::Clearing) {
            state.counters["cleared_ms"] = Median(otherTotals);
            state.counters["skipped_vs_cleared"] = Median(totals) / Median(otherTotals);
        }
        rt.Shutdown();
    }
    engine::Log::SetTerminalEnabled(true);
}

void BM_Level1Window100(benchmark::State& state) { LevelWindowFrame(state, 100); }
void BM_Level1Window300(benchmark::State& state) { LevelWindowFrame(state, 300); }
void BM_Level1Window1000(benchmark::State& state) { LevelWindowFrame(state, 1000); }
void BM_Level1Window1000_Baseline(benchmark::State& state) { LevelWindowFrame(state, 300); }
void BM_Level1Window10000(benchmark::State& state) { LevelWindowFrame(state, 10000); }
void BM_Level1Window10000_Baseline(benchmark::State& state) { LevelWindowFrame(state, 1000); }
void BM_Level1WindowCulled300(benchmark::State& state) { LevelWindowFrame(state, 300); }
void BM_Level1WindowCulled300_Baseline(benchmark::State& state) {
    LevelWindowFrame(state, 300, 1.0f, false);
}
void BM_Level1WindowCulled1000(benchmark::State& state) { LevelWindowFrame(state, 1000); }
void BM_Level1WindowCulled1000_Baseline(benchmark::State& state) {
    LevelWindowFrame(state, 1000, 1.0f, false);
}
void BM_Level1WindowOverlapped1000(benchmark::State& state) {
    LevelWindowFrame(state, 1000, 1.0f, true, Alternate::Nothing, Shown::Overlapped);
}
void BM_Level1WindowOverlapped1000_Baseline(benchmark::State& state) {
    LevelWindowFrame(state, 1000);
}
void BM_Level1WindowOverlapped10000(benchmark::State& state) {
    LevelWindowFrame(state, 10000, 1.0f, true, Alternate::Nothing, Shown::Overlapped);
}
void BM_Level1WindowOverlapped10000_Baseline(benchmark::State& state) {
    LevelWindowFrame(state, 1000, 1.0f, true, Alternate::Nothing, Shown::Overlapped);
}
void BM_Level1WindowFlushed300(benchmark::State& state) {
    LevelWindowFrame(state, 300, 1.0f, true, Alternate::Flushing);
}
void BM_Level1WindowCleared300(benchmark::State& state) {
    LevelWindowFrame(state, 300, 1.0f, true, Alternate::Clearing);
}
void BM_Level1Window300_Scale075(benchmark::State& state) { LevelWindowFrame(state, 300, 0.75f); }
void BM_Level1Window300_Scale050(benchmark::State& state) { LevelWindowFrame(state, 300, 0.5f); }

BENCHMARK(BM_WindowFrame300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrame1000_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrame1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrame3000_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrame3000)->Unit(benchmark::kMillisecond);
// A fixed number of frames (five seconds of play), so that the crowd stays on the track.
BENCHMARK(BM_Level1Window100)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Level1Window300)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Level1Window1000_Baseline)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Level1Window1000)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Level1Window10000_Baseline)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Level1Window10000)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Level1WindowCulled300_Baseline)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Level1WindowCulled300)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Level1WindowCulled1000_Baseline)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Level1WindowCulled1000)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Level1WindowOverlapped1000_Baseline)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Level1WindowOverlapped1000)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Level1WindowOverlapped10000_Baseline)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Level1WindowOverlapped10000)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Level1WindowFlushed300)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_Level1WindowCleared300)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_Level1Window300_Scale075)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_Level1Window300_Scale050)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
