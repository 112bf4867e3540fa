// The persistent analytics game counters and their preference keys.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "analytics/analytics_storage_helper.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/stored_count.h"
#include "platform/runtime/runtime.h"

namespace analytics {
namespace {

using S = AnalyticsStorageHelper;

// Every test builds a new runtime whose preferences live in memory, so it starts with no stored
// keys and leaves none behind for the next test.
class SessionStorageTest : public ::testing::Test {
protected:
    SessionStorageTest() : runtime_(Options()) {}
    // Static because the constructor calls it to build runtime_, before the fixture's members
    // exist.
    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions options;
        options.inMemoryPreferences = true;
        return options;
    }
    engine::PreferenceStore& Prefs() { return runtime_.Prefs(); }
    engine::Runtime runtime_;
};

TEST_F(SessionStorageTest, CountersStartAtZeroAndLiveUnderTheirKeys) {
    EXPECT_EQ(S::GetGameCount(), 0);
    EXPECT_EQ(S::GetSuccessfulGameCount(), 0);
    EXPECT_EQ(S::GetAppLaunchCount(), 0);
    EXPECT_FALSE(S::HasWinRate());
    S::IncrementGameCount();
    S::IncrementGameCount();
    S::IncrementSuccessfulGameCount();
    S::IncrementAppLaunchCount();
    // The keys are written out here instead of using the constants, so a changed key fails the
    // test. A changed key would leave the counts saved by existing installations unread.
    EXPECT_EQ(Prefs().GetInt("KivAnalytics_GameCount"), 2);
    EXPECT_EQ(Prefs().GetInt("KivAnalytics_SuccessfulGameCount"), 1);
    EXPECT_EQ(Prefs().GetInt("KivAnalytics_AppLaunchCount"), 1);
    EXPECT_EQ(S::GetGameCount(), 2);
    EXPECT_TRUE(S::HasWinRate());
}

// True only while the count is exactly 1: at 0 no launch has been counted yet, and at 2 the first
// is over.
TEST_F(SessionStorageTest, FirstLaunchIsExactlyTheFirst) {
    EXPECT_FALSE(S::IsFirstAppLaunch());
    S::IncrementAppLaunchCount();
    EXPECT_TRUE(S::IsFirstAppLaunch());
    S::IncrementAppLaunchCount();
    EXPECT_FALSE(S::IsFirstAppLaunch());
}

TEST_F(SessionStorageTest, WinRateIsCappedAndZeroWithoutGames) {
    struct Case {
        // nullopt leaves the key unset, which differs from a stored 0: HasWinRate needs both keys
        // present, whatever their values.
        std::optional<int> games, wins;
        double rate;
        bool has;
    };
    // The rate is wins divided by games: 2 of 4 gives 0.5, while 5 of 2 would be 2.5 and is capped
    // at 1. Zero games gives 0 instead of a division by zero.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 0.0, false},
        {std::nullopt, 3, 0.0, false},
        {0, 3, 0.0, true},
        {4, 2, 0.5, true},
        {3, 1, 1.0 / 3.0, true},
        {2, 5, 1.0, true},
        {4, std::nullopt, 0.0, false},
    };
    for (const auto& c : cases) {
        // Clears the previous row's keys. Without it the last row would still see the 5 wins of
        // the row before and report a rate.
        Prefs().DeleteAll();
        if (c.games) Prefs().SetInt(S::GAME_COUNT_KEY, *c.games);
        if (c.wins) Prefs().SetInt(S::SUCCESSFUL_GAME_KEY, *c.wins);
        EXPECT_DOUBLE_EQ(S::GetWinRate(), c.rate);
        EXPECT_EQ(S::HasWinRate(), c.has);
    }
}

TEST_F(SessionStorageTest, AnEmptyOrNullLevelRemovesTheStoredLevel) {
    EXPECT_FALSE(S::HasLevel());
    EXPECT_EQ(S::GetLevel(), "");
    S::UpdateLevel("03");
    EXPECT_EQ(Prefs().GetString("KivAnalytics_Level"), "03");
    EXPECT_EQ(S::GetLevel(), "03");
    // An empty string is not stored as a level; it removes the key just as nullopt does.
    // GetLevel() returns "" for a missing key, so only HasLevel() shows the removal.
    S::UpdateLevel(std::string());
    EXPECT_FALSE(S::HasLevel());
    S::UpdateLevel("04");
    S::UpdateLevel(std::nullopt);
    EXPECT_FALSE(S::HasLevel());
    S::UpdateLevel(std::nullopt);  // nothing to remove
    EXPECT_FALSE(S::HasLevel());
}

TEST_F(SessionStorageTest, HighestScoreOnlyRises) {
    // The comparison is strict and a missing score counts as 0, so a first score of 0 or below is
    // refused and no key is written.
    EXPECT_FALSE(S::UpdateGameHighestScore(0.0f)) << "0 does not beat the default 0";
    EXPECT_FALSE(S::HasGameHighestScore());
    EXPECT_FALSE(S::UpdateGameHighestScore(-1.0f));
    EXPECT_TRUE(S::UpdateGameHighestScore(7.0f));
    EXPECT_FLOAT_EQ(Prefs().GetFloat("KivAnalytics_HighScore"), 7.0f);
    EXPECT_FALSE(S::UpdateGameHighestScore(5.0f));
    // Equalling the record is not beating it: 7 after 7 returns false, 7.5 returns true.
    EXPECT_FALSE(S::UpdateGameHighestScore(7.0f));
    EXPECT_FLOAT_EQ(S::GetGameHighestScore(), 7.0f);
    EXPECT_TRUE(S::UpdateGameHighestScore(7.5f));
    EXPECT_FLOAT_EQ(S::GetGameHighestScore(), 7.5f);
    EXPECT_TRUE(S::HasGameHighestScore());
}

TEST_F(SessionStorageTest, CountsStopAtTheBoundInsteadOfWrapping) {
    // The bound itself is still a valid count, so the increment leaves it in place; only values
    // outside the range are treated as corrupt, as the next test shows.
    Prefs().SetInt(S::GAME_COUNT_KEY, engine::kMaxStoredCount);
    S::IncrementGameCount();
    EXPECT_EQ(S::GetGameCount(), engine::kMaxStoredCount);
}

// A count beyond the range no run can reach is corrupt: one error, and counting starts again
// from 0 (a launch count of INT_MAX would otherwise stay there, and one of INT_MIN would
// count up through the negatives).
TEST_F(SessionStorageTest, AnOutOfRangeCountIsCorruptAndStartsAgainWithOneError) {
    struct Counter {
        const char* key;
        void (*increment)();
        int (*get)();
    };
    const Counter counters[] = {
        {S::GAME_COUNT_KEY, S::IncrementGameCount, S::GetGameCount},
        {S::SUCCESSFUL_GAME_KEY, S::IncrementSuccessfulGameCount, S::GetSuccessfulGameCount},
        {S::LAUNCH_COUNT_KEY, S::IncrementAppLaunchCount, S::GetAppLaunchCount},
    };
    for (const Counter& c : counters) {
        for (int bad : {INT_MAX, INT_MIN}) {
            SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(bad));
            Prefs().SetInt(c.key, bad);
            // Created anew for each value and after the bad value is stored, so it holds only the
            // messages of this increment and read.
            engine::LogCapture log;
            c.increment();
            // The bad value is taken as 0 and then incremented, giving 1 for INT_MAX and INT_MIN
            // alike. The increment stores a valid count, so this read adds no second error.
            EXPECT_EQ(c.get(), 1);
            const auto errors = log.Messages(engine::LogLevel::Error);
            // Stops the test here when the list is empty, since the next line reads its first
            // entry.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.key), std::string::npos) << errors[0];
        }
    }
    Prefs().SetInt(S::LAUNCH_COUNT_KEY, INT_MIN);
    S::IncrementAppLaunchCount();
    EXPECT_TRUE(S::IsFirstAppLaunch()) << "a corrupt count is no count";
}

}  // namespace
}  // namespace analytics
