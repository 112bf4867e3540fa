// The entry point for tracking analytics events. A producer's call becomes an AnalyticsEvent
// stamped with the UTC creation time and the current session values and is handed to the event
// store. Events tracked before Init wait in memory, in order, with their own creation time.
// Everything here runs on the main thread; the state lives in the analytics context of the live
// runtime (AnalyticsContext::Manager), the operations are static.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_event_name.h"
#include "analytics/analytics_value.h"

namespace analytics {

class AnalyticsContext;

// An event tracked before Init, kept until Init creates it.
struct SessionEvents {
    std::string EventName;
    std::optional<std::string> EventDataJson;
    std::optional<std::string> EventType;
    std::optional<std::string> EventCustomVariablesJson;
    std::string EventEmitDate;
};

// Custom variables passed without a "data" map: TrackEvent(name, CustomVariables{map}, type).
struct CustomVariables {
    AnalyticsMap values;
};

class KivAnalyticsManager {
public:
    // The analytics diagnostic switch: while on, analytics writes its diagnostics to the
    // engine log. Off at start; the game never turns it on. The one piece of analytics state
    // that is process-wide, documented as such; atomic because the event-file appends read it
    // on worker threads; it reads and assigns like a plain bool.
    inline static std::atomic<bool> _debug{false};

    // Initialises analytics once (the event store and its sending loop), then creates the
    // events queued before. Later calls do nothing.
    static void Init();

    // Tracks one of the game's own events.
    static void TrackEvent(AnalyticsEventName eventName,
                           const std::optional<AnalyticsMap>& data = std::nullopt,
                           const std::optional<std::string>& eventType = std::nullopt,
                           const std::optional<AnalyticsMap>& customVariable = std::nullopt);
    // Tracks an event of any name.
    static void TrackEvent(const std::string& eventName,
                           const std::optional<AnalyticsMap>& data = std::nullopt,
                           const std::optional<std::string>& eventType = std::nullopt,
                           const std::optional<AnalyticsMap>& customVariable = std::nullopt);
    // Tracks an event with custom variables and no "data".
    static void TrackEvent(const std::string& eventName, const CustomVariables& customVariable,
                           const std::optional<std::string>& eventType = std::nullopt);

    static bool IsInitialized();
    // The events tracked before Init, in tracking order (empty once Init has run).
    static const std::vector<SessionEvents>& QueueEvents();

    // The manager's state in an analytics context. Created records go to the context's sink
    // when it has one (AnalyticsSettings::sink), else to the event store's append queue, which
    // nobody waits on; a failed append is written to the engine log as an error.
    struct State {
        bool _isInitialized = false;
        std::vector<SessionEvents> _queueEvents;
    };

private:
    static void SendQueuedEvents(AnalyticsContext& context);
    // The event type travels with a queued event; the record does not use it.
    static void InternalTrackEvent(AnalyticsContext& context, const std::string& _eventName,
                                   std::optional<std::string> _dataJson,
                                   const std::optional<std::string>& _eventType,
                                   std::optional<std::string> _customVariableJson,
                                   const std::optional<std::string>& _createAt);
};

}  // namespace analytics
