// Speed of the tween engine, each against a baseline in the same run:
//   BM_TweenTick            one tick of 10,000 jump tweens (the crowd's model hops), beside
//                           the same per-member clocks and jump arithmetic over packed arrays,
//                           written straight into the same transforms.
//   BM_TweenTickAt10k       10,000 tweens ticked once, beside 1,000 tweens ticked ten times:
//                           the same number of tween steps, so the ratio is the per-tween cost
//                           at 10,000 over that at 1,000.
//   BM_TweenMakeAt20k       20,000 tweens made (a jump and a rotation for each of 10,000
//                           members) and killed, beside 2,000 made and killed ten times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/runtime/frame_time.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween_engine.h"

namespace bench {
namespace {

constexpr double kStep = 1.0 / 60.0;

struct Crowd {
    explicit Crowd(int members) {
        objects.reserve(members);
        for (int i = 0; i < members; ++i) {
            objects.push_back(std::make_unique<engine::GameObject>("member"));
            objects.back()->GetTransform().SetLocalPosition(
                {static_cast<float>(i % 7), 0.0f, -static_cast<float>(i % 11)});
        }
    }
    std::vector<std::unique_ptr<engine::GameObject>> objects;
};

// Endless jumps, so that every tick finds every tween running.
void StartHops(engine::TweenEngine& tweens, Crowd& crowd) {
    for (auto& o : crowd.objects)
        tweens.LocalJump(o->GetTransform(), glm::vec3(0.0f), 6.5f, 1, 0.45f)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Yoyo);
}

void TickRounds(benchmark::State& state, int members, int ticksPerIteration) {
    engine::FrameTime time;
    engine::TweenEngine tweens(time);
    Crowd crowd(members);
    StartHops(tweens, crowd);
    for (auto _ : state) {
        for (int i = 0; i < ticksPerIteration; ++i) {
            time.Advance(kStep);
            tweens.Tick();
        }
    }
    state.SetItemsProcessed(state.iterations() * members * ticksPerIteration);
}

void BM_TweenTick(benchmark::State& state) { TickRounds(state, 10000, 1); }
BENCHMARK(BM_TweenTick);

// The unavoidable work of a hop of its own per member: its clock, its progress in the play,
// the arc and the transform write, from packed arrays.
void BM_TweenTick_Baseline(benchmark::State& state) {
    constexpr int kMembers = 10000;
    constexpr double kDuration = 0.45;
    Crowd crowd(kMembers);
    std::vector<glm::vec3> from(kMembers), to(kMembers, glm::vec3(0.0f));
    std::vector<double> elapsed(kMembers, 0.0);
    for (int i = 0; i < kMembers; ++i) from[i] = crowd.objects[i]->GetTransform().LocalPosition();
    for (auto _ : state) {
        for (int i = 0; i < kMembers; ++i) {
            elapsed[i] += kStep;
            const double plays = elapsed[i] / kDuration;
            const double loop = std::floor(plays);
            float t = static_cast<float>(plays - loop);
            if ((static_cast<long long>(loop) & 1) != 0) t = 1.0f - t;
            glm::vec3 p = glm::mix(from[i], to[i], t);
            p.y += 6.5f * 4.0f * t * (1.0f - t);
            crowd.objects[i]->GetTransform().SetLocalPosition(p);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_TweenTick_Baseline);

void BM_TweenTickAt10k(benchmark::State& state) { TickRounds(state, 10000, 1); }
BENCHMARK(BM_TweenTickAt10k);
void BM_TweenTickAt10k_Baseline(benchmark::State& state) { TickRounds(state, 1000, 10); }
BENCHMARK(BM_TweenTickAt10k_Baseline);

void MakeRounds(benchmark::State& state, int members, int roundsPerIteration) {
    engine::FrameTime time;
    engine::TweenEngine tweens(time);
    Crowd crowd(members);
    std::vector<engine::Tween> handles;
    handles.reserve(2 * members);
    auto round = [&] {
        for (auto& o : crowd.objects) {
            engine::Transform& t = o->GetTransform();
            handles.push_back(
                tweens.LocalJump(t, glm::vec3(0.0f), 6.5f, 1, 0.45f).SetEase(engine::Ease::Linear));
            handles.push_back(tweens.LocalRotate(t, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0.45f)
                                  .SetEase(engine::Ease::InSine));
        }
        for (engine::Tween& h : handles) h.Kill();
        handles.clear();
        time.Advance(kStep);
        tweens.Tick();  // drops the killed tweens' entries
    };
    round();  // the engine's blocks exist from here on, as in a running game
    for (auto _ : state)
        for (int i = 0; i < roundsPerIteration; ++i) round();
    state.SetItemsProcessed(state.iterations() * 2 * members * roundsPerIteration);
}

void BM_TweenMakeAt20k(benchmark::State& state) { MakeRounds(state, 10000, 1); }
BENCHMARK(BM_TweenMakeAt20k);
void BM_TweenMakeAt20k_Baseline(benchmark::State& state) { MakeRounds(state, 1000, 10); }
BENCHMARK(BM_TweenMakeAt20k_Baseline);

}  // namespace
}  // namespace bench
