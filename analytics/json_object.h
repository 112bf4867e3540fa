// The JSON object text of an analytics map: the map's entries in their order, then the nested
// "data" and "custom_variable" object texts. One line, no white space between the parts.
//
// Member names are unique in the text, as a strict reader (the collector among them) demands.
// Two keys can come out alike only through the UTF-8 repair (two keys that differ in ill-formed
// bytes both read U+FFFD), or when a key is the name of a nested member that is written too.
// Then the names that need no change keep theirs, and each other one gets the first free
// suffix "~2", "~3", ...; an error line names the key. Safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analytics/analytics_value.h"

namespace analytics::json {

// Whether a nested text is written: it must begin with "{" and end with "}". What lies between
// is taken as it stands (ill-formed UTF-8 replaced, line breaks made spaces).
bool LooksLikeObject(const std::optional<std::string_view>& text);

// Values: null as "", strings as JSON strings, booleans as true/false, numbers as plain
// decimal text; NaN and infinities, which JSON cannot hold, as null.
std::string WriteObject(const AnalyticsMap& members,
                        const std::optional<std::string_view>& dataJson,
                        const std::optional<std::string_view>& customVariables);

}  // namespace analytics::json
