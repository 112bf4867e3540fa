// Localised titles of the screens.
#include "kit/services/localized_screen_title.h"

#include "kit/services/kiv_log.h"
#include "platform/text/text_case.h"
#include "ui/screens/game_over.h"
#include "ui/screens/kiv_screen.h"
#include "ui/screens/level_completed.h"

namespace kit {

namespace {

// Looks up each title whose id is set, applies the one case mode to it and writes it into the
// screen component found on the same object.
std::string Cased(const std::string& text, LocalizedUIText::ECaseMode mode) {
    switch (mode) {
        case LocalizedUIText::ECaseMode::ForceUpperCase: return engine::ToUpper(text);
        case LocalizedUIText::ECaseMode::ForceLowerCase: return engine::ToLower(text);
        case LocalizedUIText::ECaseMode::None: break;
    }
    return text;
}

}  // namespace

void LocalizedScreenTitle::Awake() {
    ui::KivScreen* screen = GetComponent<ui::KivScreen>();
    if (!screen) {
        KivLog::LogErrorFormat("LocalizedScreenTitle on '{0}' needs a screen on its object",
                               GetGameObject().Name());
        return;
    }
    // Only the looked-up text is cased, and the suffix is joined afterwards as written: "Level" in
    // upper case with the suffix " " gives "LEVEL ".
    if (!levelTitle.localisationID.empty())
        screen->LevelTitle = Cased(levelTitle.Value(), caseMode) + levelTitleSuffix;
    if (title.localisationID.empty()) return;
    std::string text = Cased(title.Value(), caseMode);
    // Title is reached through the concrete screen type, so the base pointer is cast to each in
    // turn. On another kind of screen the text is dropped without a log line.
    if (auto* completed = dynamic_cast<ui::LevelCompleted*>(screen))
        completed->Title = text;
    else if (auto* over = dynamic_cast<ui::GameOver*>(screen))
        over->Title = text;
}

}  // namespace kit
