// What the event store remembers, for the run, about an event file that a sending pass has
// taken up: whether its requests are running, when it may be tried again, how often it has
// failed, and which of its lines the collector already has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "analytics/analytics_clock.h"

namespace analytics {

enum class FileProcessStatus {
    Waiting = 0,
    InProcess = 1,
};

struct FileProcessInfo {
    FileProcessStatus Status = FileProcessStatus::InProcess;
    // On the analytics clock's elapsed time; absent until the first failure.
    std::optional<AnalyticsClock::Elapsed::time_point> NextProcessDate;
    // Failed requests so far.
    std::int32_t NumberOfTries = 0;

    // Requests of the file still running; the file is in process until this is back to 0.
    std::size_t RequestsInFlight = 0;
    // Whether a request of the current round failed.
    bool RoundFailed = false;
    // Lines that reached the collector; later rounds send only the others.
    std::set<std::string> DeliveredLines;

    // Whether a pass may take the file up at `now`.
    bool IsDue(AnalyticsClock::Elapsed::time_point now) const {
        return Status == FileProcessStatus::Waiting &&
               (!NextProcessDate || *NextProcessDate <= now);
    }
};

}  // namespace analytics
