// Building analytics event records and writing their JSON line.
#include "analytics/analytics_event.h"

#include <utility>

#include "analytics/analytics_constantes.h"
#include "analytics/analytics_event_name.h"
#include "analytics/kiv_tools.h"
#include "platform/app/application.h"
#include "platform/device/device_info.h"
#include "platform/runtime/runtime.h"

namespace analytics {

namespace {

// The collector tells platforms apart by this fixed text.
constexpr const char* kPlatform = "android";

}  // namespace

AnalyticsEvent::AnalyticsEvent(AnalyticsMap values, std::string name,
                               std::optional<std::string> jsonData,
                               std::optional<std::string> customVariablesData,
                               std::string eventEmitDate)
    : _values(std::move(values)),
      _name(std::move(name)),
      _jsonData(std::move(jsonData)),
      _customVariablesData(std::move(customVariablesData)),
      _eventEmitDate(std::move(eventEmitDate)) {}

void AnalyticsEvent::Create(const std::string& _name, const std::optional<std::string>& _dataJson,
                            const std::optional<std::string>& _customVariableJson,
                            const std::optional<std::string>& /*_type*/,
                            const std::string& _createAt, const std::string& _sessionId,
                            std::int32_t _sessionLength, std::int32_t _sessionCount,
                            const Callback& callback) {
    using C = AnalyticsConstantes;
    const engine::Application& app = engine::Runtime::Current().App();

    AnalyticsMap values;
    values.Reserve(16);
    values.Append(C::GAME_VERSION, app.Version());
    values.Append(C::GAME_NAME, app.ProductName());
    values.Append(C::EVENT_ID, KivTools::NewGuid());
    values.Append(C::USER_ID, KivTools::GetUserId());
    values.Append(C::NAME_EVENT, _name);
    values.Append(C::TYPE_EVENT, GetType(_name));
    values.Append(C::CREATE_AT, _createAt);
    values.Append(C::BUNDLE_ID, app.BundleIdentifier());
    values.Append(C::COUNTRY, GetCountry());
    values.Append(C::CONNECTIVITY, GetConnectivity());
    values.Append(C::SESSION_ID, _sessionId);
    values.Append(C::SESSION_LENGTH, _sessionLength);
    values.Append(C::SESSION_COUNT, _sessionCount);
    values.Append(C::PLATFORM, std::string(kPlatform));
    values.Append(C::DEVICE, app.DeviceModel());
    values.Append(C::OS_VERSION, app.OperatingSystem());

    callback(AnalyticsEvent(std::move(values), _name, _dataJson, _customVariableJson, _createAt));
}

std::string AnalyticsEvent::ToJson() const {
    return KivTools::ConvertDictionaryToJson(_values, _jsonData, _customVariablesData);
}

std::string AnalyticsEvent::GetType(std::string_view _nameEvent) {
    return ParseAnalyticsEventName(_nameEvent) ? AnalyticsConstantes::EVENT_TYPE_APP
                                               : AnalyticsConstantes::EVENT_TYPE_CUSTOM;
}

std::string AnalyticsEvent::GetCountry() { return engine::device::CountryCode(); }

std::string AnalyticsEvent::GetConnectivity() {
    switch (engine::Runtime::Current().App().InternetReachability()) {
        case engine::NetworkReachability::NotReachable: return AnalyticsConstantes::OFFLINE;
        case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
            return AnalyticsConstantes::NETWORK;
        case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
            return AnalyticsConstantes::WIFI;
    }
    return AnalyticsConstantes::UNKNOWN;
}

}  // namespace analytics
