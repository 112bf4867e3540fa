// The rating manager's set-up of the rate-prompt package and its level-completion entry.
#include "kit/services/kiv_rating_manager.h"

#include <string>

#include "kit/services/kiv_log.h"
#include "kit/services/localization.h"
#include "platform/app/application.h"
#include "platform/packages/rate_prompt.h"
#include "platform/runtime/engine.h"
#include "ui/screens/level_completed.h"

namespace kit {

namespace {

// A runtime without the package (a test that left it out) shows and counts nothing.
engine::RatePrompt* RatePromptPackage() {
    return engine::Runtime::Current().Services().Find<engine::RatePrompt>();
}

}  // namespace

// Hands the rating texts and conditions to the rate-prompt package, then passes level completions
// on to it. Awake claims the shared instance before it configures the package, and a later success
// runs through the counter and then the request to show.
engine::Ref<KivRatingManager> KivRatingManager::instance_;

void KivRatingManager::Awake() {
    if (instance_ && instance_.Get() != this) {
        engine::Destroy(GetGameObject());
        // Leaving before Initialize keeps a duplicate's texts and conditions from replacing those
        // of the first manager.
        return;
    }
    instance_ = this;
    Initialize();
}

void KivRatingManager::OnDestroy() {
    if (instance_.Get() == this) instance_.Reset();
}

void KivRatingManager::Initialize() {
    const std::string bundleId = engine::App().BundleIdentifier();
    const std::string storeLink = engine::RatePrompt::BuildStoreLink(bundleId, bundleId);

    engine::RatePromptConditions conditions;
    conditions.minSessions = 0;
    conditions.minCustomEvents = m_minGameBeforeRating;
    conditions.delayAfterInstallSeconds = m_delayAfterInitializeGameInSecond;
    conditions.delayAfterLaunchSeconds = m_delayAfterInitializeGameInSecond;
    conditions.postponeCooldownSeconds = m_postponeCooldownInSeconds;
    conditions.requireInternet = true;

    engine::RatePromptSettings settings;
    settings.useIosNativeReview = true;

    if (engine::RatePrompt* prompt = RatePromptPackage())
        prompt->Initialize(storeLink, conditions, LocalisedTexts(), settings);
}

engine::RatePromptTexts KivRatingManager::LocalisedTexts() const {
    auto localised = [](const std::string& idOrText) {
        return idOrText.empty() ? std::string() : Localization::GetString(idOrText);
    };
    engine::RatePromptTexts texts;
    texts.title = localised(m_title);
    texts.rateButton = localised(m_rateButtonTitle);
    texts.rejectButton = localised(m_rejectButtonTitle);
    texts.postponeButton = localised(m_postponeButtonTitle);
    texts.message = localised(m_message);
    return texts;
}

void KivRatingManager::NotifyShowRatePanelOpportunity(bool success) {
    KivLog::Log(std::string("Kiv Rating Manager : Try to show Rate Panel with showRatePanel = ") +
                (success ? "True" : "False"));
    if (!success) return;
    TryToShowRatePanel();
}

void KivRatingManager::TryToShowRatePanel() {
    KivLog::Log("Kiv Rating Manager : Try to show Rate Panel => Increase Custom Counter");
    if (engine::RatePrompt* prompt = RatePromptPackage()) prompt->IncrementCustomCounter(1);
    ShowRatePanel();
}

// The completion is reported before the session switches its screens, so whether a
// level-completed screen shows is known only in the next update.
void KivRatingManager::ShowRatePanel() { showPending_ = true; }

void KivRatingManager::Update() {
    if (!showPending_) return;
    ui::LevelCompleted* screen = ui::LevelCompleted::Instance();
    // A screen that is not shown for this completion never fades in: ask at once then.
    if (screen && screen->IsActiveAndEnabled() && !screen->InstructionIsShown()) return;
    showPending_ = false;
    ShowRatePanelNow();
}

void KivRatingManager::ShowRatePanelNow() {
    engine::RatePrompt* prompt = RatePromptPackage();
    if (!prompt) return;
    // The language may have been selected after this manager was created.
    if (prompt->IsInitialized())
        prompt->Initialize(prompt->StoreLink(), prompt->Conditions(), LocalisedTexts(),
                           prompt->Settings());
    prompt->Show();
}

}  // namespace kit
