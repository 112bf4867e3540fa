// Xorshift128 generator behind engine::Random.
#include "platform/random/random.h"

#include <chrono>

namespace engine {

namespace {

// One shared state of four 32-bit words feeds all draws, so integer and float draws advance the
// same sequence. Seeding fills the words by a multiply-and-add chain, and GetState and SetState
// copy them whole, so restoring a saved state replays the draws that followed it.
Random::State Seeded(std::uint32_t seed) {
    Random::State st;
    st.s[0] = seed;
    // The + 1 keeps the state from being all zero, which xorshift could never leave: seed 0 gives
    // 0, 1, 1812433254 and so on.
    st.s[1] = st.s[0] * 1812433253u + 1u;
    st.s[2] = st.s[1] * 1812433253u + 1u;
    st.s[3] = st.s[2] * 1812433253u + 1u;
    return st;
}

Random::State& Current() {
    // Seeded from the clock on first use, unless InitState or SetState then overwrites it.
    static Random::State state = Seeded(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return state;
}

}  // namespace

void Random::InitState(int seed) { Current() = Seeded(static_cast<std::uint32_t>(seed)); }

Random::State Random::GetState() { return Current(); }

void Random::SetState(const State& state) { Current() = state; }

std::uint32_t Random::NextUInt() {
    State& st = Current();
    std::uint32_t t = st.s[0] ^ (st.s[0] << 11);
    st.s[0] = st.s[1];
    st.s[1] = st.s[2];
    st.s[2] = st.s[3];
    st.s[3] = st.s[3] ^ (st.s[3] >> 19) ^ t ^ (t >> 8);
    return st.s[3];
}

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns without drawing, so an empty range leaves the sequence where it was.
    if (minInclusive == maxExclusive) return minInclusive;
    if (minInclusive < maxExclusive) {
        // Widened to 64 bits because the span can exceed the int range.
        std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                        static_cast<std::int64_t>(minInclusive));
        return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                                static_cast<std::int64_t>(NextUInt() % span));
    }
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(minInclusive) -
                                                    static_cast<std::int64_t>(maxExclusive));
    // Counts down from the larger bound: Range(5, 2) has span 3 and gives 5, 4 or 3.
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) -
                            static_cast<std::int64_t>(NextUInt() % span));
}

float Random::Value() {
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float minInclusive, float maxInclusive) {
    float t = Value();
    return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace engine
