// The global random generator (xorshift128): seed, state save and restore, integer ranges with
// the upper bound excluded and float ranges with both bounds included. A documented single
// instance used from the main thread only; the same seed always gives the same draws.
#pragma once

#include <array>
#include <cstdint>

namespace engine {

class Random {
public:
    struct State {
        std::array<std::uint32_t, 4> s{};
        friend bool operator==(const State&, const State&) = default;
    };

    static void InitState(int seed);
    static State GetState();
    static void SetState(const State& state);

    // An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty
    // and swaps reversed bounds (the draw then lies in (max, min]).
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    static float Value();

private:
    static std::uint32_t NextUInt();
};

}  // namespace engine
