// Timestamp texts of analytics records.
#include "analytics/event_timestamp.h"

#include <chrono>

#include <fmt/format.h>

namespace analytics {

// Turns a wall-clock moment into fixed-width UTC text; EventTimestamp::Text formats a stored
// moment here on each call and returns a stored text as it is.
std::string FormatCreateAt(AnalyticsClock::Wall::time_point time) {
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(time);
    // floor rounds toward the past, so one millisecond before 1970 falls on 1969-12-31 at
    // 23:59:59.999 and the time of day is never negative.
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss clock{ms - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                       clock.subseconds().count());
}

std::string EventTimestamp::Text() const {
    if (const auto* text = std::get_if<std::string>(&value_)) return *text;
    return FormatCreateAt(std::get<AnalyticsClock::Wall::time_point>(value_));
}

}  // namespace analytics
