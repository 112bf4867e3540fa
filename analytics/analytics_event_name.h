// The names of the game's own analytics events. An event's name is the member's name as text.
#pragma once

#include <optional>
#include <string_view>

namespace analytics {

enum class AnalyticsEventName {
    app_install = 0,
    app_open = 1,
    game_start = 2,
    game_finish = 3,
    level_start = 4,
    level_completed = 5,
    level_failed = 6,
};

// The member's name ("level_start"); an empty text for a value outside the enumeration.
std::string_view ToString(AnalyticsEventName name);

// The member whose name is exactly `text` (same letter case), if any.
std::optional<AnalyticsEventName> ParseAnalyticsEventName(std::string_view text);

}  // namespace analytics
