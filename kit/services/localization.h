// Localization: the kit's translated texts. Each language's XML files live in the resource
// folder named by its code ("en", "fr"); a language is loaded the first time one of its
// strings is asked for and kept for the rest of the run. A look-up that the language misses
// falls back to the built-in default "en", and finally to the id itself.
//
// The interface is static; what it keeps (the codes set and the languages loaded) is a service
// of the running runtime, made on first use, so it lasts as long as the runtime (across its
// scene loads) and the next runtime starts from the built-in state. Without a runtime the
// codes read as the built-in "en", setting one keeps nothing, and look-ups give the ids.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class Localization {
public:
    Localization() = delete;

    // One loaded language: the first text of every id found in its files.
    class LocalizedLanguage {
    public:
        // Loads the language's files at once.
        explicit LocalizedLanguage(std::string code);

        const std::string& languageCode() const { return languageCode_; }
        // The texts view the character data of the language's files, kept in texts_.
        const std::map<std::string, std::string_view, std::less<>>& stringById() const {
            return stringById_;
        }
        // The text of `stringId`, or false when this language does not know it.
        bool TryGetString(std::string_view stringId, std::string& localisedString) const;

    private:
        void Load();

        std::string languageCode_;
        // One shared buffer per file: a text nested in another shares its characters, so a
        // language takes memory in proportion to its files.
        std::vector<std::shared_ptr<const std::string>> texts_;
        std::map<std::string, std::string_view, std::less<>> stringById_;
    };

    // The built-in default code.
    static constexpr std::string_view defaultLanguageCode = "en";

    // A code that may name a language folder: one or more ASCII letters, digits, '-' or '_'.
    // Anything else (a path, an empty text) is refused before any file is read.
    static bool IsLanguageCode(std::string_view code);

    // The set default once one has been set, else the built-in "en".
    static std::string DefaultLanguageCode();
    static void SetDefaultLanguageCode(std::string code);
    // The set selection once one has been set, else the built-in "en" (never the set default).
    static std::string SelectedLanguageCode();
    static void SetSelectedLanguageCode(std::string code);

    static std::string GetString(std::string_view stringId);
    static std::string GetString(std::string_view stringId, std::string_view languageCode);

    // The text with its 16-bit code units in reverse order (a UTF-8 text is reversed as the
    // UTF-16 text it encodes). No look-up applies it.
    static std::string Reverse(std::string_view text);

private:
    static std::string _GetOrientedString(std::string_view stringId, std::string_view languageCode);
    static std::string _GetString(std::string_view stringId, std::string_view languageCode);
    // The cached language, or a new one loaded now. nullptr when no runtime runs.
    static const LocalizedLanguage* GetLanguage(std::string_view code);
    static const LocalizedLanguage* CreateLanguage(std::string_view code);
    static const LocalizedLanguage* GetDefaultLanguage();
};

}  // namespace kit
