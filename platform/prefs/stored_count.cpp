// Reading stored counts with their range check.
#include "platform/prefs/stored_count.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/log/log.h"

namespace engine {

// Reads counts so that a bad stored value is reported and repaired once, and steps them without
// passing the bound.
static_assert(2LL * kMaxStoredCount <= 2147483647LL, "the sum of two counts fits in an int");

namespace {

bool InRange(int value) { return value >= -kMaxStoredCount && value <= kMaxStoredCount; }

}  // namespace

int ReadStoredCount(PreferenceStore& store, std::string_view key, int defaultValue) {
    const int value = store.GetInt(key, defaultValue);
    // An absent key hands back the caller's default as it is, even out of range, with no error and
    // no write.
    if (InRange(value) || !store.HasKey(key)) return value;
    Log::Error(fmt::format(
        "Preference store: '{}' holds {}, outside the counts -{} to {}: a corrupt value, "
        "replaced by {}",
        key, value, kMaxStoredCount, kMaxStoredCount, defaultValue));
    store.SetInt(key, defaultValue);
    return defaultValue;
}

// Capping before adding keeps even the largest int from overflowing: 1,000,000,000 becomes
// 999,999,999, then 1,000,000,000 again.
int NextCount(int count) { return std::min(count, kMaxStoredCount - 1) + 1; }

}  // namespace engine
