// Speed of the world's per-frame passes (pending starts, update, late update, GUI, end-of-frame
// destructions) over a crowd of idle components, each against a baseline in the same run:
//   BM_WorldFrame10k     one frame over 10,000 components, beside ten frames over 1,000
//                        (the same number of component visits): the ratio is the cost per
//                        component at 10,000 over that at 1,000.
//   BM_WorldFrame        one frame over 10,000 components, beside the same passes done the
//                        way a frame without step lists has to: walk the tree, take a handle
//                        per component and stable-sort them by rank, once per pass.
//   BM_RuntimeIdleStep   a whole runtime frame (time, input, UI events and hover test, starts,
//                        updates, routines, GUI, destructions) over the same 10,000, beside the
//                        world's passes alone: the ratio shows what the rest of a frame adds.
// Every benchmark also reports "allocs/frame": the calls of operator new made on the
// benchmark's thread during the timed frames, divided by the frames. This file replaces the
// global operator new with one that counts per thread and then allocates as usual.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/input/input.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/world.h"
#include "platform/ui/debug_gui.h"

namespace {

thread_local std::size_t allocationsOnThisThread = 0;

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocationsOnThisThread;
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// Out of line, so that the compiler pairs the deletes with the replaced new, not with malloc.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bench {
namespace {

// The components of one crowd member: two that move it every frame, one that poses it after
// the moves, and a collider that takes part in no per-frame step.
class FollowerLike : public engine::Component {
public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

class MemberScriptLike : public engine::Component {
public:
    static constexpr int kExecutionOrder = 10;
    void Update() override { ++ticks; }
    int ticks = 0;
};

class AnimatorLike : public engine::Component {
public:
    void LateUpdate() override { ++ticks; }
    int ticks = 0;
};

class ColliderLike : public engine::Component {};

constexpr int kComponentsPerMember = 4;

void AddCrowd(engine::World& world, int components) {
    engine::GameObject& root = world.CreateObject("Crowd");
    for (int i = 0; i < components / kComponentsPerMember; ++i) {
        engine::GameObject& member = root.CreateChild("Member");
        member.AddComponent<FollowerLike>();
        member.AddComponent<MemberScriptLike>();
        member.AddComponent<AnimatorLike>();
        member.AddComponent<ColliderLike>();
    }
}

// A world holding `components` idle components on crowd members under one root, started.
struct Crowd {
    explicit Crowd(int components) {
        AddCrowd(world, components);
        gui.BeginFrame(input);
        Frame();
    }

    void Frame() {
        world.RunPendingStarts();
        world.RunUpdate();
        world.RunLateUpdate();
        world.RunGui(gui);
        world.FlushDestroyed();
    }

    engine::World world;
    engine::Input input;
    engine::DebugGui gui;
};

void ReportAllocations(benchmark::State& state, std::size_t allocations, int framesPerIteration) {
    double frames = static_cast<double>(state.iterations()) * framesPerIteration;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
}

void RunFrames(benchmark::State& state, int components, int framesPerIteration) {
    Crowd crowd(components);
    std::size_t before = allocationsOnThisThread;
    for (auto _ : state)
        for (int f = 0; f < framesPerIteration; ++f) crowd.Frame();
    ReportAllocations(state, allocationsOnThisThread - before, framesPerIteration);
}

void BM_WorldFrame10k(benchmark::State& state) { RunFrames(state, 10'000, 1); }
void BM_WorldFrame10k_Baseline(benchmark::State& state) { RunFrames(state, 1'000, 10); }

void BM_WorldFrame(benchmark::State& state) { RunFrames(state, 10'000, 1); }

// The passes as a frame without step lists runs them: collect every started, enabled
// component of the tree behind a handle, stable-sort by rank, then call the step.
void CollectStarted(engine::GameObject& object, std::vector<engine::Ref<engine::Component>>& out) {
    for (engine::Component* c : object.Components())
        if (c->IsActiveAndEnabled() && c->Started()) out.emplace_back(c);
    for (engine::GameObject* child : object.Children()) CollectStarted(*child, out);
}

template <class Step>
void CollectSortAndRun(engine::World& world, Step step) {
    std::vector<engine::Ref<engine::Component>> list;
    for (engine::GameObject* root : world.Roots()) CollectStarted(*root, list);
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a->ExecutionOrder() < b->ExecutionOrder();
    });
    for (auto& ref : list)
        if (engine::Component* c = ref.Get(); c && c->IsActiveAndEnabled())
            engine::RunStep(*c, "step", [&] { step(*c); });
}

void BM_WorldFrame_Baseline(benchmark::State& state) {
    Crowd crowd(10'000);
    std::size_t before = allocationsOnThisThread;
    for (auto _ : state) {
        crowd.world.RunPendingStarts();
        CollectSortAndRun(crowd.world, [](engine::Component& c) { c.Update(); });
        CollectSortAndRun(crowd.world, [](engine::Component& c) { c.LateUpdate(); });
        CollectSortAndRun(crowd.world, [&](engine::Component& c) { c.OnGUI(crowd.gui); });
        crowd.world.FlushDestroyed();
    }
    ReportAllocations(state, allocationsOnThisThread - before, 1);
}

// A runtime whose data folder is a scratch folder, removed afterwards.
class ScratchRuntime {
public:
    ScratchRuntime() {
        std::random_device rd;
        folder_ = std::filesystem::temp_directory_path() /
                  ("crowdrunner-world-bench-" + std::to_string(rd()) + std::to_string(rd()));
        engine::RuntimeOptions options;
        options.dataDir = folder_;
        options.inMemoryPreferences = true;
        runtime_ = std::make_unique<engine::Runtime>(options);
    }
    ~ScratchRuntime() {
        runtime_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScratchRuntime(const ScratchRuntime&) = delete;
    ScratchRuntime& operator=(const ScratchRuntime&) = delete;
    engine::Runtime& Get() { return *runtime_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::Runtime> runtime_;
};

void BM_RuntimeIdleStep(benchmark::State& state) {
    ScratchRuntime scratch;
    engine::Runtime& rt = scratch.Get();
    AddCrowd(rt.GetWorld(), 10'000);
    rt.Step(1.0 / 60.0);
    std::size_t before = allocationsOnThisThread;
    for (auto _ : state) rt.Step(1.0 / 60.0);
    ReportAllocations(state, allocationsOnThisThread - before, 1);
}

void BM_RuntimeIdleStep_Baseline(benchmark::State& state) { RunFrames(state, 10'000, 1); }

BENCHMARK(BM_WorldFrame10k);
BENCHMARK(BM_WorldFrame10k_Baseline);
BENCHMARK(BM_WorldFrame);
BENCHMARK(BM_WorldFrame_Baseline);
BENCHMARK(BM_RuntimeIdleStep);
BENCHMARK(BM_RuntimeIdleStep_Baseline);

}  // namespace
}  // namespace bench
