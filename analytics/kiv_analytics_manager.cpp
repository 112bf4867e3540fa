// Tracking analytics events: stamping, session values, the queue of events tracked before Init,
// and the hand-off of records to the event store.
#include "analytics/kiv_analytics_manager.h"

#include <utility>

#include "analytics/analytics_context.h"
#include "analytics/analytics_event.h"
#include "analytics/analytics_helper.h"
#include "analytics/event_timestamp.h"
#include "analytics/kiv_tools.h"
#include "analytics/kiv_tracker.h"
#include "platform/log/log.h"

namespace analytics {

// Turns tracking calls into records and hands them to the sink or the tracker. The public
// TrackEvent overloads end in the one taking a text name, which writes the maps as JSON and calls
// InternalTrackEvent. That method stamps the event, then queues it while Init has not run, or else
// builds the record with the current session values. Init sets the flag, starts the tracker if
// there is no sink, and replays the queue through the same method. Flag and queue are shared
// through the context's State.
void KivAnalyticsManager::Init() {
    AnalyticsContext& context = AnalyticsContext::Current();
    State& state = context.Manager();
    if (state._isInitialized) return;
    // Set before the replay, because InternalTrackEvent tests this flag and would otherwise put
    // every queued event back in the queue.
    state._isInitialized = true;
    // With a sink set, records go to it and not to the tracker, so the tracker is left unstarted.
    if (!context.Settings().sink) context.Tracker().Init();
    SendQueuedEvents(context);
}

void KivAnalyticsManager::TrackEvent(AnalyticsEventName eventName,
                                     const std::optional<AnalyticsMap>& data,
                                     const std::optional<std::string>& eventType,
                                     const std::optional<AnalyticsMap>& customVariable) {
    TrackEvent(std::string(ToString(eventName)), data, eventType, customVariable);
}

// The maps become text here, in the caller's call, so later changes to them cannot alter an event
// that waits in the queue. An absent map stays absent and is not turned into an empty object.
void KivAnalyticsManager::TrackEvent(const std::string& eventName,
                                     const std::optional<AnalyticsMap>& data,
                                     const std::optional<std::string>& eventType,
                                     const std::optional<AnalyticsMap>& customVariable) {
    std::optional<std::string> dataJson;
    if (data) dataJson = KivTools::ConvertDictionaryToJson(*data, std::nullopt, std::nullopt);
    std::optional<std::string> customJson;
    if (customVariable)
        customJson = KivTools::ConvertDictionaryToJson(*customVariable, std::nullopt, std::nullopt);
    InternalTrackEvent(AnalyticsContext::Current(), eventName, std::move(dataJson), eventType,
                       std::move(customJson), std::nullopt);
}

void KivAnalyticsManager::TrackEvent(const std::string& eventName,
                                     const CustomVariables& customVariable,
                                     const std::optional<std::string>& eventType) {
    TrackEvent(eventName, std::nullopt, eventType, customVariable.values);
}

bool KivAnalyticsManager::IsInitialized() {
    return AnalyticsContext::Current().Manager()._isInitialized;
}

// Refers to the live list, so another event tracked before Init may reallocate it and invalidate
// references to its elements.
const std::vector<SessionEvents>& KivAnalyticsManager::QueueEvents() {
    return AnalyticsContext::Current().Manager()._queueEvents;
}

void KivAnalyticsManager::SendQueuedEvents(AnalyticsContext& context) {
    // Taken out first: nothing tracked meanwhile can join a list being walked.
    std::vector<SessionEvents> queued = std::move(context.Manager()._queueEvents);
    // A moved-from vector is valid but its content is unspecified; clearing makes it certainly
    // empty.
    context.Manager()._queueEvents.clear();
    // The stored emit date goes along, so an event tracked ten seconds before Init keeps that
    // earlier time and not the time of the replay.
    for (SessionEvents& e : queued)
        InternalTrackEvent(context, e.EventName, std::move(e.EventDataJson), e.EventType,
                           std::move(e.EventCustomVariablesJson), e.EventEmitDate);
}

// Serves new and replayed events alike: an absent or empty _createAt means "stamp now", any other
// text is kept as the creation time. The JSON texts are taken by value so they can be moved on
// into the queue or the record.
void KivAnalyticsManager::InternalTrackEvent(AnalyticsContext& context,
                                             const std::string& _eventName,
                                             std::optional<std::string> _dataJson,
                                             const std::optional<std::string>& _eventType,
                                             std::optional<std::string> _customVariableJson,
                                             const std::optional<std::string>& _createAt) {
    // A record made now carries the moment; its text is written with the line, off the main
    // thread. A queued event keeps the text it was stamped with.
    EventTimestamp createAt = _createAt && !_createAt->empty()
                                  ? EventTimestamp(*_createAt)
                                  : EventTimestamp(context.Clock().UtcNow());
    State& state = context.Manager();
    if (!state._isInitialized) {
        if (_debug)
            engine::Log::Warning("Add event " + _eventName + " to the queue (" +
                                 _dataJson.value_or("") + ")");
        // The moment is stored as text, which the replay hands back as _createAt. Session values
        // are not stored: a queued event gets those in force when Init replays it.
        state._queueEvents.push_back(SessionEvents{_eventName, std::move(_dataJson), _eventType,
                                                   std::move(_customVariableJson),
                                                   createAt.Text()});
        return;
    }
    AnalyticsHelper& session = context.Session();
    // Comes before the session values are read below, so the record carries them as they stand
    // after this event has been noted.
    session.OnNewEvent();
    if (_debug)
        engine::Log::Warning("Create event " + _eventName + " (" + _dataJson.value_or("") + ")");
    AnalyticsEvent record = AnalyticsEvent::Create(
        _eventName, std::move(_dataJson), std::move(_customVariableJson), std::move(createAt),
        session.SessionId(), session.SessionLength(), session.SessionCount());
    if (const EventSink& sink = context.Settings().sink) {
        // The sink is called directly, within the tracking call, and the return keeps the record
        // from also reaching the tracker.
        sink(record);
        return;
    }
    // The store reports a failed append itself; nobody waits for the outcome here, so the
    // game frame pays only for the hand-off.
    context.Tracker().QueueEvent(std::move(record));
}

}  // namespace analytics
