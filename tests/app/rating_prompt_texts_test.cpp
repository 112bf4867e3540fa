// The rating prompt of the shipped scenes speaks the game's language and offers a way to
// decline: its captions come from the language files, in English and in French.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_setup.h"
#include "kit/services/kiv_rating_manager.h"
#include "kit/services/localization.h"
#include "platform/app/application.h"
#include "platform/log/log.h"
#include "platform/packages/rate_prompt.h"
#include "platform/runtime/runtime.h"

namespace {

// One start of the game in a given system language, with the four captions that the prompt must
// show there. The scene name also labels the failures of the case.
struct PromptCase {
    engine::SystemLanguage language;
    const char* scene;
    const char* title;
    const char* rate;
    const char* reject;
    const char* later;
};

TEST(ShippedRatingPrompt, ItsTextsAreInTheGamesLanguageWithAWayToDecline) {
    const PromptCase cases[] = {
        {engine::SystemLanguage::English, "Level1", "Like the game?", "Rate", "No thanks", "Later"},
        {engine::SystemLanguage::French, "Level4", "Le jeu vous plaît ?", "Noter", "Non merci",
         "Plus tard"},
        {engine::SystemLanguage::French, "KitDemo", "Le jeu vous plaît ?", "Noter", "Non merci",
         "Plus tard"},
        {engine::SystemLanguage::French, "FreeSteering", "Le jeu vous plaît ?", "Noter",
         "Non merci", "Plus tard"},
    };
    // Each case builds its own setup and runtime, so neither the language nor the prompt's state
    // carries over from one case to the next.
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.scene);
        engine::LogCapture log;
        std::unique_ptr<app::GameSetup> setup =
            app::GameSetup::Start(app::Options{}, app::GamePurpose::Report);
        engine::Runtime& runtime = setup->Runtime();
        // Set ahead of Boot, so that whatever reads the system language while the scene starts
        // already finds the one of this case.
        runtime.App().SetSystemLanguage(c.language);
        ASSERT_TRUE(runtime.Boot(c.scene));
        runtime.Step(app::kHeadlessStep);
        kit::KivRatingManager* manager = kit::KivRatingManager::Instance();
        ASSERT_NE(manager, nullptr);
        // The prompt as the package would show it now.
        manager->m_minGameBeforeRating = 0;
        // With no games to play first and no delay to sit out, the prompt can show within a single
        // step instead of after real play time.
        manager->m_delayAfterInitializeGameInSecond = 0;
        manager->Awake();  // configures the package again with these conditions
        // The override makes the result independent of whether the machine running the test has a
        // network.
        runtime.App().SetReachabilityOverride(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        manager->NotifyShowRatePanelOpportunity(true);
        runtime.Step(app::kHeadlessStep);
        const engine::RatePrompt& prompt = *runtime.Services().Find<engine::RatePrompt>();
        // If the prompt stays hidden, the failure prints which of its conditions was not met. The
        // captions are compared only once it is showing.
        ASSERT_TRUE(prompt.IsShowing()) << prompt.UnmetCondition();
        EXPECT_EQ(prompt.Texts().title, c.title);
        EXPECT_EQ(prompt.Texts().rateButton, c.rate);
        // Declining for good and postponing are separate buttons with separate captions, so both
        // are checked.
        EXPECT_EQ(prompt.Texts().rejectButton, c.reject);
        EXPECT_EQ(prompt.Texts().postponeButton, c.later);
        // Ends this runtime before the setup is destroyed and the next case starts another one.
        runtime.Shutdown();
    }
}

}  // namespace
