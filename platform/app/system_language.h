// SystemLanguage: the language the device's user reads, as the game tells languages apart.
// It comes from the POSIX locale variables: LANGUAGE (a priority list such as "fr:en") unless
// the locale is "C" or "POSIX", then the first set of LC_ALL, LC_MESSAGES and LANG. The whole
// priority list matters to a game that has texts for some languages only: it takes the first
// language of the list that it has texts for (PreferredLanguages).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/field_visitor.h"

namespace engine {

enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    Unknown,
};

// The name of the value ("French"), as scene files write it.
std::string_view SystemLanguageName(SystemLanguage language);

// The language of one locale text such as "fr_FR.UTF-8", "pt_BR", "sr@latin" or "zh_TW":
// English for "C", "POSIX" (with or without a codeset) and an empty text, Unknown for a
// language this enumeration does not name or a malformed text. Chinese is Simplified for
// China and Singapore, Traditional for Taiwan, Hong Kong and Macau, plain Chinese otherwise.
SystemLanguage SystemLanguageOfLocale(std::string_view locale);

// The locale text that decides the language of messages, by the precedence above; null or
// empty variables are unset. From LANGUAGE the first entry whose language is known is taken;
// when none is, the locale variables decide. Nothing set gives "C".
std::string MessagesLocale(const char* language, const char* lcAll, const char* lcMessages,
                           const char* lang);

// The user's languages, most wanted first, by the same precedence: the known languages of the
// LANGUAGE entries in their order (none while the locale is the C one), then the language of
// the first set of LC_ALL, LC_MESSAGES and LANG (English when none is set). Each language
// appears once; Unknown appears only when nothing else does. The first entry is the language
// of MessagesLocale.
std::vector<SystemLanguage> PreferredLanguages(const char* language, const char* lcAll,
                                               const char* lcMessages, const char* lang);

}  // namespace engine

template <>
struct engine::EnumNames<engine::SystemLanguage> {
    static constexpr std::array<engine::EnumEntry, 43> entries{{
        {"Afrikaans", 0},
        {"Arabic", 1},
        {"Basque", 2},
        {"Belarusian", 3},
        {"Bulgarian", 4},
        {"Catalan", 5},
        {"Chinese", 6},
        {"ChineseSimplified", 7},
        {"ChineseTraditional", 8},
        {"Czech", 9},
        {"Danish", 10},
        {"Dutch", 11},
        {"English", 12},
        {"Estonian", 13},
        {"Faroese", 14},
        {"Finnish", 15},
        {"French", 16},
        {"German", 17},
        {"Greek", 18},
        {"Hebrew", 19},
        {"Hungarian", 20},
        {"Icelandic", 21},
        {"Indonesian", 22},
        {"Italian", 23},
        {"Japanese", 24},
        {"Korean", 25},
        {"Latvian", 26},
        {"Lithuanian", 27},
        {"Norwegian", 28},
        {"Polish", 29},
        {"Portuguese", 30},
        {"Romanian", 31},
        {"Russian", 32},
        {"SerboCroatian", 33},
        {"Slovak", 34},
        {"Slovenian", 35},
        {"Spanish", 36},
        {"Swedish", 37},
        {"Thai", 38},
        {"Turkish", 39},
        {"Ukrainian", 40},
        {"Vietnamese", 41},
        {"Unknown", 42},
    }};
};
