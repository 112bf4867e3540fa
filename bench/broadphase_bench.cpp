// The engine's layered broadphase against Bullet's own tree broadphase (btDbvtBroadphase, with
// the same reach ahead of moving colliders), each in the whole frame of a running crowd with
// bodies (Runtime::Step, physics included):
//   BM_LayeredBroadphaseFrame<N>   N members on the layered broadphase, beside the same frame on
//                                  Bullet's (the baseline): below 1 the layered one wins.
// Run with repetitions (--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true);
// the ratio then compares each case's shortest run.
#include <benchmark/benchmark.h>

#include "gameplay_bench_support.h"

namespace bench {
namespace {

void BroadphaseFrames(benchmark::State& state, int members, engine::Broadphase broadphase) {
    BenchCrowd crowd(members, true, broadphase);
    crowd.Lead().SetSpeed(3.0f);
    for (gameplay::SplineCharacter* m : crowd.Members()) m->SetSpeed(3.0f);
    for (int i = 0; i < 30; ++i) crowd.Runtime().Step(kStep);
    for (auto _ : state) crowd.Runtime().Step(kStep);
    state.SetItemsProcessed(state.iterations() * members);
}

void BM_LayeredBroadphaseFrame300(benchmark::State& s) {
    BroadphaseFrames(s, 300, engine::Broadphase::Layered);
}
void BM_LayeredBroadphaseFrame300_Baseline(benchmark::State& s) {
    BroadphaseFrames(s, 300, engine::Broadphase::BulletTree);
}
void BM_LayeredBroadphaseFrame10k(benchmark::State& s) {
    BroadphaseFrames(s, 10000, engine::Broadphase::Layered);
}
void BM_LayeredBroadphaseFrame10k_Baseline(benchmark::State& s) {
    BroadphaseFrames(s, 10000, engine::Broadphase::BulletTree);
}
BENCHMARK(BM_LayeredBroadphaseFrame300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayeredBroadphaseFrame300_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayeredBroadphaseFrame10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayeredBroadphaseFrame10k_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
