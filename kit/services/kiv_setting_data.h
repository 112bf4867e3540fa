// KivSettingData: the kit's settings record, a data asset shipped in the resource store under
// the name "KivSetting". It carries the kit log switches and a few flags for the kit's users.
#pragma once

#include <string>

#include "platform/core/object.h"
#include "platform/serial/field_visitor.h"

namespace kit {

class KivSettingData : public engine::Object {
public:
    std::string m_version = "1.0";
    bool m_showKivGameKitLogInEditor = false;
    bool m_showKivGameKitLogInBuild = false;
    bool m_useRating = false;
    std::string m_appId;
    bool m_useNotification = false;

    void Describe(engine::FieldVisitor& f) {
        f("m_version", m_version);
        f("m_showKivGameKitLogInEditor", m_showKivGameKitLogInEditor);
        f("m_showKivGameKitLogInBuild", m_showKivGameKitLogInBuild);
        f("m_useRating", m_useRating);
        f("m_appId", m_appId);
        f("m_useNotification", m_useNotification);
    }

    const std::string& Version() const { return m_version; }
    bool ShowKivGameKitLogInEditor() const { return m_showKivGameKitLogInEditor; }
    bool ShowKivGameKitLogInBuild() const { return m_showKivGameKitLogInBuild; }
    bool UseRating() const { return m_useRating; }
    const std::string& AppId() const { return m_appId; }
    bool UseNotification() const { return m_useNotification; }

    void SetInformations(bool _rating, std::string _appid, bool _notification) {
        m_useRating = _rating;
        m_appId = std::move(_appid);
        m_useNotification = _notification;
    }
};

}  // namespace kit
