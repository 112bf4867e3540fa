// Language: decides, when the scene starts, which language the kit's texts are shown in (one
// instance per scene). The player's stored choice wins; without one, the first of the device's
// languages (in the user's order of preference) that a supported definition answers to, else
// the definition of the default device language.
// The choice goes to Localization; only an explicit SelectedLanguageCode write stores it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kit/services/language_definition.h"
#include "platform/app/system_language.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"

namespace kit {

class Language : public engine::Component {
public:
    static constexpr int kExecutionOrder = -450;
    static constexpr std::string_view SELECTED_LANGUAGE_CODE_SAVE_KEY = "SelectedLanguageCode";
    // What the preference read gives when no choice is stored.
    static constexpr std::string_view kUndefinedLanguageCode = "Undefined Language Code";

    bool overrideSystemLanguageInEditor = false;
    engine::SystemLanguage editorOverrideSystemLanguage = engine::SystemLanguage::English;
    engine::SystemLanguage defaultSystemLanguage = engine::SystemLanguage::English;
    std::vector<LanguageDefinition> supportedLanguage{
        LanguageDefinition(engine::SystemLanguage::English, "en"),
        LanguageDefinition(engine::SystemLanguage::French, "fr"),
    };

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("overrideSystemLanguageInEditor", overrideSystemLanguageInEditor);
        f("editorOverrideSystemLanguage", editorOverrideSystemLanguage);
        f("defaultSystemLanguage", defaultSystemLanguage);
        f("supportedLanguage", supportedLanguage);
    }

    // The current instance, or nullptr.
    static Language* Instance() { return instance_.Get(); }
    // Raised after the selected code changed.
    inline static engine::Event<> OnLanguageChange;

    // The code of the definition for defaultSystemLanguage; Localization's built-in default
    // (with an error line) when no definition answers to it.
    std::string DefaultLanguageCode() const;
    // The code the device language selects (see the class comment).
    std::string InitialLanguageCode() const;

    const std::string& SelectedLanguageCode() const { return selectedLanguageCode; }
    // Stores the code as the player's choice, then applies it. A code that is not a plain
    // language code is refused with an error line: nothing is stored or changed.
    void SetSelectedLanguageCode(const std::string& code);

    // Claims the instance (a second one destroys its own object), then fills the map and
    // selects the initial language.
    void Awake() override;
    void OnDestroy() override;

    void FillDictionnary();
    void Initialize();

private:
    // Applies a code without storing it; raises OnLanguageChange when it differs.
    void Set_SelectedLanguageCode(const std::string& code);
    // The definition that answers to `language`, or nullptr.
    const LanguageDefinition* DefinitionFor(engine::SystemLanguage language) const;

    std::string selectedLanguageCode;
    std::map<engine::SystemLanguage, LanguageDefinition> languageDefinitionBySystemLanguage;

    inline static engine::Ref<Language> instance_;
};

}  // namespace kit
