// Tracking analytics events: stamping, session values, the queue of events tracked before Init,
// and the hand-off of records to the event store.
#include "analytics/kiv_analytics_manager.h"

#include <chrono>
#include <exception>
#include <memory>
#include <utility>

#include "analytics/analytics_clock.h"
#include "analytics/analytics_event.h"
#include "analytics/analytics_helper.h"
#include "analytics/event_timestamp.h"
#include "analytics/kiv_tools.h"
#include "analytics/kiv_tracker.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/threads/main_thread_system.h"

namespace analytics {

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
    InternalTrackEvent(eventName, std::move(dataJson), eventType, std::move(customJson),
                       std::nullopt);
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
    for (SessionEvents& e : queued)
        InternalTrackEvent(e.EventName, std::move(e.EventDataJson), e.EventType,
                           std::move(e.EventCustomVariablesJson), e.EventEmitDate);
}

void KivAnalyticsManager::InternalTrackEvent(const std::string& _eventName,
                                             std::optional<std::string> _dataJson,
                                             const std::optional<std::string>& _eventType,
                                             std::optional<std::string> _customVariableJson,
                                             const std::optional<std::string>& _createAt) {
    // A record made now carries the moment; its text is written with the line, off the main
    // thread. A queued event keeps the text it was stamped with.
    EventTimestamp createAt = _createAt && !_createAt->empty()
                                  ? EventTimestamp(*_createAt)
                                  : EventTimestamp(AnalyticsClock::UtcNow());
    if (!_isInitialized) {
        if (_debug)
            engine::Log::Warning("Add event " + _eventName + " to the queue (" +
                                 _dataJson.value_or("") + ")");
        _queueEvents.push_back(SessionEvents{_eventName, std::move(_dataJson), _eventType,
                                             std::move(_customVariableJson), createAt.Text()});
        return;
    }
    AnalyticsHelper& session = AnalyticsHelper::Instance();
    session.OnNewEvent();
    if (_debug)
        engine::Log::Warning("Create event " + _eventName + " (" + _dataJson.value_or("") + ")");
    AnalyticsEvent::Create(_eventName, std::move(_dataJson), std::move(_customVariableJson),
                           _eventType, std::move(createAt), session.SessionId(),
                           session.SessionLength(), session.SessionCount(),
                           [](AnalyticsEvent record) { HandOff(std::move(record)); });
}

void KivAnalyticsManager::HandOff(AnalyticsEvent record) {
    if (testSink_) {
        testSink_(record);
        return;
    }
    // The store reports a failed append itself; nobody waits for the outcome here, so the
    // game frame pays only for the hand-off.
    KivTracker::Instance().QueueEvent(std::move(record));
}

}  // namespace analytics
