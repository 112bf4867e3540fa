// Writing the level label.
#include "ui/screens/level_text.h"

#include "platform/log/log.h"
#include "ui/session/session_port.h"

namespace ui {

// Builds the label text once from the associated screen's prefix and the session's level id, and
// leaves the existing text in place when either source is missing.
void LevelText::Start() {
    m_text = GetComponent<engine::Text>();
    engine::Text* label = m_text.Get();
    if (!label) {
        engine::Log::ErrorFormat("LevelText on '{}' needs a Text on its object",
                                 GetGameObject().Name());
        return;
    }
    KivScreen* screen = m_kivScreenAssociate.Get();
    // An unset screen is a permitted setup, so this exit logs nothing, unlike the other two.
    if (!screen) return;
    SessionPort* session = Session();
    if (!session) {
        engine::Log::ErrorFormat("LevelText on '{}': no game session, the label keeps its text",
                                 GetGameObject().Name());
        return;
    }
    label->SetText(screen->LevelTitle + session->LevelID());
}

}  // namespace ui
