// The settings gate of the kit log.
#include "kit/services/kiv_log.h"

#include "kit/services/kiv_setting.h"
#include "kit/services/kiv_setting_data.h"

namespace kit {

bool KivLog::ShowLines() {
    const KivSettingData* settings = KivSetting::Instance();
    return settings && settings->ShowKivGameKitLogInBuild();
}

}  // namespace kit
