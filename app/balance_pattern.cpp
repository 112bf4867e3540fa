// Drawing the balance report's press patterns.
#include "app/balance_pattern.h"

namespace app {

namespace {

// Turns a seed and two indices into a timed list of pointer presses and releases. The constructor
// hashes the three numbers into a start state, Next steps that state and scrambles it with Mix,
// and RandomPressPattern adds the durations it gets from Uniform to a running clock.
std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

ScriptedInput Pointer(double time, ScriptedInput::Kind kind) {
    ScriptedInput ev;
    ev.time = time;
    ev.kind = kind;
    return ev;
}

}  // namespace

// Mixing between the XORs keeps the indices apart: with a plain XOR, level 1 play 2 and level 2
// play 1 would share one state.
PlayRandom::PlayRandom(std::uint64_t seed, int buildIndex, int playIndex)
    : state_(Mix(Mix(Mix(seed) ^ static_cast<std::uint64_t>(buildIndex)) ^
                 static_cast<std::uint64_t>(playIndex))) {}

std::uint64_t PlayRandom::Next() {
    state_ += 0x9e3779b97f4a7c15ULL;
    return Mix(state_);
}

double PlayRandom::Uniform(double low, double high) {
    // The top 53 bits make a double in [0, 1) exactly.
    const double unit = static_cast<double>(Next() >> 11) * 0x1.0p-53;
    return low + (high - low) * unit;
}

std::vector<ScriptedInput> RandomPressPattern(std::uint64_t seed, int buildIndex, int playIndex,
                                              double cap) {
    const PressPatternRanges& r = kPressPatternRanges;
    PlayRandom random(seed, buildIndex, playIndex);
    std::vector<ScriptedInput> events;
    double t = random.Uniform(r.firstPressMin, r.firstPressMax);
    while (t < cap) {
        events.push_back(Pointer(t, ScriptedInput::Kind::Down));
        t += random.Uniform(r.holdMin, r.holdMax);
        // A hold that reaches the cap gets no Up, so the pointer stays down to the end.
        if (t >= cap) break;
        events.push_back(Pointer(t, ScriptedInput::Kind::Up));
        t += random.Uniform(r.releaseMin, r.releaseMax);
    }
    return events;
}

std::vector<ScriptedInput> SingleHoldPattern(double start) {
    return {Pointer(start, ScriptedInput::Kind::Down)};
}

}  // namespace app
