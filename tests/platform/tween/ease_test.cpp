// Easing curves: exact ends, the value half-way, and the default ease.
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ease_test {

struct EaseCase {
    engine::Ease ease;
    float half;  // the eased progress at linear progress 0.5
};

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, StartsAtZeroEndsAtOneAndPassesItsHalfWayValue) {
    const EaseCase& c = GetParam();
    // The ends are compared exactly because the tween tests expect finished values to equal their
    // targets without rounding error.
    EXPECT_EQ(engine::Evaluate(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(engine::Evaluate(c.ease, 1.0f), 1.0f);
    EXPECT_NEAR(engine::Evaluate(c.ease, 0.5f), c.half, 1e-5f);
    // Outside [0, 1] the progress is clamped.
    EXPECT_EQ(engine::Evaluate(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(engine::Evaluate(c.ease, 1.5f), 1.0f);
    // NaN fails both range comparisons, so a plain clamp could let it through into the animated
    // value.
    EXPECT_EQ(engine::Evaluate(c.ease, NAN), 0.0f);
}

// The strength of the overshoot. With it InBack at 0.5 is 0.25 * (1.35079 - 1.70158), about
// -0.0877, and OutBack mirrors that to about 1.0877.
constexpr float kBack = 1.70158f;

INSTANTIATE_TEST_SUITE_P(
    AllCurves, EaseCurve,
    ::testing::Values(
        EaseCase{engine::Ease::Linear, 0.5f},
        EaseCase{engine::Ease::InSine, 1.0f - std::sqrt(0.5f)},
        EaseCase{engine::Ease::OutSine, std::sqrt(0.5f)}, EaseCase{engine::Ease::InOutSine, 0.5f},
        EaseCase{engine::Ease::InQuad, 0.25f}, EaseCase{engine::Ease::OutQuad, 0.75f},
        EaseCase{engine::Ease::InOutQuad, 0.5f}, EaseCase{engine::Ease::InCubic, 0.125f},
        EaseCase{engine::Ease::OutCubic, 0.875f}, EaseCase{engine::Ease::InOutCubic, 0.5f},
        EaseCase{engine::Ease::InQuart, 0.0625f}, EaseCase{engine::Ease::OutQuart, 0.9375f},
        EaseCase{engine::Ease::InOutQuart, 0.5f},
        // Back curves overshoot: below 0 early, above 1 late.
        EaseCase{engine::Ease::InBack, 0.25f * ((kBack + 1.0f) * 0.5f - kBack)},
        EaseCase{engine::Ease::OutBack, 1.0f + 0.25f * ((kBack + 1.0f) * -0.5f + kBack)},
        EaseCase{engine::Ease::InOutBack, 0.5f}));

// Tweens that set no ease depend on this; some tween tests count on its 0.75 at half-way.
TEST(Ease, TheDefaultEaseIsOutQuad) { EXPECT_EQ(engine::kDefaultEase, engine::Ease::OutQuad); }

TEST(Ease, InCurvesLagAndOutCurvesLeadTheLinearProgress) {
    using engine::Ease;
    // For example, at 0.3 InQuad gives 0.09 and OutQuad gives 0.51. InOut curves are left out
    // because they lag in the first half and lead in the second.
    for (Ease in : {Ease::InSine, Ease::InQuad, Ease::InCubic, Ease::InQuart})
        EXPECT_LT(engine::Evaluate(in, 0.3f), 0.3f) << static_cast<int>(in);
    for (Ease out : {Ease::OutSine, Ease::OutQuad, Ease::OutCubic, Ease::OutQuart})
        EXPECT_GT(engine::Evaluate(out, 0.3f), 0.3f) << static_cast<int>(out);
}

}  // namespace ease_test
