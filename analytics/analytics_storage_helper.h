// The persistent game counters that the analytics producers read and advance: games started,
// games won, the last level reported, application launches and the best score. They live in
// the preference store of the current runtime; main thread only.
#pragma once

#include <optional>
#include <string>

namespace analytics {

class AnalyticsStorageHelper {
public:
    static constexpr const char* GAME_COUNT_KEY = "KivAnalytics_GameCount";
    static constexpr const char* SUCCESSFUL_GAME_KEY = "KivAnalytics_SuccessfulGameCount";
    static constexpr const char* LEVEL_KEY = "KivAnalytics_Level";
    static constexpr const char* LAUNCH_COUNT_KEY = "KivAnalytics_AppLaunchCount";
    static constexpr const char* HIGHEST_SCORE_KEY = "KivAnalytics_HighScore";

    static void IncrementAppLaunchCount();
    // True exactly when the stored launch count is 1.
    static bool IsFirstAppLaunch();
    static int GetAppLaunchCount();

    static void IncrementGameCount();
    static int GetGameCount();
    static void IncrementSuccessfulGameCount();
    static int GetSuccessfulGameCount();
    // Wins divided by games, 0 without games, at most 1.
    static double GetWinRate();
    // Both the games and the wins have been stored.
    static bool HasWinRate();

    // A null or empty level removes the stored level; any other text is stored.
    static void UpdateLevel(const std::optional<std::string>& level);
    // The stored level, empty when none.
    static std::string GetLevel();
    static bool HasLevel();

    // The stored best score, 0 when none.
    static float GetGameHighestScore();
    static bool HasGameHighestScore();
    // Stores `score` and returns true when it beats the stored best score (0 when none).
    static bool UpdateGameHighestScore(float score);
};

}  // namespace analytics
