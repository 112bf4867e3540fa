// The press patterns that --balance plays on each level, and the generator they are drawn
// with.
//
// Random patterns: the first press comes at U(0.2, 3) s after the level's load; then the
// pointer is held for U(0.02, 4) s and released for U(0.02, 1.5) s, again and again, until the
// play's time cap. Every duration is drawn independently and uniformly. Each play has its own
// generator, seeded from (seed, build index of the level, play index) alone, so a play is the
// same whichever worker plays it and in whatever order.
//
// Single holds: one press at `start` s, held to the end; the starts are the grid 0, 0.25, ...,
// 10 s.
#pragma once

#include <cstdint>
#include <vector>

#include "app/input_script.h"

namespace app {

struct PressPatternRanges {
    double firstPressMin = 0.2, firstPressMax = 3.0;
    double holdMin = 0.02, holdMax = 4.0;
    double releaseMin = 0.02, releaseMax = 1.5;
};
inline constexpr PressPatternRanges kPressPatternRanges{};

inline constexpr double kSingleHoldGridStep = 0.25;
inline constexpr int kSingleHoldGridCount = 41;  // 0 to 10 s

// SplitMix64: small, fast, and the same numbers on every platform and standard library.
class PlayRandom {
public:
    PlayRandom(std::uint64_t seed, int buildIndex, int playIndex);
    std::uint64_t Next();
    // Uniform in [low, high).
    double Uniform(double low, double high);

private:
    std::uint64_t state_;
};

// The random press pattern of play `playIndex` on the level at `buildIndex`, with presses and
// releases up to `cap` seconds.
std::vector<ScriptedInput> RandomPressPattern(std::uint64_t seed, int buildIndex, int playIndex,
                                              double cap);
// One press at `start` seconds, never released.
std::vector<ScriptedInput> SingleHoldPattern(double start);
// The start of single hold `index` of the grid.
inline double SingleHoldStart(int index) { return index * kSingleHoldGridStep; }

}  // namespace app
