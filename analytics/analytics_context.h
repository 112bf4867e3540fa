// AnalyticsContext: all the state of analytics for one run, in one place: the settings it was
// built from, the clock, the collector settings, the event manager's queue, the session, the
// event store and the producers' instance. It belongs to the engine runtime (a service of
// Runtime::Services()), so nothing of it outlives the run that made it; the static operations
// and Instance accessors of the analytics classes reach the context of the live runtime.
//
// A runtime gets a context built from DefaultAnalyticsSettings() on first use; a front end or a
// test installs its own, whole, with Install. Main thread.
#pragma once

#include <memory>

#include "analytics/analytics_event.h"
#include "analytics/analytics_settings.h"
#include "analytics/collector_settings.h"
#include "analytics/kiv_analytics_manager.h"

namespace engine {
class Runtime;
}

namespace analytics {

class AnalyticsHelper;
class KivAnalyticsProvider;
class KivTracker;

class AnalyticsContext {
public:
    // Null clock: the real clocks. An invalid collector host is refused with an error line
    // (the build's host stays).
    AnalyticsContext(engine::Runtime& runtime, AnalyticsSettings settings);
    // Gives the event store's pending appends up to the append grace, stops the session timer.
    ~AnalyticsContext();
    AnalyticsContext(const AnalyticsContext&) = delete;
    AnalyticsContext& operator=(const AnalyticsContext&) = delete;

    // The context of `runtime`, built from DefaultAnalyticsSettings() on first use.
    static AnalyticsContext& Of(engine::Runtime& runtime);
    // The context of the live runtime.
    static AnalyticsContext& Current();
    // The context of `runtime`, or nullptr when none was made; never makes one.
    static AnalyticsContext* Find(engine::Runtime& runtime);
    // Gives `runtime` a context built from `settings`, in place of the one it had (which goes,
    // with everything it made: session, event store, queued events).
    static AnalyticsContext& Install(engine::Runtime& runtime, AnalyticsSettings settings);

    const AnalyticsSettings& Settings() const { return settings_; }
    const AnalyticsClock& Clock() const { return *settings_.clock; }
    CollectorSettings& Collector() { return collector_; }
    KivAnalyticsManager::State& Manager() { return manager_; }

    // Made on first use.
    AnalyticsHelper& Session();
    KivTracker& Tracker();
    KivAnalyticsProvider& Provider();
    // The event store if it has been made.
    KivTracker* FindTracker() const { return tracker_.get(); }

    // The members consecutive records share (AnalyticsEvent).
    std::shared_ptr<const AnalyticsEvent::SharedMembers>& RecordMembers() { return members_; }

    // The quit drain of the event store, when the runtime shuts down.
    void OnQuit();

private:
    engine::Runtime& runtime_;
    AnalyticsSettings settings_;
    CollectorSettings collector_;
    KivAnalyticsManager::State manager_;
    std::shared_ptr<const AnalyticsEvent::SharedMembers> members_;
    std::unique_ptr<KivAnalyticsProvider> provider_;
    std::unique_ptr<AnalyticsHelper> session_;
    // Last, so it goes first: its appends may still be running.
    std::shared_ptr<KivTracker> tracker_;
};

}  // namespace analytics
