// The language table and the locale rules of SystemLanguage.
#include "platform/app/system_language.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace engine {

namespace {

// Searched from the top by SystemLanguageOfLocale. Codes must be lower case, because SplitLocale
// lowers the language before the comparison. Several codes may share one value: "iw" is the older
// code for "he" and "in" the older one for "id". "zh" gives plain Chinese here, which ChineseOf
// then refines by territory.
constexpr std::pair<std::string_view, SystemLanguage> kLanguageCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

bool IsSetVariable(const char* value) { return value && *value; }

// "fr_FR.UTF-8@euro" -> language "fr", territory "FR". A '-' also separates the territory
// (or script) from the language, as in "zh-Hant".
struct LocaleParts {
    std::string language;
    std::string territory;
};

// Either part may stay empty: "sr@latin" gives language "sr" and no territory, because '@' ends
// the language without opening a territory. Letter case is made uniform here, so later comparisons
// can be exact: "zh-Hant" becomes "zh" and "HANT".
LocaleParts SplitLocale(std::string_view locale) {
    LocaleParts parts;
    std::size_t i = 0;
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    for (; i < locale.size() && locale[i] != '_' && locale[i] != '-' && locale[i] != '.' &&
           locale[i] != '@';
         ++i)
        parts.language.push_back(
            static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i]))));
    if (i < locale.size() && (locale[i] == '_' || locale[i] == '-')) {
        // The first ++i steps over the separator. Copying stops at the codeset or modifier, so
        // "fr_FR.UTF-8@euro" yields just "FR".
        for (++i; i < locale.size() && locale[i] != '.' && locale[i] != '@'; ++i)
            parts.territory.push_back(
                static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i]))));
    }
    return parts;
}

bool IsCLocale(std::string_view locale) {
    // Without a dot, find returns npos and substr keeps the whole text. "C.UTF-8" is cut to "C"
    // and so counts as the C locale.
    std::string_view name = locale.substr(0, locale.find('.'));
    return locale.empty() || name == "C" || name == "POSIX";
}

// Expects the upper-case territory made by SplitLocale; "tw" would fall through to plain Chinese,
// as an empty territory does.
SystemLanguage ChineseOf(std::string_view territory) {
    if (territory == "CN" || territory == "SG" || territory == "HANS")
        return SystemLanguage::ChineseSimplified;
    if (territory == "TW" || territory == "HK" || territory == "MO" || territory == "HANT")
        return SystemLanguage::ChineseTraditional;
    return SystemLanguage::Chinese;
}

}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
    // Looks the name up by number, so the values in EnumNames must stay in step with the order of
    // the enumeration.
    for (const EnumEntry& entry : EnumNames<SystemLanguage>::entries)
        if (entry.value == static_cast<int>(language)) return entry.name;
    return "Unknown";
}

SystemLanguage SystemLanguageOfLocale(std::string_view locale) {
    // Must come before the table search: "C", "POSIX" and an empty text have no code in the table
    // and would end as Unknown.
    if (IsCLocale(locale)) return SystemLanguage::English;
    LocaleParts parts = SplitLocale(locale);
    for (const auto& [code, language] : kLanguageCodes) {
        if (code != parts.language) continue;
        // The territory counts for Chinese alone: "pt_BR" gives Portuguese whatever follows the
        // separator, while "zh_TW" gives ChineseTraditional.
        return language == SystemLanguage::Chinese ? ChineseOf(parts.territory) : language;
    }
    return SystemLanguage::Unknown;
}

namespace {

// The locale of LC_ALL, LC_MESSAGES and LANG, the first one set; "C" when none is.
std::string LocaleVariable(const char* lcAll, const char* lcMessages, const char* lang) {
    // The last choice, lang, is taken untested and may be null or empty, which is why the result
    // is tested again before it is returned.
    const char* chosen = IsSetVariable(lcAll)        ? lcAll
                         : IsSetVariable(lcMessages) ? lcMessages
                                                     : lang;
    return IsSetVariable(chosen) ? chosen : "C";
}

// The entries of LANGUAGE whose language is known, in order; none while the locale is the
// plain C one (gettext ignores the priority list then).
std::vector<std::string_view> KnownListEntries(const char* language, const std::string& locale) {
    // The entries are views into the text of `language`, not copies, so that text must outlive the
    // returned vector.
    std::vector<std::string_view> entries;
    if (IsCLocale(locale) || !IsSetVariable(language)) return entries;
    std::string_view list(language);
    while (!list.empty()) {
        std::size_t colon = list.find(':');
        std::string_view entry = list.substr(0, colon);
        // Empty and unrecognized entries are dropped and the order is kept: "fr::xx:en" leaves
        // "fr" and "en".
        if (!entry.empty() && SystemLanguageOfLocale(entry) != SystemLanguage::Unknown)
            entries.push_back(entry);
        // The last entry has no colon after it. Without this break, npos + 1 would wrap to 0,
        // nothing would be removed and the loop would never end.
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return entries;
}

}  // namespace

std::string MessagesLocale(const char* language, const char* lcAll, const char* lcMessages,
                           const char* lang) {
    std::string locale = LocaleVariable(lcAll, lcMessages, lang);
    std::vector<std::string_view> entries = KnownListEntries(language, locale);
    return entries.empty() ? locale : std::string(entries.front());
}

std::vector<SystemLanguage> PreferredLanguages(const char* language, const char* lcAll,
                                               const char* lcMessages, const char* lang) {
    std::string locale = LocaleVariable(lcAll, lcMessages, lang);
    std::vector<SystemLanguage> languages;
    // Compares languages rather than locale texts, so "pt_BR:pt:en" gives Portuguese once, then
    // English.
    auto add = [&languages](SystemLanguage l) {
        if (std::find(languages.begin(), languages.end(), l) == languages.end())
            languages.push_back(l);
    };
    for (std::string_view entry : KnownListEntries(language, locale))
        add(SystemLanguageOfLocale(entry));
    SystemLanguage ofLocale = SystemLanguageOfLocale(locale);
    // An unknown locale adds nothing after known list entries: "de:fr" with the locale "xx" stays
    // German, French. With no entries, Unknown is added, so the result is never empty.
    if (ofLocale != SystemLanguage::Unknown || languages.empty()) add(ofLocale);
    return languages;
}

}  // namespace engine
