// The event-line check, by the strict JSON check of the platform.
#include "analytics/event_line_check.h"

#include "platform/serial/strict_json.h"

namespace analytics {

bool IsEventLine(std::string_view line) {
    static constexpr engine::StrictJsonRules kRules{
        .maxDepth = kMaxEventLineDepth, .uniqueNames = true, .objectOnly = true};
    return engine::IsStrictJson(line, kRules);
}

}  // namespace analytics
