// The UI label's composition of its text.
#include "kit/services/localized_ui_text.h"

#include "kit/services/kiv_log.h"
#include "platform/text/text_case.h"

namespace kit {

// Exposes the label's settings to the field visitor, and on Awake composes the text from them and
// writes it to the Text on the same object.
void LocalizedUIText::Describe(engine::FieldVisitor& f) {
    Component::Describe(f);
    f("prefix", prefix);
    f("localisedText", localisedText);
    f("suffixe", suffixe);
    f("caseMode", caseMode);
}

std::string LocalizedUIText::ComposedText() const {
    std::string text = prefix + localisedText.Value() + suffixe;
    // Casing follows the joining, so prefix and suffixe change too. None, or a stored value
    // outside the enum, leaves the text as joined.
    switch (caseMode) {
        case ECaseMode::ForceUpperCase: return engine::ToUpper(text);
        case ECaseMode::ForceLowerCase: return engine::ToLower(text);
        case ECaseMode::None: break;
    }
    return text;
}

void LocalizedUIText::Awake() {
    uiText = GetComponent<engine::Text>();
    // The look-up is skipped when there is no label to write to.
    if (!uiText) {
        KivLog::LogErrorFormat("LocalizedUIText on '{0}' needs a Text on its object",
                               GetGameObject().Name());
        return;
    }
    uiText->SetText(ComposedText());
}

}  // namespace kit
