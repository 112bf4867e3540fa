// One analytics event record: the context members (application, user, session, device,
// network) in their fixed order and the optional nested "data" and "custom_variable" object
// texts. A record is never changed after it is built; its JSON line is written later on a
// worker thread.
//
// Building a record is on the main thread's path of every tracked event, so it holds its
// members in their cheapest form: the members that rarely change (application, user, device,
// session identifier) in a block shared by consecutive records, the identifier as bytes and
// the creation time as a moment. The member texts are made when the line is written.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/analytics_value.h"
#include "analytics/event_timestamp.h"
#include "platform/ids/uuid.h"

namespace analytics {

class AnalyticsEvent {
public:
    // Builds a record. For use by the analytics code only. Reads the application, device,
    // network and preference services of the current runtime, so it runs on the main thread.
    // The record's "type" is decided by the name alone.
    static AnalyticsEvent Create(const std::string& _name, std::optional<std::string> _dataJson,
                                 std::optional<std::string> _customVariableJson,
                                 EventTimestamp _createAt, const std::string& _sessionId,
                                 std::int32_t _sessionLength, std::int32_t _sessionCount);

    const std::string& GetName() const { return _name; }

    // The record as one line of JSON, without a trailing line feed. Safe from any thread.
    std::string ToJson() const;

    // The context members in their order, the nested texts and the creation timestamp.
    AnalyticsMap Values() const;
    std::string EventEmitDate() const { return _eventEmitDate.Text(); }

    // The members that stay the same from one record to the next until the user, the locale
    // or the session changes. The analytics context keeps the last block handed out.
    struct SharedMembers {
        std::string gameVersion;
        std::string gameName;
        std::string userId;
        std::string bundleId;
        std::string country;
        std::string sessionId;
        std::string device;
        std::string osVersion;
    };

private:
    AnalyticsEvent(std::shared_ptr<const SharedMembers> shared, engine::Uuid eventId,
                   std::string name, std::optional<std::string> jsonData,
                   std::optional<std::string> customVariablesData, EventTimestamp eventEmitDate,
                   const char* connectivity, std::int32_t sessionLength, std::int32_t sessionCount);

    // The block of the last record when it still holds, else a new one (main thread).
    static std::shared_ptr<const SharedMembers> CurrentMembers(const std::string& sessionId);

    // "app" for the exact name of one of the game's own events, else "custom".
    static const char* GetType(std::string_view _nameEvent);
    // The region of the user's locale ("FR"), empty when it names none.
    static std::string GetCountry();
    // "offline", "network" (carrier data), "wifi" (local area network) or "unknown".
    static const char* GetConnectivity();

    std::shared_ptr<const SharedMembers> shared_;
    engine::Uuid eventId_;
    std::string _name;
    std::optional<std::string> _jsonData;
    std::optional<std::string> _customVariablesData;
    EventTimestamp _eventEmitDate;
    const char* connectivity_;
    std::int32_t sessionLength_;
    std::int32_t sessionCount_;
};

}  // namespace analytics
