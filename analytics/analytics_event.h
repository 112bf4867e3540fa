// One analytics event record: the context members (application, user, session, device,
// network) in their fixed order and the optional nested "data" and "custom_variable" object
// texts. A record is never changed after it is built; its JSON line is written later on a
// worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/analytics_value.h"

namespace analytics {

class AnalyticsEvent {
public:
    using Callback = std::function<void(AnalyticsEvent)>;

    // Builds a record and hands it to `callback` exactly once, before returning. For use by
    // the analytics code only. Reads the application, device, network and preference services
    // of the current runtime, so it runs on the main thread. `_type` is carried by the caller
    // but not recorded: the record's "type" is decided by the name alone.
    static void Create(const std::string& _name, const std::optional<std::string>& _dataJson,
                       const std::optional<std::string>& _customVariableJson,
                       const std::optional<std::string>& _type, const std::string& _createAt,
                       const std::string& _sessionId, std::int32_t _sessionLength,
                       std::int32_t _sessionCount, const Callback& callback);

    const std::string& GetName() const { return _name; }

    // The record as one line of JSON, without a trailing line feed. Safe from any thread.
    std::string ToJson() const;

    // The context members in their order, the nested texts and the creation timestamp.
    const AnalyticsMap& Values() const { return _values; }
    const std::optional<std::string>& DataJson() const { return _jsonData; }
    const std::optional<std::string>& CustomVariablesJson() const { return _customVariablesData; }
    const std::string& EventEmitDate() const { return _eventEmitDate; }

private:
    AnalyticsEvent(AnalyticsMap values, std::string name, std::optional<std::string> jsonData,
                   std::optional<std::string> customVariablesData, std::string eventEmitDate);

    // "app" for the exact name of one of the game's own events, else "custom".
    static std::string GetType(std::string_view _nameEvent);
    // The region of the user's locale ("FR"), empty when it names none.
    static std::string GetCountry();
    // "offline", "network" (carrier data), "wifi" (local area network) or "unknown".
    static std::string GetConnectivity();

    AnalyticsMap _values;
    std::string _name;
    std::optional<std::string> _jsonData;
    std::optional<std::string> _customVariablesData;
    std::string _eventEmitDate;
};

}  // namespace analytics
