// KivSetting: static access to the kit settings record and to the player's privacy consent.
// The record is loaded from the resource store on first use and cached; the store owns it, so
// the cache is a handle that reads as absent once the store has let the record go, and the
// next access loads it again. An asset that cannot be read gives one error naming it, and a
// record with the construction values stands in for it until the run ends.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/ref.h"

namespace kit {

class KivSettingData;

class KivSetting {
public:
    KivSetting() = delete;

    static constexpr std::string_view SAVEKEY_PRIVACY_CONSENT = "KivGame_PrivacyConsent";
    static constexpr std::string_view ASSET_NAME = "KivSetting";

    // The settings record, loaded first when none is cached. nullptr when the resource store
    // has no "KivSetting" asset (asked again on the next access) or no runtime is running.
    // A malformed or unreadable asset logs one error and gives the construction values for
    // the rest of the run; it never raises.
    static KivSettingData* Instance();

    // True exactly when the stored consent value is 1.
    static bool ConsentPrivacy();
    static void SetConsentPrivacy(bool consent);

    // Shortcuts to the record's values. Without a record they give the values a freshly
    // constructed record holds ("1.0", empty, every flag off).
    static std::string Version();
    static bool ShowKivGameKitLogInEditor();
    static bool ShowKivGameKitLogInBuild();
    static std::string AppId();
    static bool UseRating();
    static bool UseNotification();

private:
    static void InitializeKivSettingData();

    static engine::Ref<KivSettingData> kivSettingData_;
};

}  // namespace kit
