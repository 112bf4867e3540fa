// The persistent analytics game counters over the preference store.
#include "analytics/analytics_storage_helper.h"

#include "platform/prefs/preference_store.h"
#include "platform/prefs/stored_count.h"
#include "platform/runtime/engine.h"
#include "platform/runtime/runtime.h"

namespace analytics {

namespace {

using engine::Prefs;

// The counters are stored counts: a corrupt value reads as 0 (with one error), and a count at
// the bound stays there rather than wrapping round to a negative number.
int Read(const char* key) { return engine::ReadStoredCount(Prefs(), key); }

// The read and the write are separate steps, so calls must not overlap: two that both read 4 would
// both store 5.
void Increment(const char* key) { Prefs().SetInt(key, engine::NextCount(Read(key))); }

}  // namespace

void AnalyticsStorageHelper::IncrementAppLaunchCount() { Increment(LAUNCH_COUNT_KEY); }

// A count of 0 gives false too, so the launch has to be counted with IncrementAppLaunchCount
// before this is asked.
bool AnalyticsStorageHelper::IsFirstAppLaunch() { return GetAppLaunchCount() == 1; }

int AnalyticsStorageHelper::GetAppLaunchCount() { return Read(LAUNCH_COUNT_KEY); }

void AnalyticsStorageHelper::IncrementGameCount() { Increment(GAME_COUNT_KEY); }

int AnalyticsStorageHelper::GetGameCount() { return Read(GAME_COUNT_KEY); }

void AnalyticsStorageHelper::IncrementSuccessfulGameCount() { Increment(SUCCESSFUL_GAME_KEY); }

int AnalyticsStorageHelper::GetSuccessfulGameCount() { return Read(SUCCESSFUL_GAME_KEY); }

double AnalyticsStorageHelper::GetWinRate() {
    const int games = GetGameCount();
    if (games <= 0) return 0.0;
    // The cast keeps the fraction: 3 wins in 4 games give 0.75, where integer division would give
    // 0.
    const double rate = static_cast<double>(GetSuccessfulGameCount()) / games;
    // Games and wins are advanced by separate calls, so wins can run ahead: 5 wins over 4 games
    // would give 1.25.
    return rate > 1.0 ? 1.0 : rate;
}

// Tests the keys, not the counts: games alone are not enough until a win has been stored.
bool AnalyticsStorageHelper::HasWinRate() {
    return Prefs().HasKey(GAME_COUNT_KEY) && Prefs().HasKey(SUCCESSFUL_GAME_KEY);
}

void AnalyticsStorageHelper::UpdateLevel(const std::optional<std::string>& level) {
    if (!level || level->empty()) {
        // Deleting the key, rather than storing an empty text, keeps HasLevel false when there is
        // no level.
        if (Prefs().HasKey(LEVEL_KEY)) Prefs().DeleteKey(LEVEL_KEY);
        return;
    }
    Prefs().SetString(LEVEL_KEY, *level);
}

std::string AnalyticsStorageHelper::GetLevel() { return Prefs().GetString(LEVEL_KEY, ""); }

bool AnalyticsStorageHelper::HasLevel() { return Prefs().HasKey(LEVEL_KEY); }

float AnalyticsStorageHelper::GetGameHighestScore() {
    return Prefs().GetFloat(HIGHEST_SCORE_KEY, 0.0f);
}

bool AnalyticsStorageHelper::HasGameHighestScore() { return Prefs().HasKey(HIGHEST_SCORE_KEY); }

bool AnalyticsStorageHelper::UpdateGameHighestScore(float score) {
    // Written as a negated "less than" so that a NaN score is refused as well; a tie also leaves
    // the store untouched.
    if (!(GetGameHighestScore() < score)) return false;
    Prefs().SetFloat(HIGHEST_SCORE_KEY, score);
    return true;
}

}  // namespace analytics
