// Counts kept in the preference store: level numbers, games played, launches, sessions. A
// count is a whole number from -kMaxStoredCount to kMaxStoredCount. The bound leaves room for
// the sums and steps made on counts (a level plus one, a level plus its chapter) inside a
// 32-bit integer, so no arithmetic on a count can overflow; a count at the bound stays there.
//
// A stored value outside the range cannot have been written by the game: it is a corrupt value.
// Reading it logs one error naming the key and the value, and gives the default; the default
// also replaces the bad value in the store, so that the error is said once and every later
// reader agrees.
#pragma once

#include <string_view>

#include "platform/prefs/preference_store.h"

namespace engine {

inline constexpr int kMaxStoredCount = 1'000'000'000;

// The count under `key`: `defaultValue` when absent, of another type, or out of range (the
// last with the error above).
int ReadStoredCount(PreferenceStore& store, std::string_view key, int defaultValue = 0);

// `count` + 1, staying at kMaxStoredCount.
int NextCount(int count);

}  // namespace engine
