// Stored counts: the range a count may hold, the corrupt values beyond it (one error, the
// default in their place) and the step that stops at the bound.
#include "platform/prefs/stored_count.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/log/log.h"
#include "platform/prefs/memory_preference_store.h"

namespace {

using engine::kMaxStoredCount;

// Checks how counts are read from a memory store and how they advance, capturing the log so that
// silence can be tested as well as the error. Reading passes on values from -kMaxStoredCount to
// kMaxStoredCount, and the step by one halts at that same upper bound.
TEST(StoredCount, ValuesInRangeAreReadAsTheyStandAndAbsentKeysGiveTheDefault) {
    engine::MemoryPreferenceStore store;
    engine::LogCapture log;
    EXPECT_EQ(engine::ReadStoredCount(store, "count", 4), 4);
    for (int value : {0, 1, -1, kMaxStoredCount, -kMaxStoredCount}) {
        store.SetInt("count", value);
        EXPECT_EQ(engine::ReadStoredCount(store, "count", 4), value);
    }
    store.SetString("text", "12");
    EXPECT_EQ(engine::ReadStoredCount(store, "text", 4), 4) << "another type reads as default";
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
}

TEST(StoredCount, ACorruptValueIsReportedOnceAndReplacedByTheDefault) {
    // The last two lie one past each bound, so together with the bounds accepted above they pin
    // both edges exactly.
    for (int bad : {INT_MAX, INT_MIN, kMaxStoredCount + 1, -kMaxStoredCount - 1}) {
        SCOPED_TRACE(bad);
        engine::MemoryPreferenceStore store;
        store.SetInt("KivGame_Level", bad);
        engine::LogCapture log;
        EXPECT_EQ(engine::ReadStoredCount(store, "KivGame_Level"), 0);
        // The first read has already stored the default, so this one finds a valid 0 and logs
        // nothing.
        EXPECT_EQ(engine::ReadStoredCount(store, "KivGame_Level"), 0);
        // The default of -1 tells a stored 0 from a key that was merely deleted.
        EXPECT_EQ(store.GetInt("KivGame_Level", -1), 0);
        const auto errors = log.Messages(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("'KivGame_Level' holds " + std::to_string(bad)), std::string::npos)
            << errors[0];
    }
}

TEST(StoredCount, TheStepStopsAtTheBound) {
    EXPECT_EQ(engine::NextCount(0), 1);
    EXPECT_EQ(engine::NextCount(-1), 0);
    EXPECT_EQ(engine::NextCount(kMaxStoredCount - 1), kMaxStoredCount);
    EXPECT_EQ(engine::NextCount(kMaxStoredCount), kMaxStoredCount);
}

}  // namespace
