// Speed of the crowd, each against a baseline in the same run:
//   BM_CrowdRun<N>, BM_CrowdGlide<N>  one crowd step (controller, members, followers, routines,
//                                     tweens, animators; no physics) of N running or gliding
//                                     members, beside the same arithmetic per member from packed
//                                     arrays into packed arrays (the smoothing step, the move,
//                                     the spline sample, the pose and the bob; no transforms).
//   BM_IntoTransforms10k              that arithmetic with the poses written into 10,000
//                                     transforms under one parent, beside the packed one.
//   BM_CrowdRunAt10k, ...GlideAt10k   10,000 members stepped once, beside 1,000 stepped ten
//                                     times: per-member cost at 10,000 over that at 1,000.
//   BM_CrowdFrameAt10k                the whole frame (Runtime::Step, physics included) of a
//                                     running crowd of 10,000 with bodies, beside 1,000 stepped
//                                     ten times.
//   BM_AddCharacterAt10k              10,000 members joining a running crowd, beside 1,000
//                                     joining ten fresh crowds.
//   BM_AddCharacterInto10k            1,000 members joining a running crowd of 10,000, beside
//                                     the same joining a crowd of 1,000: what a join costs as the
//                                     crowd grows, with the same joining members' footprint.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "gameplay/smooth_damp.h"
#include "gameplay_bench_support.h"
#include "platform/runtime/engine.h"

namespace bench {
namespace {

enum class Mode { Run, Glide };

void StepRounds(benchmark::State& state, int members, int stepsPerIteration, Mode mode) {
    BenchCrowd crowd(members, false);
    crowd.RunAll();
    if (mode == Mode::Glide) crowd.StopAll();
    for (auto _ : state)
        for (int i = 0; i < stepsPerIteration; ++i) crowd.Step();
    state.SetItemsProcessed(state.iterations() * members * stepsPerIteration);
}

// The same arithmetic as a crowd step, for each member, over packed arrays and into packed
// arrays: the smoothing step (of the speed while running, of the place while gliding), the move
// along the spline, the spline sample, the pose on the track (place, sideways offset, facing)
// and the model's bob. Nothing is written into transforms; this is what the step would cost if
// the crowd were nothing but its numbers.
struct PackedCrowd {
    explicit PackedCrowd(int members)
        : position(members),
          speed(members, 3.0f),
          velocity(members, 0.0f),
          offset(members),
          behind(members),
          phase(members, 0.0f),
          pose(members),
          rotation(members),
          lift(members) {
        for (int i = 0; i < members; ++i) {
            position[i] = 5000.0f - 0.3f * static_cast<float>(i);
            behind[i] = 0.3f * static_cast<float>(i);
            offset[i] = static_cast<float>(i % 13) - 6.0f;
        }
    }
    std::vector<float> position, speed, velocity, offset, behind, phase;
    std::vector<glm::vec3> pose;
    std::vector<glm::quat> rotation;
    std::vector<float> lift;
};

void TrulyPackedRounds(benchmark::State& state, int members, Mode mode) {
    engine::GameObject track("Track");
    engine::Spline& spline = track.AddComponent<engine::Spline>();
    spline.SetPoints({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, kTrackLength}});
    PackedCrowd crowd(members);
    const float dt = static_cast<float>(kStep);
    const float runSpeed = 3.0f;
    float lead = 5000.0f;
    for (auto _ : state) {
        if (mode == Mode::Run) lead += runSpeed * dt;
        for (int i = 0; i < members; ++i) {
            float& p = crowd.position[i];
            float& v = crowd.speed[i];
            if (mode == Mode::Run) {
                v = gameplay::SmoothDamp(v, runSpeed, crowd.velocity[i], 0.1f, dt);
                p += v * dt;
            } else {
                v = 0.0f;
                p = gameplay::SmoothDamp(p, lead - crowd.behind[i], crowd.velocity[i], 0.2f, dt);
            }
            p = std::clamp(p, 0.0f, kTrackLength);
            const engine::SplineFrame f = spline.Sample(p);
            crowd.pose[i] = f.position + f.right * crowd.offset[i];
            crowd.rotation[i] = glm::quat_cast(glm::mat3(f.right, f.up, f.forward));
            float& phase = crowd.phase[i];
            phase = std::fmod(phase + dt * 3.0f, 2.0f);
            crowd.lift[i] = 0.15f * (v / runSpeed) * std::abs(std::sin(3.14159265f * phase));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * members);
}

// The members' pose written into transforms that sit under a parent as the members' do, the
// rest as above from packed arrays: what the transform writes alone add.
void IntoTransformsRounds(benchmark::State& state, int members) {
    engine::Log::SetTerminalEnabled(false);
    engine::GameObject flock("Flock");
    engine::Spline& spline = flock.AddComponent<engine::Spline>();
    spline.SetPoints({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, kTrackLength}});
    std::vector<engine::Transform*> transforms;
    std::vector<float> position(members), velocity(members, 0.0f), offset(members);
    for (int i = 0; i < members; ++i) {
        transforms.push_back(&flock.CreateChild("m").GetTransform());
        position[i] = 5000.0f - 0.3f * static_cast<float>(i);
        offset[i] = static_cast<float>(i % 13) - 6.0f;
    }
    const float dt = static_cast<float>(kStep);
    float lead = 5000.0f;
    for (auto _ : state) {
        lead += 3.0f * dt;
        for (int i = 0; i < members; ++i) {
            const float target = lead - 0.3f * static_cast<float>(i);
            position[i] = gameplay::SmoothDamp(position[i], target, velocity[i], 0.2f, dt);
            const engine::SplineFrame f = spline.Sample(position[i]);
            transforms[i]->SetPosition(f.position + f.right * offset[i]);
            transforms[i]->SetRotation(glm::quat_cast(glm::mat3(f.right, f.up, f.forward)));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * members);
    engine::Log::SetTerminalEnabled(true);
}

void BM_CrowdRun100(benchmark::State& s) { StepRounds(s, 100, 1, Mode::Run); }
void BM_CrowdRun100_Baseline(benchmark::State& s) { TrulyPackedRounds(s, 100, Mode::Run); }
void BM_CrowdRun1k(benchmark::State& s) { StepRounds(s, 1000, 1, Mode::Run); }
void BM_CrowdRun1k_Baseline(benchmark::State& s) { TrulyPackedRounds(s, 1000, Mode::Run); }
void BM_CrowdRun10k(benchmark::State& s) { StepRounds(s, 10000, 1, Mode::Run); }
void BM_CrowdRun10k_Baseline(benchmark::State& s) { TrulyPackedRounds(s, 10000, Mode::Run); }
void BM_CrowdGlide100(benchmark::State& s) { StepRounds(s, 100, 1, Mode::Glide); }
void BM_CrowdGlide100_Baseline(benchmark::State& s) { TrulyPackedRounds(s, 100, Mode::Glide); }
void BM_CrowdGlide1k(benchmark::State& s) { StepRounds(s, 1000, 1, Mode::Glide); }
void BM_CrowdGlide1k_Baseline(benchmark::State& s) { TrulyPackedRounds(s, 1000, Mode::Glide); }
void BM_CrowdGlide10k(benchmark::State& s) { StepRounds(s, 10000, 1, Mode::Glide); }
void BM_CrowdGlide10k_Baseline(benchmark::State& s) { TrulyPackedRounds(s, 10000, Mode::Glide); }
void BM_CrowdRunAt10k(benchmark::State& s) { StepRounds(s, 10000, 1, Mode::Run); }
void BM_CrowdRunAt10k_Baseline(benchmark::State& s) { StepRounds(s, 1000, 10, Mode::Run); }
void BM_CrowdGlideAt10k(benchmark::State& s) { StepRounds(s, 10000, 1, Mode::Glide); }
void BM_CrowdGlideAt10k_Baseline(benchmark::State& s) { StepRounds(s, 1000, 10, Mode::Glide); }
BENCHMARK(BM_CrowdRun100);
BENCHMARK(BM_CrowdRun100_Baseline);
BENCHMARK(BM_CrowdRun1k);
BENCHMARK(BM_CrowdRun1k_Baseline);
BENCHMARK(BM_CrowdRun10k);
BENCHMARK(BM_CrowdRun10k_Baseline);
BENCHMARK(BM_CrowdGlide100);
BENCHMARK(BM_CrowdGlide100_Baseline);
BENCHMARK(BM_CrowdGlide1k);
BENCHMARK(BM_CrowdGlide1k_Baseline);
BENCHMARK(BM_CrowdGlide10k);
BENCHMARK(BM_CrowdGlide10k_Baseline);
BENCHMARK(BM_CrowdRunAt10k);
BENCHMARK(BM_CrowdRunAt10k_Baseline);
BENCHMARK(BM_CrowdGlideAt10k);
BENCHMARK(BM_CrowdGlideAt10k_Baseline);
void BM_IntoTransforms10k(benchmark::State& s) { IntoTransformsRounds(s, 10000); }
void BM_IntoTransforms10k_Baseline(benchmark::State& s) {
    TrulyPackedRounds(s, 10000, Mode::Glide);
}
BENCHMARK(BM_IntoTransforms10k);
BENCHMARK(BM_IntoTransforms10k_Baseline);

// Whole frames of a running crowd with bodies: the world's steps and physics included.
void FrameRounds(benchmark::State& state, int members, int framesPerIteration) {
    BenchCrowd crowd(members, true);
    crowd.Lead().SetSpeed(3.0f);
    for (gameplay::SplineCharacter* m : crowd.Members()) m->SetSpeed(3.0f);
    for (int i = 0; i < 30; ++i) crowd.Runtime().Step(kStep);
    for (auto _ : state)
        for (int i = 0; i < framesPerIteration; ++i) crowd.Runtime().Step(kStep);
    state.SetItemsProcessed(state.iterations() * members * framesPerIteration);
}

void BM_CrowdFrameAt10k(benchmark::State& s) { FrameRounds(s, 10000, 1); }
void BM_CrowdFrameAt10k_Baseline(benchmark::State& s) { FrameRounds(s, 1000, 10); }
BENCHMARK(BM_CrowdFrameAt10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdFrameAt10k_Baseline)->Unit(benchmark::kMillisecond);

// Where the i-th waiting animal of a large pickup stands (apart, as a level places them).
glm::vec3 PickupPlace(int i) {
    return glm::vec3(2.0f * static_cast<float>(i % 100), 0.0f, 2.0f * static_cast<float>(i / 100));
}

// Members joining a running crowd of 30, as pickup animals do: made beforehand (waiting,
// disabled), then each taken in by AddCharacter. Only the joins are timed. With `others`, that
// many more animals wait in the level and do not join.
void JoinRounds(benchmark::State& state, int joining, int roundsPerIteration, int others = 0) {
    for (auto _ : state) {
        for (int round = 0; round < roundsPerIteration; ++round) {
            state.PauseTiming();
            auto crowd = std::make_unique<BenchCrowd>(30, true);
            crowd->RunAll();
            std::vector<gameplay::SplineCharacter*> animals;
            engine::World& world = crowd->Runtime().GetWorld();
            auto wait = [&](engine::GameObject& pickup, int count, glm::vec3 offset) {
                for (int i = 0; i < count; ++i) {
                    engine::GameObject& a = pickup.AdoptChild(MakeMember("Animal", true));
                    a.GetTransform().SetLocalPosition(PickupPlace(i) + offset);
                    auto* member = a.GetComponent<gameplay::SplineCharacter>();
                    member->SetEnabled(false);
                    member->splineController->SetEnabled(false);
                    animals.push_back(member);
                }
            };
            wait(world.CreateObject("Pickup"), joining, glm::vec3(0.0f));
            wait(world.CreateObject("Elsewhere"), others, glm::vec3(0.0f, 0.0f, 500.0f));
            animals.resize(joining);
            crowd->Runtime().Step(kStep);  // the animals' first frame: they wait
            gameplay::PlayerSplineController& controller = crowd->Controller();
            state.ResumeTiming();
            for (gameplay::SplineCharacter* member : animals) controller.AddCharacter(*member);
            state.PauseTiming();
            benchmark::DoNotOptimize(controller.PickedCount());
            crowd.reset();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * joining * roundsPerIteration);
}

void BM_AddCharacterAt10k(benchmark::State& s) { JoinRounds(s, 10000, 1); }
void BM_AddCharacterAt10k_Baseline(benchmark::State& s) { JoinRounds(s, 1000, 10); }
BENCHMARK(BM_AddCharacterAt10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddCharacterAt10k_Baseline)->Unit(benchmark::kMillisecond);

// The same joins in levels of equal size: 10,000 animals wait in both, and 10,000 or 1,000 of
// them join. The 1,000 above were made just before they join and all fit in the processor's
// cache, the 10,000 do not (a member takes about 5 KB); here both join from memory, as a
// pickup's animals do after seconds of play, so that the ratio shows how the joins themselves
// grow with their number.
void BM_AddCharacterInLevelOf10k(benchmark::State& s) { JoinRounds(s, 10000, 1); }
void BM_AddCharacterInLevelOf10k_Baseline(benchmark::State& s) { JoinRounds(s, 1000, 10, 9000); }
BENCHMARK(BM_AddCharacterInLevelOf10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddCharacterInLevelOf10k_Baseline)->Unit(benchmark::kMillisecond);

// 1,000 waiting members joining a running crowd of `crowdSize` (without bodies, so that the
// untimed frames between rounds stay short). After each round they leave again and are
// destroyed, so every round joins the same-sized crowd.
void JoinCrowdRounds(benchmark::State& state, int crowdSize) {
    constexpr int kJoining = 1000;
    BenchCrowd crowd(crowdSize, false);
    crowd.RunAll();
    engine::Runtime& rt = crowd.Runtime();
    gameplay::PlayerSplineController& controller = crowd.Controller();
    for (auto _ : state) {
        state.PauseTiming();
        engine::GameObject& pickup = rt.GetWorld().CreateObject("Pickup");
        std::vector<gameplay::SplineCharacter*> animals;
        for (int i = 0; i < kJoining; ++i) {
            engine::GameObject& a = pickup.AdoptChild(MakeMember("Animal", false));
            a.GetTransform().SetLocalPosition(PickupPlace(i));
            auto* member = a.GetComponent<gameplay::SplineCharacter>();
            member->SetEnabled(false);
            member->splineController->SetEnabled(false);
            animals.push_back(member);
        }
        rt.Step(kStep);
        state.ResumeTiming();
        for (gameplay::SplineCharacter* member : animals) controller.AddCharacter(*member);
        state.PauseTiming();
        for (gameplay::SplineCharacter* member : animals) member->Remove();
        engine::Destroy(pickup);
        rt.Step(kStep);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kJoining);
}

void BM_AddCharacterInto10k(benchmark::State& s) { JoinCrowdRounds(s, 10000); }
void BM_AddCharacterInto10k_Baseline(benchmark::State& s) { JoinCrowdRounds(s, 1000); }
BENCHMARK(BM_AddCharacterInto10k)->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddCharacterInto10k_Baseline)->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bench
