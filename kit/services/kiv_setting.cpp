// Loading and caching of the kit settings record, and the privacy-consent preference.
#include "kit/services/kiv_setting.h"

#include <exception>
#include <string>

#include "kit/services/kiv_log.h"
#include "kit/services/kiv_setting_data.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/resources/resource_store.h"
#include "platform/runtime/runtime.h"

namespace kit {

engine::Ref<KivSettingData> KivSetting::kivSettingData_;

namespace {

// The values a record holds on construction, served by the shortcuts when no record exists.
const KivSettingData& ConstructionValues() {
    static const KivSettingData values;
    return values;
}

const KivSettingData& RecordOrDefaults() {
    const KivSettingData* data = KivSetting::Instance();
    return data ? *data : ConstructionValues();
}

void WarnLoadFault(std::string_view what) {
    // Written straight to the engine log: the gate of the kit log would need the very
    // settings that failed to load.
    engine::Log::Warning(std::string(KivLog::PREFIX) +
                         "Error getting Kiv Game Data: " + std::string(what));
}

}  // namespace

KivSettingData* KivSetting::Instance() {
    if (!kivSettingData_) InitializeKivSettingData();
    return kivSettingData_.Get();
}

void KivSetting::InitializeKivSettingData() {
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    if (!runtime) return;
    try {
        kivSettingData_ = runtime->Resources().Load<KivSettingData>(ASSET_NAME);
    } catch (const std::exception& e) {
        WarnLoadFault(e.what());
        throw;
    } catch (...) {
        WarnLoadFault("unknown error");
        throw;
    }
}

bool KivSetting::ConsentPrivacy() {
    return engine::Runtime::Current().Prefs().GetInt(SAVEKEY_PRIVACY_CONSENT, 0) == 1;
}

void KivSetting::SetConsentPrivacy(bool consent) {
    engine::Runtime::Current().Prefs().SetInt(SAVEKEY_PRIVACY_CONSENT, consent ? 1 : 0);
}

std::string KivSetting::Version() { return RecordOrDefaults().Version(); }
bool KivSetting::ShowKivGameKitLogInEditor() {
    return RecordOrDefaults().ShowKivGameKitLogInEditor();
}
bool KivSetting::ShowKivGameKitLogInBuild() {
    return RecordOrDefaults().ShowKivGameKitLogInBuild();
}
std::string KivSetting::AppId() { return RecordOrDefaults().AppId(); }
bool KivSetting::UseRating() { return RecordOrDefaults().UseRating(); }
bool KivSetting::UseNotification() { return RecordOrDefaults().UseNotification(); }

}  // namespace kit
