// The user identifier and the JSON object texts of analytics maps.
#include "analytics/kiv_tools.h"

#include <cmath>
#include <type_traits>

#include <fmt/format.h>

#include "analytics/json_object.h"
#include "analytics/json_text.h"
#include "platform/ids/uuid.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/runtime.h"

namespace analytics {

namespace {

// A value in its default text form, before quoting.
std::string PlainText(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, std::string>) {
                // A std::string passes through unchanged here; quoting and escaping are left to
                // json::AppendString in the caller.
                return v;
            } else if constexpr (std::is_same_v<T, bool>) {
                // bool has to be tested before the integral branch, because
                // std::is_integral_v<bool> is true and a flag would otherwise go to
                // json::IntegerText.
                return v ? "True" : "False";
            } else if constexpr (std::is_integral_v<T>) {
                return json::IntegerText(v);
            } else {
                // Floating-point values that NumberText can write take its text. For the rest, NaN
                // is tested first, because it compares false with everything and would otherwise
                // come out as "-Infinity".
                if (auto text = json::NumberText(v)) return *text;
                if (std::isnan(v)) return "NaN";
                return v > 0 ? "Infinity" : "-Infinity";
            }
        },
        value);
}

}  // namespace

std::string KivTools::GetUserId() {
    engine::PreferenceStore& prefs = engine::Runtime::Current().Prefs();
    // The identifier is generated only while the key is absent, so every later call, in this run
    // or another, finds the stored one.
    if (!prefs.HasKey(ANALYTICS_USER_IDENTIFIER_KEY))
        prefs.SetString(ANALYTICS_USER_IDENTIFIER_KEY, NewGuid());
    return prefs.GetString(ANALYTICS_USER_IDENTIFIER_KEY);
}

std::string KivTools::NewGuid() { return engine::NewUuidV4(); }

bool KivTools::ValidateJson(const std::optional<std::string>& json) {
    return json::LooksLikeObject(json);
}

std::string KivTools::ConvertDictionaryToJson(const AnalyticsMap& data,
                                              const std::optional<std::string>& dataJson,
                                              const std::optional<std::string>& customVariables) {
    return json::WriteObject(data, dataJson, customVariables);
}

// Numbers the entries in map order from 0 and writes two members for each. A map holding only
// "level" with the integer 3 gives {"c0_key":"level","c0_val":"3"}. The map's keys become values
// here, so they cannot clash with the generated member names.
std::string KivTools::ConvertDictionaryToCustomVarJson(const AnalyticsMap& data) {
    std::string out = "{";
    int index = 0;
    for (const auto& [key, value] : data) {
        // The comma goes before every entry but the first, so an empty map leaves just the two
        // braces.
        if (index > 0) out.push_back(',');
        const std::string prefix = fmt::format("c{}", index);
        json::AppendString(out, prefix + "_key");
        out.push_back(':');
        json::AppendString(out, key);
        out.push_back(',');
        json::AppendString(out, prefix + "_val");
        out.push_back(':');
        json::AppendString(out, PlainText(value));
        ++index;
    }
    out.push_back('}');
    return out;
}

}  // namespace analytics
