// Tracking analytics events: stamping, session values, the queue of events tracked before Init,
// and the hand-off of records to the event store.
#include "analytics/kiv_analytics_manager.h"

#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "analytics/analytics_clock.h"
#include "analytics/analytics_event.h"
#include "analytics/analytics_helper.h"
#include "analytics/kiv_tools.h"
#include "analytics/kiv_tracker.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/threads/main_thread_system.h"

namespace analytics {

namespace {

// "yyyy-MM-ddTHH:mm:ss.fffZ" in UTC on the Gregorian calendar, milliseconds cut, not rounded.
std::string FormatCreateAt(AnalyticsClock::Wall::time_point time) {
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(time);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss clock{ms - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                       clock.subseconds().count());
}

}  // namespace

void KivAnalyticsManager::Init() {
    if (_isInitialized) return;
    _isInitialized = true;
    if (!testSink_) KivTracker::Instance().Init();
    SendQueuedEvents();
}

void KivAnalyticsManager::TrackEvent(AnalyticsEventName eventName,
                                     const std::optional<AnalyticsMap>& data,
                                     const std::optional<std::string>& eventType,
                                     const std::optional<AnalyticsMap>& customVariable) {
    TrackEvent(std::string(ToString(eventName)), data, eventType, customVariable);
}

void KivAnalyticsManager::TrackEvent(const std::string& eventName,
                                     const std::optional<AnalyticsMap>& data,
                                     const std::optional<std::string>& eventType,
                                     const std::optional<AnalyticsMap>& customVariable) {
    std::optional<std::string> dataJson;
    if (data) dataJson = KivTools::ConvertDictionaryToJson(*data, std::nullopt, std::nullopt);
    std::optional<std::string> customJson;
    if (customVariable)
        customJson = KivTools::ConvertDictionaryToJson(*customVariable, std::nullopt, std::nullopt);
    InternalTrackEvent(eventName, dataJson, eventType, customJson, std::nullopt);
}

void KivAnalyticsManager::TrackEvent(const std::string& eventName,
                                     const CustomVariables& customVariable,
                                     const std::optional<std::string>& eventType) {
    TrackEvent(eventName, std::nullopt, eventType, customVariable.values);
}

bool KivAnalyticsManager::IsInitialized() { return _isInitialized; }

const std::vector<SessionEvents>& KivAnalyticsManager::QueueEvents() { return _queueEvents; }

void KivAnalyticsManager::SetSinkForTests(EventSink sink) { testSink_ = std::move(sink); }

void KivAnalyticsManager::ResetForTests() {
    _isInitialized = false;
    _queueEvents.clear();
    testSink_ = nullptr;
    _debug = false;
}

void KivAnalyticsManager::SendQueuedEvents() {
    // Taken out first: nothing tracked meanwhile can join a list being walked.
    std::vector<SessionEvents> queued = std::move(_queueEvents);
    _queueEvents.clear();
    for (const SessionEvents& e : queued)
        InternalTrackEvent(e.EventName, e.EventDataJson, e.EventType, e.EventCustomVariablesJson,
                           e.EventEmitDate);
}

void KivAnalyticsManager::InternalTrackEvent(const std::string& _eventName,
                                             const std::optional<std::string>& _dataJson,
                                             const std::optional<std::string>& _eventType,
                                             const std::optional<std::string>& _customVariableJson,
                                             const std::optional<std::string>& _createAt) {
    const std::string createAt =
        _createAt && !_createAt->empty() ? *_createAt : FormatCreateAt(AnalyticsClock::UtcNow());
    const std::string dataText = _dataJson.value_or("");
    if (!_isInitialized) {
        if (_debug)
            engine::Log::Warning("Add event " + _eventName + " to the queue (" + dataText + ")");
        _queueEvents.push_back(
            SessionEvents{_eventName, _dataJson, _eventType, _customVariableJson, createAt});
        return;
    }
    AnalyticsHelper& session = AnalyticsHelper::Instance();
    session.OnNewEvent();
    if (_debug) engine::Log::Warning("Create event " + _eventName + " (" + dataText + ")");
    AnalyticsEvent::Create(_eventName, _dataJson, _customVariableJson, _eventType, createAt,
                           session.SessionId(), session.SessionLength(), session.SessionCount(),
                           [](AnalyticsEvent record) { HandOff(std::move(record)); });
}

void KivAnalyticsManager::HandOff(AnalyticsEvent record) {
    if (testSink_) {
        testSink_(record);
        return;
    }
    // The store reports a failed append itself; nobody waits for the outcome here, so the
    // game frame pays only for the hand-off.
    (void)KivTracker::Instance().TrackEvent(std::move(record));
}

}  // namespace analytics
