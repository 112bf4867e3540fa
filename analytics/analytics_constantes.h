// The member names and fixed values of analytics records and of the producers' maps.
#pragma once

namespace analytics {

// Holds the fixed texts that analytics records are made of, so that the code building them spells
// each the same way. AnalyticsEvent::Values uses the record members as keys, while GetType and
// GetConnectivity pick from the value groups. All are literals with static lifetime, so a record
// can keep a bare pointer to one. Changing a text changes the written records, not just the code.
struct AnalyticsConstantes {
    // Members of every record.
    static constexpr const char* EVENT_ID = "event_id";
    static constexpr const char* GAME_NAME = "game_name";
    static constexpr const char* GAME_VERSION = "game_version";
    static constexpr const char* USER_ID = "user_id";
    // Here and in TYPE_EVENT the text is shorter than the constant's name: a written record
    // carries "name" and "type".
    static constexpr const char* NAME_EVENT = "name";
    static constexpr const char* TYPE_EVENT = "type";
    static constexpr const char* CREATE_AT = "create_at";
    static constexpr const char* BUNDLE_ID = "bundle_id";
    static constexpr const char* COUNTRY = "country";
    static constexpr const char* CONNECTIVITY = "connectivity";
    static constexpr const char* SESSION_ID = "session_id";
    static constexpr const char* SESSION_LENGTH = "session_length";
    static constexpr const char* SESSION_COUNT = "session_count";
    static constexpr const char* PLATFORM = "platform";
    static constexpr const char* DEVICE = "device";
    static constexpr const char* OS_VERSION = "os_version";

    // Values of "type".
    static constexpr const char* EVENT_TYPE_CUSTOM = "custom";
    // Chosen when the event name matches one of the game's own exactly: "level_start" gives "app",
    // "Level_Start" gives "custom".
    static constexpr const char* EVENT_TYPE_APP = "app";

    // Nested objects.
    static constexpr const char* DATA = "data";
    static constexpr const char* CUSTOM_VARIABLE = "custom_variable";

    // Values of "connectivity".
    static constexpr const char* OFFLINE = "offline";
    static constexpr const char* WIFI = "wifi";
    static constexpr const char* NETWORK = "network";
    // The fallback when the reachability value matches none of the three known states.
    static constexpr const char* UNKNOWN = "unknown";

    // Keys and placeholders of the producers' maps.
    static constexpr const char* NO_GAME_LEVEL = "no_game_level";
    static constexpr const char* DATA_LEVEL = "level";
    static constexpr const char* DATA_GAME_COUNT = "game_count";
    static constexpr const char* DATA_HIGHEST_SCORE = "best_score";
    static constexpr const char* DATA_CURRENCY = "currency";
    static constexpr const char* DATA_STATUS = "status";
    static constexpr const char* DATA_SCORE = "score";
    static constexpr const char* DATA_PLAYTIME = "playtime";
};

}  // namespace analytics
