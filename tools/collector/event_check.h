// Checks one request to the collector path: its content type, its transfer and a body that must
// be a JSON array holding exactly one event object.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace collector {

// The most arrays and objects open at once in a body, the body's own array counted as one (so
// an event object may hold 62 levels more). An event line is three levels deep (array, event,
// "data"); the limit keeps hostile bodies from exhausting the stack when stored. The game's
// event-line check counts the same way, so the two agree on every line.
inline constexpr int kMaxBodyDepth = 64;

struct EventCheck {
    bool ok = false;
    std::string reason;            // why the request was refused; empty when ok
    nlohmann::ordered_json event;  // the event object, members in the order they were sent
};

// True for "application/json", in any letter case, optionally with parameters; a charset
// parameter must name UTF-8.
bool IsJsonContentType(std::string_view contentType);

// Checks a collector request. `contentType` is absent when the header was not sent; `chunked`
// tells whether the body came in chunked transfer instead of with its length.
EventCheck CheckEventRequest(const std::optional<std::string>& contentType, bool chunked,
                             std::string_view body);

}  // namespace collector
