// Building analytics event records and writing their JSON line.
#include "analytics/analytics_event.h"

#include <utility>

#include "analytics/analytics_constantes.h"
#include "analytics/analytics_context.h"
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

// Captures an event on the main thread and turns it into JSON later. Create gathers what must be
// read at the time of the event, taking the rarely changing members from CurrentMembers, and this
// constructor only moves the parts into place. Values then lays the members out in record order,
// and ToJson joins them with the nested texts. Those last two read only the record itself and
// constants, not the runtime, which is what lets them run on a worker thread.
AnalyticsEvent::AnalyticsEvent(std::shared_ptr<const SharedMembers> shared, engine::Uuid eventId,
                               std::string name, std::optional<std::string> jsonData,
                               std::optional<std::string> customVariablesData,
                               EventTimestamp eventEmitDate, const char* connectivity,
                               std::int32_t sessionLength, std::int32_t sessionCount)
    : shared_(std::move(shared)),
      eventId_(eventId),
      _name(std::move(name)),
      _jsonData(std::move(jsonData)),
      _customVariablesData(std::move(customVariablesData)),
      _eventEmitDate(std::move(eventEmitDate)),
      connectivity_(connectivity),
      sessionLength_(sessionLength),
      sessionCount_(sessionCount) {}

// The session values come from the caller, so AnalyticsHelper::OnNewEvent has to run before they
// are read, or the first event after a long silence would carry the old session. Connectivity is
// sampled here rather than at writing, so an event tracked offline still says "offline" if its
// line is written once the network is back.
AnalyticsEvent AnalyticsEvent::Create(const std::string& _name,
                                      std::optional<std::string> _dataJson,
                                      std::optional<std::string> _customVariableJson,
                                      EventTimestamp _createAt, const std::string& _sessionId,
                                      std::int32_t _sessionLength, std::int32_t _sessionCount) {
    return AnalyticsEvent(CurrentMembers(_sessionId), engine::NewRandomUuid(), _name,
                          std::move(_dataJson), std::move(_customVariableJson),
                          std::move(_createAt), GetConnectivity(), _sessionLength, _sessionCount);
}

// Compares the current values with the last block and reuses it only if all eight members match.
// Two events in one session normally share a block; a renewed session has a new identifier, so the
// next event gets a new block while older records keep theirs alive through their own shared
// pointers.
std::shared_ptr<const AnalyticsEvent::SharedMembers> AnalyticsEvent::CurrentMembers(
    const std::string& sessionId) {
    engine::Runtime& runtime = engine::Runtime::Current();
    const engine::Application& app = runtime.App();
    // A reference to the context's own slot, not a copy: the assignment below is what makes the
    // new block available to the next record.
    std::shared_ptr<const SharedMembers>& cached = AnalyticsContext::Of(runtime).RecordMembers();
    std::string userId = KivTools::GetUserId();
    std::string country = GetCountry();
    const SharedMembers* last = cached.get();
    if (last && last->userId == userId && last->country == country &&
        last->sessionId == sessionId && last->gameVersion == app.Version() &&
        last->gameName == app.ProductName() && last->bundleId == app.BundleIdentifier() &&
        last->device == app.DeviceModel() && last->osVersion == app.OperatingSystem())
        return cached;
    // The values follow the declaration order of SharedMembers. All eight are strings, so a
    // swapped pair would still compile and put texts under the wrong keys. The two locals are
    // moved from only here, after the comparison has finished with them.
    cached = std::make_shared<const SharedMembers>(
        SharedMembers{app.Version(), app.ProductName(), std::move(userId), app.BundleIdentifier(),
                      std::move(country), sessionId, app.DeviceModel(), app.OperatingSystem()});
    return cached;
}

AnalyticsMap AnalyticsEvent::Values() const {
    using C = AnalyticsConstantes;
    AnalyticsMap values;
    // One place for each of the 16 Append calls below; raise it when adding a member.
    values.Reserve(16);
    values.Append(C::GAME_VERSION, shared_->gameVersion);
    values.Append(C::GAME_NAME, shared_->gameName);
    values.Append(C::EVENT_ID, eventId_.ToString());
    values.Append(C::USER_ID, shared_->userId);
    values.Append(C::NAME_EVENT, _name);
    values.Append(C::TYPE_EVENT, std::string(GetType(_name)));
    values.Append(C::CREATE_AT, _eventEmitDate.Text());
    values.Append(C::BUNDLE_ID, shared_->bundleId);
    values.Append(C::COUNTRY, shared_->country);
    values.Append(C::CONNECTIVITY, std::string(connectivity_));
    values.Append(C::SESSION_ID, shared_->sessionId);
    values.Append(C::SESSION_LENGTH, sessionLength_);
    values.Append(C::SESSION_COUNT, sessionCount_);
    values.Append(C::PLATFORM, std::string(kPlatform));
    values.Append(C::DEVICE, shared_->device);
    values.Append(C::OS_VERSION, shared_->osVersion);
    return values;
}

std::string AnalyticsEvent::ToJson() const {
    return KivTools::ConvertDictionaryToJson(Values(), _jsonData, _customVariablesData);
}

const char* AnalyticsEvent::GetType(std::string_view _nameEvent) {
    return ParseAnalyticsEventName(_nameEvent) ? AnalyticsConstantes::EVENT_TYPE_APP
                                               : AnalyticsConstantes::EVENT_TYPE_CUSTOM;
}

std::string AnalyticsEvent::GetCountry() { return engine::device::CountryCode(); }

// Returns pointers to static literals, which is why a record can hold the result without owning or
// freeing it.
const char* AnalyticsEvent::GetConnectivity() {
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
