// The entry point for tracking analytics events. A producer's call becomes an AnalyticsEvent
// stamped with the UTC creation time and the current session values and is handed to the event
// store. Events tracked before Init wait in memory, in order, with their own creation time.
// Everything here runs on the main thread; the state is a documented process-wide instance.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_event_name.h"
#include "analytics/analytics_value.h"

namespace analytics {

class AnalyticsEvent;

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
    // engine log. Off at start; the game never turns it on. Atomic because the event-file
    // appends read it on worker threads; it reads and assigns like a plain bool.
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

    // Where created records go: by default the tracker's append queue, which nobody waits on;
    // a failed append is written to the engine log as an error.
    using EventSink = std::function<void(const AnalyticsEvent&)>;

    // Tests: records go to `sink` instead, and Init leaves the tracker alone. An empty sink
    // returns to the tracker.
    static void SetSinkForTests(EventSink sink);
    // Tests: back to the state at start (not initialised, empty queue, tracker sink, switch
    // off). Does not reset the tracker or the session helper; they have their own resets.
    static void ResetForTests();

private:
    static void SendQueuedEvents();
    static void InternalTrackEvent(const std::string& _eventName,
                                   std::optional<std::string> _dataJson,
                                   const std::optional<std::string>& _eventType,
                                   std::optional<std::string> _customVariableJson,
                                   const std::optional<std::string>& _createAt);
    static void HandOff(AnalyticsEvent record);

    inline static bool _isInitialized = false;
    inline static std::vector<SessionEvents> _queueEvents;
    inline static EventSink testSink_;
};

}  // namespace analytics
