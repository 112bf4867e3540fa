// The game's analytics events: which counters each one advances, in which order, and what its
// "data" and "custom_variable" maps hold.
#include "analytics/kiv_analytics_provider.h"

#include <cstdint>

#include "analytics/analytics_constantes.h"
#include "analytics/analytics_context.h"
#include "analytics/analytics_event_name.h"
#include "analytics/analytics_helper.h"
#include "analytics/analytics_storage_helper.h"
#include "analytics/kiv_analytics_manager.h"

namespace analytics {

// Maps moments of the game to analytics events. The launch, game start and game finish operations
// first update the stored counters through AnalyticsStorageHelper, then call instance methods that
// choose the event name and pass the maps to KivAnalyticsManager. Level events read the game count
// back while their data is built, so the counters have to move before the event is tracked. The
// two playtime operations touch no counter and go through TrackCustomEvent.
KivAnalyticsProvider& KivAnalyticsProvider::Instance() {
    return AnalyticsContext::Current().Provider();
}

// --- Static operations --------------------------------------------------------------------

void KivAnalyticsProvider::TrackApplicationLaunch() {
    AnalyticsStorageHelper::IncrementAppLaunchCount();
    // On a first launch app_install is tracked before app_open, so the two keep that order in the
    // queue or the store.
    if (AnalyticsStorageHelper::IsFirstAppLaunch()) Instance().OnApplicationFirstLaunch();
    Instance().OnApplicationLaunchEvent();
}

void KivAnalyticsProvider::TrackStartPlaytime() {
    AnalyticsMap customVariables;
    // The explicit type stores a whole number, which is written as a bare JSON 0, unlike the text
    // sent at quit.
    customVariables.Set(AnalyticsConstantes::DATA_PLAYTIME, std::int32_t{0});
    Instance().TrackCustomEvent(std::string(ToString(AnalyticsEventName::game_start)),
                                customVariables, AnalyticsConstantes::EVENT_TYPE_APP);
}

void KivAnalyticsProvider::TrackApplicationQuit() {
    // Text on purpose: the collector receives this playtime as a JSON string.
    AnalyticsMap customVariables;
    customVariables.Set(AnalyticsConstantes::DATA_PLAYTIME,
                        std::to_string(AnalyticsHelper::Instance().GamePlaytime()));
    Instance().TrackCustomEvent(std::string(ToString(AnalyticsEventName::game_finish)),
                                customVariables, AnalyticsConstantes::EVENT_TYPE_APP);
}

void KivAnalyticsProvider::TrackStartGame(const std::optional<std::string>& level) {
    // Must precede OnLevelStarted, whose LevelData reads the count: if 4 games were counted
    // before, this level_start carries game_count 5. Finishing does not advance the count, so the
    // matching end event carries 5 as well.
    AnalyticsStorageHelper::IncrementGameCount();
    // Only an absent level is replaced; an empty text is sent as it is.
    Instance().OnLevelStarted(level.value_or(AnalyticsConstantes::NO_GAME_LEVEL), std::nullopt);
}

void KivAnalyticsProvider::TrackFinishGame(bool levelComplete, float /*score*/,
                                           const std::optional<std::string>& level,
                                           const std::optional<AnalyticsMap>& eventProperties) {
    // Gets the level as passed, without the "no_game_level" substitute used for the event, so that
    // the placeholder is not stored as a level.
    AnalyticsStorageHelper::UpdateLevel(level);
    if (levelComplete) AnalyticsStorageHelper::IncrementSuccessfulGameCount();
    Instance().OnLevelFinished(levelComplete, level.value_or(AnalyticsConstantes::NO_GAME_LEVEL),
                               eventProperties);
}

// --- Instance operations ------------------------------------------------------------------

void KivAnalyticsProvider::OnApplicationFirstLaunch() {
    KivAnalyticsManager::TrackEvent(AnalyticsEventName::app_install);
}

void KivAnalyticsProvider::OnApplicationLaunchEvent() {
    KivAnalyticsManager::TrackEvent(AnalyticsEventName::app_open);
}

void KivAnalyticsProvider::OnLevelStarted(const std::string& _level,
                                          const std::optional<AnalyticsMap>& _eventProperties) {
    KivAnalyticsManager::TrackEvent(AnalyticsEventName::level_start, LevelData(_level),
                                    std::nullopt, _eventProperties);
}

// A win and a loss differ only in the event name; level, game count and custom variables are
// filled in the same way.
void KivAnalyticsProvider::OnLevelFinished(bool _levelComplete, const std::string& _level,
                                           const std::optional<AnalyticsMap>& _eventProperties) {
    const AnalyticsEventName name =
        _levelComplete ? AnalyticsEventName::level_completed : AnalyticsEventName::level_failed;
    KivAnalyticsManager::TrackEvent(name, LevelData(_level), std::nullopt, _eventProperties);
}

// Wrapping the map in CustomVariables selects the overload that sends no "data", so the entries
// end up in the custom variables alone.
void KivAnalyticsProvider::TrackCustomEvent(const std::string& _eventName,
                                            const AnalyticsMap& _customVariables,
                                            const std::string& _eventType) {
    KivAnalyticsManager::TrackEvent(_eventName, CustomVariables{_customVariables}, _eventType);
}

// Shared by the start and end events so that their data has the same shape. The count is read at
// the moment of the call, so callers must update it beforehand.
AnalyticsMap KivAnalyticsProvider::LevelData(const std::string& level) {
    AnalyticsMap data;
    data.Set(AnalyticsConstantes::DATA_LEVEL, level);
    data.Set(AnalyticsConstantes::DATA_GAME_COUNT,
             static_cast<std::int32_t>(AnalyticsStorageHelper::GetGameCount()));
    return data;
}

}  // namespace analytics
