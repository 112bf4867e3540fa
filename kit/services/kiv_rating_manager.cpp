// The rating manager's set-up of the rate-prompt package and its level-completion entry.
#include "kit/services/kiv_rating_manager.h"

#include <string>

#include "kit/services/kiv_log.h"
#include "platform/app/application.h"
#include "platform/packages/rate_prompt.h"
#include "platform/runtime/engine.h"

namespace kit {

namespace {

// A runtime without the package (a test that left it out) shows and counts nothing.
engine::RatePrompt* RatePromptPackage() {
    return engine::Runtime::Current().Services().Find<engine::RatePrompt>();
}

}  // namespace

engine::Ref<KivRatingManager> KivRatingManager::instance_;

void KivRatingManager::Awake() {
    if (instance_ && instance_.Get() != this) {
        engine::Destroy(GetGameObject());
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

    engine::RatePromptTexts texts;
    texts.title = m_title;
    texts.rateButton = m_rateButtonTitle;
    texts.rejectButton = m_rejectButtonTitle;
    texts.postponeButton = m_postponeButtonTitle;
    texts.message = m_message;

    engine::RatePromptSettings settings;
    settings.useIosNativeReview = true;

    if (engine::RatePrompt* prompt = RatePromptPackage())
        prompt->Initialize(storeLink, conditions, texts, settings);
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

void KivRatingManager::ShowRatePanel() {
    if (engine::RatePrompt* prompt = RatePromptPackage()) prompt->Show();
}

}  // namespace kit
