// Selection of the initial language and of the player's choice.
#include "kit/services/language.h"

#include "kit/services/kiv_log.h"
#include "kit/services/localization.h"
#include "platform/app/application.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/engine.h"

namespace kit {

// Picks the language for the scene and hands it to Localization. The surviving instance fills the
// map first, because Initialize and both code look-ups read the definitions through DefinitionFor.
// Initialize and the public setter then meet in Set_SelectedLanguageCode, which updates
// Localization before it raises OnLanguageChange. A second instance returns before any of this, so
// it changes no language state.
void Language::Awake() {
    if (instance_ && instance_.Get() != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    instance_ = this;
    FillDictionnary();
    Initialize();
}

void Language::OnDestroy() {
    // A rejected duplicate is destroyed too; the check keeps it from clearing the first instance's
    // claim.
    if (instance_.Get() == this) instance_.Reset();
}

void Language::FillDictionnary() {
    languageDefinitionBySystemLanguage.clear();
    for (const LanguageDefinition& definition : supportedLanguage) {
        // The first entry for a device language wins: with French listed as "fr" and then as
        // "fr-CA", the map keeps "fr" and the second only gives the error line.
        auto [it, added] =
            languageDefinitionBySystemLanguage.try_emplace(definition.systemLanguage, definition);
        if (!added)
            KivLog::LogErrorFormat(
                "Language: \"{0}\" and \"{1}\" both answer to {2}; \"{0}\" is kept",
                it->second.languageCode, definition.languageCode,
                engine::SystemLanguageName(definition.systemLanguage));
    }
}

void Language::Initialize() {
    if (!DefinitionFor(defaultSystemLanguage))
        KivLog::LogErrorFormat(
            "Language: no supported language answers to the default {0}; \"{1}\" is the default",
            engine::SystemLanguageName(defaultSystemLanguage), Localization::defaultLanguageCode);
    const std::string defaultCode = DefaultLanguageCode();
    Localization::SetDefaultLanguageCode(defaultCode);

    const std::string stored =
        engine::Prefs().GetString(SELECTED_LANGUAGE_CODE_SAVE_KEY, kUndefinedLanguageCode);
    // The marker contains spaces, so SetSelectedLanguageCode refuses it and it cannot be stored as
    // a real choice. A stored empty text counts as a choice and then fails the code check below.
    const bool hasChoice = stored != kUndefinedLanguageCode;
    std::string code = hasChoice ? stored : InitialLanguageCode();
    // The code names the folder its texts are read from: only a plain code may.
    if (!Localization::IsLanguageCode(code)) {
        const std::string fallback = Localization::IsLanguageCode(defaultCode)
                                         ? defaultCode
                                         : std::string(Localization::defaultLanguageCode);
        KivLog::LogErrorFormat(
            "Language: the {0} \"{1}\" is not a language code (letters, digits, '-' and '_' "
            "only); \"{2}\" is used",
            hasChoice ? "stored language code" : "language code of the device language", code,
            fallback);
        code = fallback;
    }
    // Applied without storing, so a player who never chose keeps following the device language at
    // the next start. A new instance starts with an empty code, so this first call raises
    // OnLanguageChange.
    Set_SelectedLanguageCode(code);
}

std::string Language::DefaultLanguageCode() const {
    if (const LanguageDefinition* definition = DefinitionFor(defaultSystemLanguage))
        return definition->languageCode;
    return std::string(Localization::defaultLanguageCode);
}

std::string Language::InitialLanguageCode() const {
    engine::Application& app = engine::App();
    std::vector<engine::SystemLanguage> languages = app.SystemLanguages();
    // The override replaces the whole list: if no definition answers to it, the default code
    // follows, not the device's languages.
    if (app.IsEditor() && overrideSystemLanguageInEditor)
        languages = {editorOverrideSystemLanguage};
    // The user's languages in their order of preference: the first one the game supports.
    for (engine::SystemLanguage language : languages)
        if (const LanguageDefinition* definition = DefinitionFor(language))
            return definition->languageCode;
    return DefaultLanguageCode();
}

void Language::SetSelectedLanguageCode(const std::string& code) {
    if (!Localization::IsLanguageCode(code)) {
        KivLog::LogErrorFormat(
            "Language: \"{0}\" is not a language code (letters, digits, '-' and '_' only); the "
            "language stays \"{1}\"",
            code, selectedLanguageCode);
        return;
    }
    // Stored even when the code is already selected, which turns a language taken from the device
    // into the player's own choice.
    engine::Prefs().SetString(SELECTED_LANGUAGE_CODE_SAVE_KEY, code);
    Set_SelectedLanguageCode(code);
}

void Language::Set_SelectedLanguageCode(const std::string& code) {
    if (code == selectedLanguageCode) return;
    selectedLanguageCode = code;
    Localization::SetSelectedLanguageCode(code);
    if (OnLanguageChange) OnLanguageChange.Invoke();
}

const LanguageDefinition* Language::DefinitionFor(engine::SystemLanguage language) const {
    auto it = languageDefinitionBySystemLanguage.find(language);
    return it == languageDefinitionBySystemLanguage.end() ? nullptr : &it->second;
}

}  // namespace kit
