// System languages: the language of a locale text, which locale variable decides, and the
// user's languages in their order of preference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/app/system_language.h"

namespace system_language_test {

using engine::SystemLanguage;

// Checks how locale variables become the user's languages. SystemLanguageOfLocale turns one locale
// text into a language, MessagesLocale picks the text that decides, and PreferredLanguages gives
// the ordered list, whose first entry must agree with the other two combined. The tables pass the
// variables as arguments. One test changes the real process variables and puts them back, because
// Application reads them when it is created. The rest cover the language code, the names of the
// values and replacing the answer by hand.
struct LocaleCase {
    const char* locale;
    SystemLanguage expected;
};

class LocaleLanguage : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleLanguage, IsTheLanguageOfItsLanguagePart) {
    const LocaleCase& c = GetParam();
    // Names are compared instead of enum values so that a failure prints readable languages.
    // EveryValueHasAName checks the names themselves.
    EXPECT_EQ(engine::SystemLanguageName(engine::SystemLanguageOfLocale(c.locale)),
              engine::SystemLanguageName(c.expected))
        << c.locale;
}

// The language part ends at '_', '-', '.' or '@', and its case does not matter. In these rows the
// region or script changes the answer only for Chinese: CN and Hans are simplified, TW and HK
// traditional, and plain "zh" is neither. The C locale is matched with its case, so "C" is English
// but "c" is Unknown. "fil_PH" is Unknown here although LanguageFromLocale gives the code "fil"
// for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleLanguage,
    ::testing::Values(
        LocaleCase{"fr_FR.UTF-8", SystemLanguage::French}, LocaleCase{"fr", SystemLanguage::French},
        LocaleCase{"fr_CA", SystemLanguage::French}, LocaleCase{"FR_fr", SystemLanguage::French},
        LocaleCase{"en_GB.UTF-8", SystemLanguage::English},
        LocaleCase{"de_DE@euro", SystemLanguage::German},
        LocaleCase{"pt_BR", SystemLanguage::Portuguese},
        LocaleCase{"es-MX", SystemLanguage::Spanish},
        LocaleCase{"nb_NO.UTF-8", SystemLanguage::Norwegian},
        LocaleCase{"sr_RS@latin", SystemLanguage::SerboCroatian},
        LocaleCase{"he_IL", SystemLanguage::Hebrew}, LocaleCase{"iw_IL", SystemLanguage::Hebrew},
        LocaleCase{"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        LocaleCase{"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        LocaleCase{"zh_HK", SystemLanguage::ChineseTraditional},
        LocaleCase{"zh-Hans", SystemLanguage::ChineseSimplified},
        LocaleCase{"zh", SystemLanguage::Chinese},
        LocaleCase{"ja_JP.eucJP", SystemLanguage::Japanese},
        LocaleCase{"C", SystemLanguage::English}, LocaleCase{"C.UTF-8", SystemLanguage::English},
        LocaleCase{"POSIX", SystemLanguage::English}, LocaleCase{"", SystemLanguage::English},
        LocaleCase{"eo", SystemLanguage::Unknown}, LocaleCase{"fil_PH", SystemLanguage::Unknown},
        LocaleCase{"12_34", SystemLanguage::Unknown}, LocaleCase{"c", SystemLanguage::Unknown}));

struct PrecedenceCase {
    // A list separated by colons, unlike the other variables, which hold one locale each.
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    // The deciding text as it was written, with its region and codeset, not yet a language.
    const char* expected;
};

class MessagesLocale : public ::testing::TestWithParam<PrecedenceCase> {};

TEST_P(MessagesLocale, FollowsLanguageThenLcAllLcMessagesLang) {
    const PrecedenceCase& c = GetParam();
    // The fixture has the function's name, so without engine:: the name would mean the class.
    EXPECT_EQ(engine::MessagesLocale(c.language, c.lcAll, c.lcMessages, c.lang), c.expected);
}

// LC_ALL, LC_MESSAGES and LANG give the locale: the first that is not empty, or "C". In
// "eo:pt_BR:en" the entry eo is Unknown and is skipped, so pt_BR is taken. In "::es" the empty
// entries are skipped. With LC_ALL "C.UTF-8" and LANG "de_DE" the locale is C, so "fr" is not
// looked at.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessagesLocale,
    ::testing::Values(PrecedenceCase{nullptr, nullptr, nullptr, nullptr, "C"},
                      PrecedenceCase{"", "", "", "", "C"},
                      PrecedenceCase{nullptr, nullptr, nullptr, "fr_FR.UTF-8", "fr_FR.UTF-8"},
                      PrecedenceCase{nullptr, "it_IT", "fr_FR", "de_DE", "it_IT"},
                      PrecedenceCase{nullptr, "", "fr_FR", "de_DE", "fr_FR"},
                      // LANGUAGE wins over the locale, its first known entry is taken...
                      PrecedenceCase{"fr:en", nullptr, nullptr, "de_DE.UTF-8", "fr"},
                      PrecedenceCase{"eo:pt_BR:en", nullptr, nullptr, "de_DE.UTF-8", "pt_BR"},
                      PrecedenceCase{"::es", "it_IT", nullptr, nullptr, "es"},
                      // ...unless none is known,
                      PrecedenceCase{"eo", nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8"},
                      // and it is ignored under the C locale, as gettext does.
                      PrecedenceCase{"fr", nullptr, nullptr, nullptr, "C"},
                      PrecedenceCase{"fr", "C.UTF-8", nullptr, "de_DE", "C.UTF-8"},
                      PrecedenceCase{"fr", nullptr, nullptr, "POSIX", "POSIX"}));

struct PreferenceCase {
    const char* language;
    const char* lcAll;
    const char* lang;
    std::vector<SystemLanguage> expected;
};

class PreferredLanguages : public ::testing::TestWithParam<PreferenceCase> {};

TEST_P(PreferredLanguages, TheListsKnownLanguagesInOrderThenTheLocales) {
    const PreferenceCase& c = GetParam();
    EXPECT_EQ(engine::PreferredLanguages(c.language, c.lcAll, nullptr, c.lang), c.expected);
    // Calling front() needs a list that is never empty: with no variables it holds English, and
    // with nothing known it holds Unknown.
    EXPECT_EQ(engine::PreferredLanguages(c.language, c.lcAll, nullptr, c.lang).front(),
              engine::SystemLanguageOfLocale(
                  engine::MessagesLocale(c.language, c.lcAll, nullptr, c.lang)))
        << "the first is the language of the messages locale";
}

// For "eo:de_AT:fr:de" with LANG "it_IT", eo is dropped, de_AT gives German, fr gives French, the
// last de repeats German and is dropped, and the locale adds Italian at the end. Unknown is listed
// only when nothing else is: "de" with LANG "eo" gives German alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferredLanguages,
    ::testing::Values(
        PreferenceCase{
            "de:fr", nullptr, "fr_FR.UTF-8", {SystemLanguage::German, SystemLanguage::French}},
        PreferenceCase{"eo:de_AT:fr:de",
                       nullptr,
                       "it_IT",
                       {SystemLanguage::German, SystemLanguage::French, SystemLanguage::Italian}},
        PreferenceCase{"de:fr",
                       "es_ES",
                       "it_IT",
                       {SystemLanguage::German, SystemLanguage::French, SystemLanguage::Spanish}},
        PreferenceCase{nullptr, nullptr, "pt_BR", {SystemLanguage::Portuguese}},
        PreferenceCase{nullptr, nullptr, nullptr, {SystemLanguage::English}},
        // The list is ignored under the C locale.
        PreferenceCase{"de:fr", nullptr, "C.UTF-8", {SystemLanguage::English}},
        PreferenceCase{"eo", nullptr, "eo", {SystemLanguage::Unknown}},
        PreferenceCase{"de", nullptr, "eo", {SystemLanguage::German}}));

// The variables of the process, as the application reads them when it is created.
TEST(SystemLanguage, TheApplicationReadsTheWholeListFromTheEnvironment) {
    struct Saved {
        const char* name;
        // Empty means the variable was not set, which is kept apart from set to an empty text so
        // that the restore is exact.
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    // All four are cleared, since an LC_ALL left over from the machine would win over the LANG set
    // below.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // The text is copied because the pointer from getenv may no longer be valid once the
        // variable is removed.
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        ::unsetenv(name);
    }
    ::setenv("LANGUAGE", "de:fr", 1);
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    {
        // Has to come after the variables are set. LANG adds nothing to the list, as French is
        // already in it.
        engine::Application app;
        EXPECT_EQ(app.SystemLanguages(),
                  (std::vector<SystemLanguage>{SystemLanguage::German, SystemLanguage::French}));
        EXPECT_EQ(app.SystemLanguage(), SystemLanguage::German);
    }
    // A failed EXPECT above still reaches this loop. An ASSERT would return early and leave the
    // changed variables to later tests in the process.
    for (const Saved& s : saved) {
        if (s.value)
            ::setenv(s.name, s.value->c_str(), 1);
        else
            ::unsetenv(s.name);
    }
}

TEST(SystemLanguage, TheCodeFollowsTheSameVariables) {
    EXPECT_EQ(engine::Application::LanguageFromLocale("fr:en", nullptr, nullptr, "de_DE"), "fr");
    EXPECT_EQ(engine::Application::LanguageFromLocale("fr", nullptr, nullptr, "C"), "en");
    EXPECT_EQ(engine::Application::LanguageFromLocale(nullptr, nullptr, nullptr, "de_DE"), "de");
}

TEST(SystemLanguage, EveryValueHasAName) {
    for (const engine::EnumEntry& entry : engine::EnumNames<SystemLanguage>::entries)
        EXPECT_EQ(engine::SystemLanguageName(static_cast<SystemLanguage>(entry.value)), entry.name);
    // Unknown has to stay the last entry, so a language appended after it fails here.
    EXPECT_EQ(engine::EnumNames<SystemLanguage>::entries.back().value,
              static_cast<int>(SystemLanguage::Unknown));
}

TEST(SystemLanguage, TheApplicationAnswerCanBeReplaced) {
    engine::Application app;
    // Setting one language replaces the whole list, not just its first entry.
    app.SetSystemLanguage(SystemLanguage::French);
    EXPECT_EQ(app.SystemLanguage(), SystemLanguage::French);
    EXPECT_EQ(app.SystemLanguages(), std::vector<SystemLanguage>{SystemLanguage::French});
    app.SetSystemLanguages({SystemLanguage::German, SystemLanguage::French});
    EXPECT_EQ(app.SystemLanguage(), SystemLanguage::German);
    // An empty list must still leave an answer, so the single language falls back to English.
    app.SetSystemLanguages({});
    EXPECT_EQ(app.SystemLanguage(), SystemLanguage::English);
}

}  // namespace system_language_test
