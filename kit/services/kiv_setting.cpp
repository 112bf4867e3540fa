// Loading and caching of the kit settings record, and the privacy-consent preference.
// A settings asset that cannot be read is reported once and replaced, for the rest of the
// run, by a record with the construction values: the kit log and everything gated on the
// settings keep working.
#include "kit/services/kiv_setting.h"

#include <fmt/format.h>

#include <exception>
#include <memory>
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

// The record that stands in for an unreadable asset. It hangs on the runtime, so it goes with
// the run, and the next run reads the asset again.
struct DefaultSettingsInPlaceOfTheAsset {
    KivSettingData record;
};

KivSettingData& UseDefaults(engine::Runtime& runtime, std::string_view fault) {
    // Written straight to the engine log: the gate of the kit log would need the very
    // settings that failed to load.
    engine::Log::Error(fmt::format(
        "{}Error getting Kiv Game Data: the settings asset \"{}\" cannot be read ({}); the "
        "default settings apply",
        KivLog::PREFIX, KivSetting::ASSET_NAME, fault));
    auto defaults = std::make_unique<DefaultSettingsInPlaceOfTheAsset>();
    defaults->record.SetName(std::string(KivSetting::ASSET_NAME));
    return runtime.Services().Set(std::move(defaults)).record;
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
        kivSettingData_ = &UseDefaults(*runtime, e.what());
    } catch (...) {
        kivSettingData_ = &UseDefaults(*runtime, "unknown error");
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
