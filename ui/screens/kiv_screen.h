// KivScreen: the base of the session's full-screen panels (title, in game, game over, level
// completed). It holds the settings shared by every panel; the panels themselves are shown
// and hidden by the screen state switching of the session.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"

namespace ui {

class KivScreen : public engine::Component {
public:
    // Screens that share this one's level title while the scenes are authored; nothing reads
    // it at run time.
    std::vector<engine::Ref<KivScreen>> OtherScreen;
    // The level-completed instruction fade follows the scaled game time (true) or the real
    // time (false).
    bool UseTimeScale = true;
    bool UseBackground = false;  // not read at run time
    // Put in front of the level id by the level label (LevelText).
    std::string LevelTitle = "LEVEL ";

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("OtherScreen", OtherScreen);
        f("UseTimeScale", UseTimeScale);
        f("UseBackground", UseBackground);
        f("LevelTitle", LevelTitle);
    }
};

}  // namespace ui
