// The smoothing step against values worked out by hand from its formula.
#include "gameplay/smooth_damp.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    float current, target, velocity, smoothTime, deltaTime;
    float result, velocityAfter;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SmoothDampCase : public testing::TestWithParam<Case> {};

TEST_P(SmoothDampCase, MatchesTheHandComputedStep) {
    const Case& c = GetParam();
    float v = c.velocity;
    const float r = gameplay::SmoothDamp(c.current, c.target, v, c.smoothTime, c.deltaTime);
    EXPECT_NEAR(r, c.result, 1e-5f * std::max(1.0f, std::abs(c.result)));
    EXPECT_NEAR(v, c.velocityAfter, 1e-4f * std::max(1.0f, std::abs(c.velocityAfter)));
}

// omega = 2 / T, x = omega dt, e = 1 / (1 + x + 0.48 x^2 + 0.235 x^3), d = c - t,
// m = (v + omega d) dt, v' = (v - omega m) e, r = t + (d + m) e; past the target: r = t, v' = 0.
INSTANTIATE_TEST_SUITE_P(
    Steps, SmoothDampCase,
    testing::Values(
        // omega 20, x 2, e 1/6.8, d -10, m -20: v' = 400/6.8, r = 10 - 30/6.8.
        Case{"TowardsAHigherTarget", 0, 10, 0, 0.1f, 0.1f, 5.58823529f, 58.8235294f},
        // omega 10, x 0.5, e 1/1.649375, d 10, m 5: v' = -50 e, r = 15 e.
        Case{"TowardsALowerTarget", 10, 0, 0, 0.2f, 0.05f, 9.09435392f, -30.3145131f},
        // d -0.1, m 4.8: r = 10 + 4.7/6.8 would pass 10.
        Case{"AnOvershootStopsAtTheTarget", 9.9f, 10, 50, 0.1f, 0.1f, 10, 0},
        Case{"AtTheTargetAtRest", 5, 5, 0, 0.3f, 1.0f / 60.0f, 5, 0},
        // T = 0 is taken as 0.0001: omega 20000, x = 333.33...
        Case{"ASmoothTimeOfZeroUsesTheMinimum", 0, 1, 0, 0, 1.0f / 60.0f, 0.999961823f,
             0.761263441f},
        // A velocity away from the target carries the value further away first.
        Case{"AVelocityAwayFromTheTarget", 2, 3, -1, 0.5f, 1.0f / 60.0f, 1.98646822f,
             -0.623711862f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
