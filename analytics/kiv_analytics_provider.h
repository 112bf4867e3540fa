// KivAnalyticsProvider: the game's own analytics events. Each operation advances the persistent
// game counters it concerns, builds the event's maps from the analytics constants and tracks
// the event through the event manager. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "analytics/analytics_value.h"

namespace analytics {

class KivAnalyticsProvider {
public:
    // Counts the launch; tracks app_install on the first launch of the installation, then
    // app_open.
    static void TrackApplicationLaunch();
    // Tracks game_start with "playtime" as the number 0.
    static void TrackStartPlaytime();
    // Tracks game_finish with "playtime" as the seconds analytics has run, in decimal text.
    static void TrackApplicationQuit();
    // Counts the game and tracks level_start; a missing level is sent as "no_game_level".
    static void TrackStartGame(const std::optional<std::string>& level);
    // Stores the level (a missing or empty one removes it), counts a win when `levelComplete`,
    // and tracks level_completed or level_failed. `score` is accepted and not recorded;
    // `eventProperties`, when present, become the event's custom variables.
    static void TrackFinishGame(bool levelComplete, float score,
                                const std::optional<std::string>& level,
                                const std::optional<AnalyticsMap>& eventProperties);

private:
    friend class AnalyticsContext;
    KivAnalyticsProvider() = default;

    // The stateless instance behind the static operations, in the analytics context of the live
    // runtime.
    static KivAnalyticsProvider& Instance();

    void OnApplicationFirstLaunch();
    void OnApplicationLaunchEvent();
    void OnLevelStarted(const std::string& _level,
                        const std::optional<AnalyticsMap>& _eventProperties);
    void OnLevelFinished(bool _levelComplete, const std::string& _level,
                         const std::optional<AnalyticsMap>& _eventProperties);
    void TrackCustomEvent(const std::string& _eventName, const AnalyticsMap& _customVariables,
                          const std::string& _eventType);

    // "level" then "game_count", the map of every level event.
    static AnalyticsMap LevelData(const std::string& level);
};

}  // namespace analytics
