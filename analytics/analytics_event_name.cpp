// Names of the game's own analytics events as text.
#include "analytics/analytics_event_name.h"

#include <array>
#include <utility>

namespace analytics {

namespace {

// Ties each of the game's own event names to its text, searched in either direction by the two
// functions below. A member without a row turns into empty text and its name is not recognised, so
// its records get the type "custom". The size must equal the number of rows: a spare slot would
// make empty text parse as app_install.
constexpr std::array<std::pair<AnalyticsEventName, std::string_view>, 7> kNames{{
    {AnalyticsEventName::app_install, "app_install"},
    {AnalyticsEventName::app_open, "app_open"},
    {AnalyticsEventName::game_start, "game_start"},
    {AnalyticsEventName::game_finish, "game_finish"},
    {AnalyticsEventName::level_start, "level_start"},
    {AnalyticsEventName::level_completed, "level_completed"},
    {AnalyticsEventName::level_failed, "level_failed"},
}};

}  // namespace

std::string_view ToString(AnalyticsEventName name) {
    for (const auto& [member, text] : kNames)
        if (member == name) return text;
    return {};
}

std::optional<AnalyticsEventName> ParseAnalyticsEventName(std::string_view text) {
    for (const auto& [member, name] : kNames)
        if (name == text) return member;
    return std::nullopt;
}

}  // namespace analytics
