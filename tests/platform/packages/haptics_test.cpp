// The haptics package layer: what it records and counts, and the pulse a window shows.
#include <gtest/gtest.h>

#include "platform/packages/haptics.h"
#include "platform/runtime/runtime.h"
#include "support/test_support.h"

namespace haptics_test {

using engine::HapticPulse;
using engine::HapticRequest;
using engine::Haptics;

// Drives a Haptics object with a clock that the tests set by hand: assigning now moves time for
// the next call, while PulseAt can ask about moments before or after it. Requests are stamped with
// the clock as they are made, and pulses follow from those stamps. The last test leaves this
// fixture and takes its clock from a running Runtime.
class HapticsPackage : public ::testing::Test {
protected:
    double now = 10.0;
    // The lambda reads now at each call, so assigning the member is enough to move the clock. now
    // is declared first and is therefore initialised before haptics can ask for it.
    Haptics haptics{[this] { return now; }};
};

TEST_F(HapticsPackage, RecordsEveryRequestWithItsTimeAndOptionsAndCountsThem) {
    EXPECT_EQ(haptics.RequestCount(), 0u);
    // With nothing recorded there is no last request, so this is an empty optional and must not be
    // dereferenced.
    EXPECT_EQ(haptics.LastRequest(), std::nullopt);

    haptics.Play(4, engine::HapticPlayOptions{.defaultToRegularVibrate = true, .controllerId = 2});
    now = 11.0;
    haptics.StartContinuous(0.5f, 0.25f, 2.0f, 6,
                            engine::ContinuousHapticOptions{.threaded = true});
    now = 12.0;
    haptics.StopContinuous(true);
    haptics.Play(42);  // unknown to the package, still a request

    EXPECT_EQ(haptics.RequestCount(), 4u);
    const auto& r = haptics.Requests();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].kind, HapticRequest::Kind::Play);
    EXPECT_EQ(r[0].type, 4);
    EXPECT_EQ(r[0].time, 10.0);
    EXPECT_TRUE(r[0].playOptions.defaultToRegularVibrate);
    EXPECT_EQ(r[0].playOptions.controllerId, 2);

    EXPECT_EQ(r[1].kind, HapticRequest::Kind::StartContinuous);
    EXPECT_EQ(r[1].type, 6);
    EXPECT_EQ(r[1].intensity, 0.5f);
    EXPECT_EQ(r[1].sharpness, 0.25f);
    EXPECT_EQ(r[1].duration, 2.0f);
    EXPECT_EQ(r[1].time, 11.0);
    EXPECT_TRUE(r[1].continuousOptions.threaded);
    // The call above did not set fullIntensity, so this checks its default.
    EXPECT_TRUE(r[1].continuousOptions.fullIntensity);

    EXPECT_EQ(r[2].kind, HapticRequest::Kind::StopContinuous);
    // The bool given to StopContinuous is recorded as allowRumble.
    EXPECT_TRUE(r[2].continuousOptions.allowRumble);
    EXPECT_EQ(r[3].type, 42);
    EXPECT_EQ(haptics.LastRequest()->type, 42);
}

TEST_F(HapticsPackage, KeepsTheLatestRequestsButCountsThemAll) {
    for (std::size_t i = 0; i < Haptics::kMaxKeptRequests + 5; ++i)
        haptics.Play(static_cast<int>(i % 7));
    EXPECT_EQ(haptics.RequestCount(), Haptics::kMaxKeptRequests + 5);
    EXPECT_EQ(haptics.Requests().size(), Haptics::kMaxKeptRequests);
    // Requests 0 to 4 were dropped, so the front is i = 5, and 5 % 7 gives type 5.
    EXPECT_EQ(haptics.Requests().front().type, 5);  // the sixth request
}

TEST_F(HapticsPackage, APlayedTypeShowsItsPulseForItsLength) {
    haptics.Play(static_cast<int>(engine::PredefinedHaptic::HeavyImpact));
    const HapticPulse pattern = *Haptics::PatternOf(6);
    // With a length of 0 the start and the end would be the same moment, and the checks below
    // could not hold.
    ASSERT_GT(pattern.seconds, 0.0f);

    std::optional<HapticPulse> pulse = haptics.PulseAt(10.0);
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse->start, 10.0);
    EXPECT_EQ(pulse->strength, pattern.strength);
    EXPECT_TRUE(haptics.PulseAt(10.0 + pattern.seconds * 0.5));
    // The end is exclusive: a pulse covers its start but not start + seconds.
    EXPECT_FALSE(haptics.PulseAt(10.0 + pattern.seconds));
    EXPECT_FALSE(haptics.PulseAt(9.0));
    EXPECT_TRUE(haptics.CurrentPulse());
}

TEST_F(HapticsPackage, UnknownTypesShowNothing) {
    // One type below the range, the count itself, which is the first value past the range, and one
    // far above it.
    for (int type : {-1, engine::kPredefinedHapticTypeCount, 1000}) {
        EXPECT_EQ(Haptics::PatternOf(type), std::nullopt) << type;
        haptics.Play(type);
        EXPECT_FALSE(haptics.PulseAt(now)) << type;
    }
    EXPECT_TRUE(Haptics::PatternOf(7));  // the further impact type behind the kit's None
}

TEST_F(HapticsPackage, AContinuousHapticShowsUntilItsEndOrItsStop) {
    haptics.StartContinuous(0.5f, 1.0f, 2.0f, 4);
    // It runs from 10.0 for 2 seconds, so 11.5 is inside and 12.0 is already outside.
    EXPECT_EQ(haptics.PulseAt(11.5)->strength, 0.5f);
    EXPECT_FALSE(haptics.PulseAt(12.0));

    now = 20.0;
    haptics.StartContinuous(3.0f, 1.0f, 5.0f, 4);
    EXPECT_EQ(haptics.PulseAt(20.0)->strength, 1.0f);  // intensities above 1 show as 1
    now = 21.0;
    haptics.StopContinuous();
    // The stop shortens the pulse from 20 to 25 down to 20 to 21. Moments before the stop still
    // show it, as the next line checks.
    EXPECT_FALSE(haptics.PulseAt(21.0));
    EXPECT_TRUE(haptics.PulseAt(20.5));
}

TEST_F(HapticsPackage, AStopDoesNotCutAPlayedHaptic) {
    haptics.StartContinuous(0.2f, 1.0f, 10.0f, 4);
    now = 11.0;
    haptics.Play(static_cast<int>(engine::PredefinedHaptic::Failure));
    haptics.StopContinuous();
    std::optional<HapticPulse> pulse = haptics.PulseAt(11.0);
    ASSERT_TRUE(pulse);
    // Failure is type 3. The strength is that of its pattern and not the 0.2 of the continuous
    // haptic, which the stop ended at this same moment.
    EXPECT_EQ(pulse->strength, Haptics::PatternOf(3)->strength);
}

TEST(HapticsOfTheRuntime, OnePerRunOnItsRealTime) {
    engine::RuntimeOptions options;
    options.inMemoryPreferences = true;
    {
        engine::Runtime runtime(options);
        engine::Haptics& haptics = testing_support::InstallPackages(runtime).haptics;
        EXPECT_EQ(haptics.RequestCount(), 0u);
        // At scale 0 scaled time stands still while real time advances by 0.5, so the recorded 0.5
        // can come only from real time.
        runtime.Time().SetTimeScale(0.0f);
        runtime.Step(0.5);
        haptics.Play(0);
        EXPECT_EQ(haptics.LastRequest()->time, 0.5);
    }
    // The first runtime is gone by now. A count of 0 shows that its one request did not carry
    // over.
    engine::Runtime next(options);
    EXPECT_EQ(testing_support::InstallPackages(next).haptics.RequestCount(), 0u);
}

}  // namespace haptics_test
