// The settings an analytics context is built from. Start from DefaultAnalyticsSettings(),
// change what the run needs, and hand the record to AnalyticsContext::Install:
//
//     analytics::AnalyticsSettings settings = analytics::DefaultAnalyticsSettings();
//     settings.collectorHost = "127.0.0.1:8443";
//     analytics::AnalyticsContext::Install(runtime, std::move(settings));
//
// An empty function or path means the production default named beside it.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_clock.h"
#include "platform/threads/task.h"

namespace analytics {

class AnalyticsEvent;

// Hands one file's lines to the collector; `done` runs once per line, on the main thread, with
// the line's index and whether the collector took it.
using EventLineSender = std::function<void(const std::vector<std::string>& lines,
                                           std::function<void(std::size_t, bool)> done)>;
// Runs an append off the main thread; false when the work was refused (and dropped).
using AppendExecutor = std::function<bool(engine::Task)>;
// Receives every record the event manager creates.
using EventSink = std::function<void(const AnalyticsEvent&)>;

struct AnalyticsSettings {
    // The clocks of sessions, retry dates, timestamps and file names; null: the real clocks.
    std::shared_ptr<const AnalyticsClock> clock;

    // The event folder; empty: "KivAnalytics/" under the runtime's persistent data folder.
    std::filesystem::path folder;

    // Where the sending pass hands the lines of a file; empty: the collector client. With a
    // sender the passes send whether or not a collector host is set.
    EventLineSender sender;
    // Where the appends run; empty: the system thread pool.
    AppendExecutor executor;
    // Where the event manager hands its records; empty: the event store. With a sink the
    // manager's Init leaves the event store alone.
    EventSink sink;

    // The pause between two sending passes.
    std::chrono::milliseconds passInterval{std::chrono::seconds(5)};
    // At shutdown: how long pending appends may take, then requests still in flight.
    std::chrono::milliseconds appendGrace{std::chrono::seconds(2)};
    std::chrono::milliseconds requestGrace{std::chrono::seconds(1)};
    // The period of the session-length timer; zero: no timer (the ticks come from the owner).
    std::chrono::milliseconds sessionTimerPeriod{std::chrono::seconds(1)};

    // The collector HOST[:PORT] for this run; absent: the build's host; empty: send nothing.
    std::optional<std::string> collectorHost;
    // Certificate authorities (PEM) the collector is checked against instead of the system
    // store (test collectors); empty: the system store.
    std::filesystem::path caFile;
};

// The production settings: real clocks, the system thread pool, the collector client, a pass
// every 5 seconds, 2 s for appends and 1 s for requests at shutdown, a 1 s session timer.
AnalyticsSettings DefaultAnalyticsSettings();

}  // namespace analytics
