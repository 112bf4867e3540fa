// The window's frame time with many moving objects: a whole frame (the runtime's step, the 3D
// scene, the 2D layer, showing it in the window, waiting for the GL driver) on a scene of
// animals, cars and pickups that all move every frame, under Mesa's software renderer. Each
// larger scene is compared with the 300-object scene in the same run, so the ratios show how
// the frame time grows with objects (linear growth: 1,000 / 300 gives at most about 3.3).
// The window is SDL's offscreen one unless a display is set (run under xvfb-run for X11).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/resources/resource_store.h"
#include "platform/runtime/runtime.h"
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

BENCHMARK(BM_WindowFrame300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrame1000_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrame1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrame3000_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrame3000)->Unit(benchmark::kMillisecond);

}  // namespace
