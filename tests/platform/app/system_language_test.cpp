// System languages: the language of a locale text, and which locale variable decides.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/application.h"
#include "platform/app/system_language.h"

namespace system_language_test {

using engine::SystemLanguage;

// The locale is a C string handed straight to the parser, so a row can hold anything an
// environment variable could, including the empty text.
struct LocaleCase {
    const char* locale;
    SystemLanguage expected;
};

class LocaleLanguage : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleLanguage, IsTheLanguageOfItsLanguagePart) {
    const LocaleCase& c = GetParam();
    // Both sides go through SystemLanguageName, so the comparison is made on names instead of enum
    // numbers, and the streamed locale tells which row failed.
    EXPECT_EQ(engine::SystemLanguageName(engine::SystemLanguageOfLocale(c.locale)),
              engine::SystemLanguageName(c.expected))
        << c.locale;
}

// Language codes match in either case ("FR_fr" is French), and the codeset after '.' or the
// modifier after '@' changes nothing. The special names are case-sensitive: "C" is English, "c" is
// Unknown. "fil_PH" checks that a three-letter code is not cut down to its first two letters. Only
// Chinese depends on what follows the language: CN or Hans gives simplified, TW or HK traditional,
// and a bare "zh" the general value.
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

// A null field stands for an unset variable and "" for one set to nothing; the first two rows
// require both to lead to "C".
struct PrecedenceCase {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
};

class MessagesLocale : public ::testing::TestWithParam<PrecedenceCase> {};

TEST_P(MessagesLocale, FollowsLanguageThenLcAllLcMessagesLang) {
    const PrecedenceCase& c = GetParam();
    // The four values are passed as arguments, so the rows hold whatever locale variables the
    // machine running the test has set.
    EXPECT_EQ(engine::MessagesLocale(c.language, c.lcAll, c.lcMessages, c.lang), c.expected);
}

// The chosen text comes back whole: "eo:pt_BR:en" skips the unknown "eo" and gives "pt_BR", region
// included. In "::es" the empty entries are skipped, although an empty locale on its own counts as
// English. In the row with "C.UTF-8" and "de_DE", LC_ALL settles the locale first, so LANGUAGE is
// ignored even though LANG names a real language.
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

TEST(SystemLanguage, TheCodeFollowsTheSameVariables) {
    EXPECT_EQ(engine::Application::LanguageFromLocale("fr:en", nullptr, nullptr, "de_DE"), "fr");
    // LANG is "C", so the "fr" in LANGUAGE is not considered and the C locale itself gives
    // English.
    EXPECT_EQ(engine::Application::LanguageFromLocale("fr", nullptr, nullptr, "C"), "en");
    EXPECT_EQ(engine::Application::LanguageFromLocale(nullptr, nullptr, nullptr, "de_DE"), "de");
}

TEST(SystemLanguage, EveryValueHasAName) {
    for (const engine::EnumEntry& entry : engine::EnumNames<SystemLanguage>::entries)
        EXPECT_EQ(engine::SystemLanguageName(static_cast<SystemLanguage>(entry.value)), entry.name);
    // Unknown has to stay the last entry of the name table, so a new language must be added before
    // it.
    EXPECT_EQ(engine::EnumNames<SystemLanguage>::entries.back().value,
              static_cast<int>(SystemLanguage::Unknown));
}

TEST(SystemLanguage, TheApplicationAnswerCanBeReplaced) {
    engine::Application app;
    app.SetSystemLanguage(SystemLanguage::French);
    EXPECT_EQ(app.SystemLanguage(), SystemLanguage::French);
}

}  // namespace system_language_test
