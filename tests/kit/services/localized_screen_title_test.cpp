// Localised screen titles: the level title and the completed screen's title taken from the
// selected language, cased, before the screens read them; empty ids leave the scene's values.
#include <gtest/gtest.h>

#include <string>

#include "kit/services/language.h"
#include "kit/services/localized_screen_title.h"
#include "platform/log/log.h"
#include "services_fixture.h"
#include "ui/screens/game_over.h"
#include "ui/screens/kiv_welcome_screen.h"
#include "ui/screens/level_completed.h"

namespace localized_screen_title_test {

using engine::SystemLanguage;
using ECaseMode = kit::LocalizedUIText::ECaseMode;

// The constructor writes the same two ids in both languages, and Build then starts a runtime,
// boots a one-screen scene and hands back the screen. The tests read its public title fields
// straight after the boot, without running a frame.
class LocalizedScreenTitleTest : public services_test::ServicesTest {
protected:
    LocalizedScreenTitleTest() {
        Strings("en/screens.xml", {{"level", "Level"}, {"done", "Level completed!"}});
        Strings("fr/screens.xml", {{"level", "Niveau"}, {"done", "Niveau terminé !"}});
    }

    // A scene of a Language and one screen of type Screen with a localised title on it.
    template <class Screen>
    Screen& Build(SystemLanguage language, const std::string& levelId, const std::string& titleId,
                  ECaseMode mode) {
        // Launch replaces the runtime, so it comes before the scene is added. A test may therefore
        // call Build repeatedly, but the screen returned by an earlier call is destroyed with its
        // runtime and must not be used after the next call.
        Launch(language);
        // Captures copies of the ids, because the lambda is stored and the caller's strings may be
        // temporaries.
        Scene("Level", [=](Roots& roots) {
            // The screen comes first: the ranks, not the order in the file, decide.
            engine::GameObject& screen = Root(roots, "Screen");
            screen.AddComponent<Screen>();
            auto& title = screen.AddComponent<kit::LocalizedScreenTitle>();
            title.levelTitle.localisationID = levelId;
            title.title.localisationID = titleId;
            title.caseMode = mode;
            Root(roots, "Language").AddComponent<kit::Language>();
        });
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a reference.
        EXPECT_TRUE(rt().Boot("Level"));
        return *rt().GetWorld().Find("Screen")->GetComponent<Screen>();
    }
};

TEST_F(LocalizedScreenTitleTest, TheLevelTitleComesFromTheSelectedLanguage) {
    struct Case {
        SystemLanguage language;
        ECaseMode mode;
        const char* levelTitle;
    };
    // The expected titles end in a space that the language files do not have: "Niveau" becomes
    // "Niveau ", or "NIVEAU " in upper case.
    const Case cases[] = {
        {SystemLanguage::English, ECaseMode::ForceUpperCase, "LEVEL "},
        {SystemLanguage::French, ECaseMode::ForceUpperCase, "NIVEAU "},
        {SystemLanguage::French, ECaseMode::None, "Niveau "},
        {SystemLanguage::English, ECaseMode::ForceLowerCase, "level "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelTitle);
        auto& screen = Build<ui::KivWelcomeScreen>(c.language, "level", "", c.mode);
        EXPECT_EQ(screen.LevelTitle, c.levelTitle);
    }
}

TEST_F(LocalizedScreenTitleTest, TheCompletedScreensTitleIsLocalisedAndEmptyIdsChangeNothing) {
    // Both checks on `completed` must stay ahead of the second Build, which ends the runtime that
    // owns this screen.
    auto& completed =
        Build<ui::LevelCompleted>(SystemLanguage::French, "", "done", ECaseMode::ForceUpperCase);
    EXPECT_EQ(completed.Title, "NIVEAU TERMINÉ !");
    EXPECT_EQ(completed.LevelTitle, "LEVEL ") << "no level title id: the scene's value stays";

    // The English "done" text is "Level completed!", so "Level failed!" can only be the screen's
    // own value, left alone by the empty id.
    auto& over = Build<ui::GameOver>(SystemLanguage::English, "", "", ECaseMode::None);
    EXPECT_EQ(over.Title, "Level failed!");
    EXPECT_EQ(over.LevelTitle, "LEVEL ");
}

TEST_F(LocalizedScreenTitleTest, WithoutAScreenOnItsObjectItWritesAnError) {
    engine::LogCapture capture;
    Add("Lonely", [](engine::GameObject& o) { o.AddComponent<kit::LocalizedScreenTitle>(); });
    // Asserted, not just expected, because the next line indexes the first error.
    ASSERT_EQ(Errors(capture).size(), 1u);
    EXPECT_NE(Errors(capture)[0].find("Lonely"), std::string::npos);
}

}  // namespace localized_screen_title_test
