// Loading of the language files and the look-ups with their fallbacks.
#include "kit/services/localization.h"

#include <fmt/format.h>

#include <exception>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/log/log.h"
#include "platform/resources/resource_store.h"
#include "platform/runtime/runtime.h"
#include "platform/xml/xml_document.h"

namespace kit {

namespace {

// The loader writes straight to the engine log, with its own prefix.
constexpr std::string_view kLoaderPrefix = "[KIV GAME KIT] ";

// Tests the top two bits, which are 10 in a continuation byte: 0xA9 gives 0x80 and matches, while
// the lead byte 0xC3 gives 0xC0 and the letter 0x61 gives 0x40.
bool IsUtf8ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// What Localization keeps for a run, as a service of the runtime.
struct LocalizationState {
    // A separate flag records that a code was set, so even an empty code that was set is returned
    // instead of the built-in one.
    bool defaultLanguageCodeOverrided = false;
    std::string overrideDefaultLanguageCode;
    bool languageCodeSelected = false;
    std::string selectedLanguageCode;
    // Map nodes stay in place when others are added, so the pointers GetLanguage hands out survive
    // later loads. The transparent comparison lets a string_view be looked up without building a
    // string.
    std::map<std::string, Localization::LocalizedLanguage, std::less<>> languageByLanguageCode;
};

// The running runtime's state, made on first use; nullptr when no runtime runs.
LocalizationState* State() {
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    if (!runtime) return nullptr;
    if (LocalizationState* state = runtime->Services().Find<LocalizationState>()) return state;
    return &runtime->Services().Set(std::make_unique<LocalizationState>());
}

}  // namespace

// --- LocalizedLanguage -------------------------------------------------------------------

Localization::LocalizedLanguage::LocalizedLanguage(std::string code)
    : languageCode_(std::move(code)) {
    Load();
}

bool Localization::LocalizedLanguage::TryGetString(std::string_view stringId,
                                                   std::string& localisedString) const {
    // On a miss the output text is left untouched, so the caller can pass the same variable to the
    // next language.
    auto it = stringById_.find(stringId);
    if (it == stringById_.end()) return false;
    localisedString = it->second;
    return true;
}

void Localization::LocalizedLanguage::Load() {
    // The map's views point into the buffers of texts_, so the two are always emptied together.
    stringById_.clear();
    texts_.clear();
    if (!IsLanguageCode(languageCode_)) {
        // The code becomes a resource path: only plain codes may, so no file outside the
        // language folders is ever read.
        engine::Log::Error(fmt::format(
            "{}Localization::LocalizedLanguage::Load. Refused the language code \"{}\": a "
            "language code holds only letters, digits, '-' and '_'",
            kLoaderPrefix, languageCode_));
        return;
    }
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    if (!runtime) return;

    std::vector<engine::TextAsset> assets;
    try {
        assets = runtime->Resources().LoadAllText(languageCode_);
    } catch (const std::exception& e) {
        // The language stays constructed but empty, and CreateLanguage caches it that way. Its
        // folder is therefore not read again in this run, and look-ups go on to their fallbacks.
        engine::Log::Error(
            fmt::format("{}Localization::LocalizedLanguage::Load. Error reading {} Msg : {}",
                        kLoaderPrefix, languageCode_, e.what()));
        return;
    }

    for (const engine::TextAsset& asset : assets) {
        engine::XmlDocument document = engine::XmlDocument::Parse(asset.text);
        if (!document.Ok())
            engine::Log::Error(
                fmt::format("{}Localization::LocalizedLanguage::Load. Error parsing {} Msg : {}",
                            kLoaderPrefix, asset.name, document.Fault()));
        // A document that broke off still holds the entries parsed before the fault.
        texts_.push_back(document.CharacterData());
        // The document dies at the end of each pass, but the texts stay valid because texts_
        // already shares its character data. The loop variable is a non-const reference so that
        // the id can be moved out below.
        for (engine::XmlElementText& entry : document.ElementsNamed("String", "id")) {
            if (!entry.attribute) {
                engine::Log::Error(fmt::format(
                    "{}Localization::LocalizedLanguage::Load. A String element without an id in "
                    "{} ({}) is ignored",
                    kLoaderPrefix, asset.name, asset.path));
                continue;
            }
            // The first text of an id wins across all files of the language, so the order in which
            // the store returns the assets decides between duplicates.
            if (stringById_.contains(*entry.attribute)) {
                engine::Log::Error(fmt::format("{}Translation for {} in {} Already exist.",
                                               kLoaderPrefix, *entry.attribute, languageCode_));
                continue;
            }
            // The id is moved only here, after the error line above has had its chance to read it.
            stringById_.emplace(std::move(*entry.attribute), entry.text);
        }
    }
}

// --- Localization ------------------------------------------------------------------------

bool Localization::IsLanguageCode(std::string_view code) {
    if (code.empty()) return false;
    for (char c : code) {
        // Explicit ASCII ranges keep the test independent of the locale. "en-US" passes, while
        // "../en" fails at its first dot and "fr/x" at the slash.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!plain) return false;
    }
    return true;
}

std::string Localization::DefaultLanguageCode() {
    const LocalizationState* state = State();
    return state && state->defaultLanguageCodeOverrided ? state->overrideDefaultLanguageCode
                                                        : std::string(defaultLanguageCode);
}

void Localization::SetDefaultLanguageCode(std::string code) {
    if (LocalizationState* state = State()) {
        state->overrideDefaultLanguageCode = std::move(code);
        state->defaultLanguageCodeOverrided = true;
    }
}

std::string Localization::SelectedLanguageCode() {
    const LocalizationState* state = State();
    return state && state->languageCodeSelected ? state->selectedLanguageCode
                                                : std::string(defaultLanguageCode);
}

void Localization::SetSelectedLanguageCode(std::string code) {
    if (LocalizationState* state = State()) {
        state->selectedLanguageCode = std::move(code);
        state->languageCodeSelected = true;
    }
}

std::string Localization::GetString(std::string_view stringId) {
    return GetString(stringId, SelectedLanguageCode());
}

std::string Localization::GetString(std::string_view stringId, std::string_view languageCode) {
    return _GetOrientedString(stringId, languageCode);
}

std::string Localization::_GetOrientedString(std::string_view stringId,
                                             std::string_view languageCode) {
    return _GetString(stringId, languageCode);
}

// Tries the asked language, then the built-in one, then gives the id itself. With "fr" selected
// and "en" as default, an id missing from the French files gets the English text, and one missing
// from both comes back unchanged. This is why plain text can be passed as an id.
std::string Localization::_GetString(std::string_view stringId, std::string_view languageCode) {
    std::string text;
    if (const LocalizedLanguage* language = GetLanguage(languageCode);
        language && language->TryGetString(stringId, text))
        return text;
    // When "en" is both the asked and the default language, a second look-up would only search the
    // same map again.
    if (languageCode == DefaultLanguageCode()) return std::string(stringId);
    if (const LocalizedLanguage* fallback = GetDefaultLanguage();
        fallback && fallback->TryGetString(stringId, text))
        return text;
    return std::string(stringId);
}

const Localization::LocalizedLanguage* Localization::GetLanguage(std::string_view code) {
    LocalizationState* state = State();
    if (!state) return nullptr;
    // Languages that failed to load are found here as well, so their errors are logged once per
    // run and not at every look-up.
    if (auto it = state->languageByLanguageCode.find(code);
        it != state->languageByLanguageCode.end())
        return &it->second;
    return CreateLanguage(code);
}

const Localization::LocalizedLanguage* Localization::CreateLanguage(std::string_view code) {
    LocalizationState* state = State();
    if (!state) return nullptr;
    // The first argument is the key and the second goes to the LocalizedLanguage constructor,
    // which reads the files at once. The first look-up in a language therefore pays for its whole
    // load.
    auto [it, added] =
        state->languageByLanguageCode.try_emplace(std::string(code), std::string(code));
    return &it->second;
}

const Localization::LocalizedLanguage* Localization::GetDefaultLanguage() {
    // Uses the built-in constant, not the code given to SetDefaultLanguageCode.
    return GetLanguage(defaultLanguageCode);
}

std::string Localization::Reverse(std::string_view text) {
    // Characters outside the Basic Multilingual Plane stay whole: UTF-8 cannot hold the
    // swapped halves of a surrogate pair.
    std::string reversed;
    reversed.reserve(text.size());
    std::size_t end = text.size();
    while (end > 0) {
        // Walks back from the last byte to the lead byte, then copies the character whole. For
        // "aé" (61 C3 A9), end 3 steps start from 2 to 1 and appends C3 A9, then end 1 appends 61,
        // giving "éa". The bound at 0 ends the walk even if the text begins with a continuation
        // byte.
        std::size_t start = end - 1;
        while (start > 0 && IsUtf8ContinuationByte(text[start])) --start;
        reversed.append(text.substr(start, end - start));
        end = start;
    }
    return reversed;
}

}  // namespace kit
