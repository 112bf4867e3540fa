// Language: the initial language (stored choice, device language, default), the refusal of
// stored codes that are not language codes, the player's choice and the single instance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/services/language.h"
#include "kit/services/localization.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "services_fixture.h"

namespace language_test {

using engine::SystemLanguage;
using kit::Language;
using kit::Localization;

// Checks which language a start-up ends with, by planting a device language, a stored code or a
// changed definition and then adding the Language component. The order matters: Launch, then Store
// or configuration, then AddLanguage, because the component picks its language as it starts.
// Results are read from the component and from the static Localization, which must agree. Error
// lines are collected by a LogCapture opened before the step under test. Later tests cover the
// player's own choice and a second component in the same scene.
class LanguageSelection : public services_test::ServicesTest {
protected:
    LanguageSelection() {
        // The id "play" has a different text in each language, so one look-up shows which language
        // answered.
        Strings("en/menu.xml", {{"play", "Play"}});
        Strings("fr/menu.xml", {{"play", "Jouer"}});
    }

    // The callback captures a local by reference, so it has to run before Add returns. `configure`
    // runs right after the component is attached, which lets a test change the defaults and
    // definitions before the language is picked.
    Language& AddLanguage(const std::function<void(Language&)>& configure = {}) {
        Language* language = nullptr;
        Add("Language", [&](engine::GameObject& o) {
            language = &o.AddComponent<Language>();
            if (configure) configure(*language);
        });
        return *language;
    }

    // Writes the preference directly instead of going through SetSelectedLanguageCode, so a test
    // can plant codes which that method would refuse. Call it before AddLanguage, or start-up will
    // not see the value.
    void Store(const std::string& code) {
        rt().Prefs().SetString(Language::SELECTED_LANGUAGE_CODE_SAVE_KEY, code);
    }
};

struct InitialCase {
    const char* name;
    SystemLanguage device;
    const char* stored;  // nullptr: no stored choice
    const char* expected;
};

class InitialLanguage : public LanguageSelection,
                        public ::testing::WithParamInterface<InitialCase> {};

// Each row runs one start-up. With a German device and nothing stored, no definition answers to
// German, so the default gives "en".
TEST_P(InitialLanguage, StoredChoiceThenDeviceLanguageThenDefault) {
    const InitialCase& c = GetParam();
    Launch(c.device);
    if (c.stored) Store(c.stored);
    engine::LogCapture log;
    Language& language = AddLanguage();
    EXPECT_EQ(language.SelectedLanguageCode(), c.expected);
    EXPECT_EQ(Localization::SelectedLanguageCode(), c.expected);
    // The default stays "en" even in the rows that select "fr"; selection and default are separate
    // values.
    EXPECT_EQ(Localization::DefaultLanguageCode(), "en");
    // This holds for the unsupported "xx" as well: it is a well-formed code, so it is accepted
    // without an error line.
    EXPECT_TRUE(Errors(log).empty());
    // Start-up never writes the choice.
    EXPECT_EQ(rt().Prefs().HasKey(Language::SELECTED_LANGUAGE_CODE_SAVE_KEY), c.stored != nullptr);
}

// The last lambda turns `name` into the test's suffix, so names must be unique and hold only
// characters GoogleTest allows.
INSTANTIATE_TEST_SUITE_P(
    Cases, InitialLanguage,
    ::testing::Values(InitialCase{"FrenchDevice", SystemLanguage::French, nullptr, "fr"},
                      InitialCase{"EnglishDevice", SystemLanguage::English, nullptr, "en"},
                      InitialCase{"DeviceWithoutDefinition", SystemLanguage::German, nullptr, "en"},
                      InitialCase{"UnknownDevice", SystemLanguage::Unknown, nullptr, "en"},
                      InitialCase{"StoredWinsOverDevice", SystemLanguage::English, "fr", "fr"},
                      InitialCase{"StoredEnglishOnFrenchDevice", SystemLanguage::French, "en",
                                  "en"},
                      // A stored code is not checked against the supported languages.
                      InitialCase{"StoredUnsupported", SystemLanguage::French, "xx", "xx"}),
    [](const auto& info) { return std::string(info.param.name); });

// Languages without a definition are passed over in order: Unknown and Spanish are skipped and
// French gives "fr". With German, English, French the answer is "en", because English comes before
// French.
TEST_F(LanguageSelection, TheFirstOfTheDevicesLanguagesThatIsSupportedWins) {
    struct Case {
        std::vector<SystemLanguage> device;  // most wanted first
        const char* expected;
    };
    const Case cases[] = {
        {{SystemLanguage::German, SystemLanguage::French}, "fr"},
        {{SystemLanguage::German, SystemLanguage::English, SystemLanguage::French}, "en"},
        {{SystemLanguage::Unknown, SystemLanguage::Spanish, SystemLanguage::French}, "fr"},
        {{SystemLanguage::German, SystemLanguage::Italian}, "en"},  // none: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new run for each case, so the Language of the previous case is not still there as the
        // single instance.
        Launch();
        rt().App().SetSystemLanguages(c.device);
        EXPECT_EQ(AddLanguage().SelectedLanguageCode(), c.expected);
    }
}

// "xx" stays selected but has no files, so the look-up misses and falls back to English.
TEST_F(LanguageSelection, AnUnsupportedStoredCodeShowsTheEnglishTexts) {
    Store("xx");
    AddLanguage();
    EXPECT_EQ(Localization::GetString("play"), "Play");
}

// German has no definition, so the selection falls to the default, which is French here.
// Localization must receive both codes, and the text proves that look-ups use them.
TEST_F(LanguageSelection, TheDefaultDeviceLanguageDecidesTheDefaultCode) {
    Launch(SystemLanguage::German);
    AddLanguage([](Language& l) { l.defaultSystemLanguage = SystemLanguage::French; });
    EXPECT_EQ(Localization::DefaultLanguageCode(), "fr");
    EXPECT_EQ(Localization::SelectedLanguageCode(), "fr");
    EXPECT_EQ(Localization::GetString("play"), "Jouer");
}

// Neither the German device nor the Spanish default has a definition, so the last resort is "en".
// Comparing the whole list also proves that there is just one error line.
TEST_F(LanguageSelection, ADefaultWithoutDefinitionIsReportedAndEnglishIsTheDefault) {
    Launch(SystemLanguage::German);
    engine::LogCapture log;
    Language& language =
        AddLanguage([](Language& l) { l.defaultSystemLanguage = SystemLanguage::Spanish; });
    EXPECT_EQ(language.DefaultLanguageCode(), "en");
    EXPECT_EQ(language.SelectedLanguageCode(), "en");
    EXPECT_EQ(Errors(log),
              std::vector<std::string>{"[KIV GAME KIT] :: Language: no supported language answers "
                                       "to the default Spanish; \"en\" is the default"});
}

TEST_F(LanguageSelection, TwoDefinitionsForOneDeviceLanguageKeepTheFirst) {
    Launch(SystemLanguage::French);
    engine::LogCapture log;
    // emplace_back puts "fr-CA" behind the existing French definition, so "fr" is the first of the
    // two.
    Language& language = AddLanguage(
        [](Language& l) { l.supportedLanguage.emplace_back(SystemLanguage::French, "fr-CA"); });
    EXPECT_EQ(language.SelectedLanguageCode(), "fr");
    // ASSERT rather than EXPECT, because the next check indexes the first entry.
    ASSERT_EQ(Errors(log).size(), 1u);
    EXPECT_EQ(Errors(log)[0],
              "[KIV GAME KIT] :: Language: \"fr\" and \"fr-CA\" both answer to French; \"fr\" is "
              "kept");
}

struct RefusedCase {
    const char* name;
    const char* stored;          // nullptr: the code comes from the device's definition
    const char* definitionCode;  // the code of the French definition
    SystemLanguage defaultLanguage;
    const char* expected;
};

class RefusedCode : public LanguageSelection, public ::testing::WithParamInterface<RefusedCase> {};

// The device is French in each row, yet the rows with a refused stored code and an English default
// expect "en": a refused choice goes to the default language, not on to the device's.
TEST_P(RefusedCode, GivesOneErrorLineAndTheDefaultLanguage) {
    const RefusedCase& c = GetParam();
    Launch(SystemLanguage::French);
    if (c.stored) Store(c.stored);
    engine::LogCapture log;
    Language& language = AddLanguage([&](Language& l) {
        l.defaultSystemLanguage = c.defaultLanguage;
        // Index 1 is the French definition, so the component must already hold its built-in list
        // when this callback runs.
        l.supportedLanguage[1].languageCode = c.definitionCode;
    });
    EXPECT_EQ(language.SelectedLanguageCode(), c.expected);
    EXPECT_EQ(Localization::SelectedLanguageCode(), c.expected);
    // Look-ups read the default language's folder and no other.
    Localization::GetString("play");
    // Read after the look-up, so a second complaint caused by the look-up would break the count of
    // one.
    const std::vector<std::string> errors = Errors(log);
    ASSERT_EQ(errors.size(), 1u);
    const std::string refused = c.stored ? c.stored : c.definitionCode;
    EXPECT_NE(errors[0].find("\"" + refused + "\" is not a language code"), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("\"" + std::string(c.expected) + "\" is used"), std::string::npos)
        << errors[0];
    // The stored value stays as it was.
    if (c.stored) {
        EXPECT_EQ(rt().Prefs().GetString(Language::SELECTED_LANGUAGE_CODE_SAVE_KEY), c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCode,
    ::testing::Values(
        RefusedCase{"StoredParent", "../x", "fr", SystemLanguage::English, "en"},
        RefusedCase{"StoredEscape", "en/../../etc", "fr", SystemLanguage::English, "en"},
        RefusedCase{"StoredEmpty", "", "fr", SystemLanguage::English, "en"},
        RefusedCase{"StoredWithFrenchDefault", "../fr", "fr", SystemLanguage::French, "fr"},
        RefusedCase{"DeviceDefinition", nullptr, "fr/..", SystemLanguage::English, "en"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageSelection, ThePlayersChoiceIsStoredAndAnnouncedOnce) {
    Language& language = AddLanguage();
    int changes = 0;
    // Subscribed after AddLanguage, so only changes made by the calls below are counted.
    engine::EventId id = Language::OnLanguageChange.Subscribe([&] { ++changes; });

    language.SetSelectedLanguageCode("fr");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Localization::SelectedLanguageCode(), "fr");
    EXPECT_EQ(rt().Prefs().GetString(Language::SELECTED_LANGUAGE_CODE_SAVE_KEY), "fr");

    // Choosing the current language again is no change, so the count stays at 1.
    language.SetSelectedLanguageCode("fr");
    EXPECT_EQ(changes, 1);

    engine::LogCapture log;
    // A refused code leaves the selection, the stored value and the count untouched, and costs one
    // error line.
    language.SetSelectedLanguageCode("../fr");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(language.SelectedLanguageCode(), "fr");
    EXPECT_EQ(rt().Prefs().GetString(Language::SELECTED_LANGUAGE_CODE_SAVE_KEY), "fr");
    EXPECT_EQ(Errors(log).size(), 1u);
    // The event is static and the handler refers to the local `changes`, so it must be removed
    // before the test returns.
    Language::OnLanguageChange.Unsubscribe(id);

    // The next launch starts in the chosen language whatever the device says.
    Launch(SystemLanguage::English);
    EXPECT_EQ(AddLanguage().SelectedLanguageCode(), "fr");
}

// Only the second component has French as its default. Had it taken effect, the default code would
// be "fr" instead of "en".
TEST_F(LanguageSelection, ASecondLanguageDestroysItsObjectAndChangesNothing) {
    Launch(SystemLanguage::French);
    Scene("Title", [](Roots& roots) {
        Root(roots, "First").AddComponent<Language>();
        Root(roots, "Second").AddComponent<Language>().defaultSystemLanguage =
            SystemLanguage::French;
    });
    ASSERT_TRUE(rt().Boot("Title"));
    // The references are taken before the frame runs, and afterwards they tell which of the two
    // objects is still alive.
    engine::Ref<engine::GameObject> first = rt().GetWorld().Find("First");
    engine::Ref<engine::GameObject> second = rt().GetWorld().Find("Second");
    Step();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(&Language::Instance()->GetGameObject(), first.Get());
    EXPECT_EQ(Localization::DefaultLanguageCode(), "en");

    // Destroying the surviving object must also clear Instance, or it would point at a dead
    // component.
    engine::Destroy(*first);
    Step();
    EXPECT_EQ(Language::Instance(), nullptr);
}

}  // namespace language_test
