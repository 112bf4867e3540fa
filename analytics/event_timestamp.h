// The creation time of an analytics record. Records made now carry the moment and turn it into
// text only when their line is written (off the main thread); events queued before Init carry
// the text stamped when they were tracked.
#pragma once

#include <string>
#include <variant>

#include "analytics/analytics_clock.h"

namespace analytics {

// "yyyy-MM-ddTHH:mm:ss.fffZ" in UTC on the Gregorian calendar, milliseconds cut, not rounded.
std::string FormatCreateAt(AnalyticsClock::Wall::time_point time);

class EventTimestamp {
public:
    EventTimestamp(AnalyticsClock::Wall::time_point time) : value_(time) {}
    EventTimestamp(std::string text) : value_(std::move(text)) {}
    EventTimestamp(const char* text) : value_(std::string(text)) {}

    std::string Text() const;

private:
    std::variant<AnalyticsClock::Wall::time_point, std::string> value_;
};

}  // namespace analytics
