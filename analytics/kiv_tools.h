// Static helpers of the analytics records: the installation's persistent user identifier, the
// GUID text, and the JSON object texts built from analytics maps.
#pragma once

#include <optional>
#include <string>

#include "analytics/analytics_value.h"

namespace analytics {

class KivTools {
public:
    // The installation's user identifier: created (a GUID text) and stored in the preference
    // store on first use, then read back from it on every call. Main thread, with a runtime.
    static std::string GetUserId();

    // A new random identifier: a version-4 UUID, 36 characters, lower-case hexadecimal digits
    // in groups of 8-4-4-4-12.
    static std::string NewGuid();

    // A JSON object of the map's entries in map order, then ,"data":<dataJson> and
    // ,"custom_variable":<customVariables> for each nested text that looks like an object
    // (begins with "{" and ends with "}"; it is otherwise taken as it stands). Values: null as
    // "", strings as JSON strings, booleans as true/false, numbers as plain decimal text;
    // NaN and infinities, which JSON cannot hold, as null. Member names stay unique (see
    // json::WriteObject).
    static std::string ConvertDictionaryToJson(const AnalyticsMap& data,
                                               const std::optional<std::string>& dataJson,
                                               const std::optional<std::string>& customVariables);

    // Entry k of the map becomes "ck_key":<key>,"ck_val":<value as text>, both JSON strings:
    // null gives "", booleans True/False, numbers their plain decimal text (NaN, Infinity and
    // -Infinity for the values JSON numbers cannot hold). An empty map gives {}.
    static std::string ConvertDictionaryToCustomVarJson(const AnalyticsMap& data);

private:
    static constexpr const char* ANALYTICS_USER_IDENTIFIER_KEY = "KIV_ANALYTICS_USER_IDENTIFIER";

    static bool ValidateJson(const std::optional<std::string>& json);
};

}  // namespace analytics
