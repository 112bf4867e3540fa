// The rate-prompt package: asks the player for a store rating once the configured display
// conditions hold. It keeps its statistics (launches, custom events, launch and prompt times,
// the player's answer) in the preference store under "RatePrompt_" keys, starts them afresh
// when the application version changes, and exposes the prompt's state for the window to draw.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore;
class Application;

struct RatePromptConditions {
    int minSessions = 0;
    int minCustomEvents = 0;
    std::int64_t delayAfterInstallSeconds = 0;
    std::int64_t delayAfterLaunchSeconds = 0;
    std::int64_t postponeCooldownSeconds = 0;
    bool requireInternet = true;
};

// Captions of the prompt. An empty button caption means the window shows no such button.
struct RatePromptTexts {
    std::string title{};
    std::string rateButton{};
    std::string rejectButton{};
    std::string postponeButton{};
    std::string message{};
};

struct RatePromptSettings {
    // On iOS, ask through the system's in-app review instead of this prompt (kept for the
    // ports; the desktop build always shows its own prompt).
    bool useIosNativeReview = false;
};

enum class RatePromptAnswer { Rate, Later, Reject };

const char* RatePromptAnswerName(RatePromptAnswer answer);

class RatePrompt {
public:
    // Wall clock in Unix seconds.
    using Clock = std::function<std::int64_t()>;
    static std::int64_t SystemClock();

    // Records this launch at once (see the class comment).
    RatePrompt(PreferenceStore& prefs, const Application& app, Clock clock = SystemClock);
    RatePrompt(const RatePrompt&) = delete;
    RatePrompt& operator=(const RatePrompt&) = delete;

    // The store page of the app: "market://details?id=<googlePlayPackage>" (the game ships on
    // Google Play), or "itms-apps://itunes.apple.com/app/id<appStoreId>" when only an App Store
    // id is given, or empty when both are. Characters outside letters, digits and "-._~" are
    // percent-encoded.
    static std::string BuildStoreLink(std::string_view appStoreId,
                                      std::string_view googlePlayPackage);

    // Configures the prompt; may be called again (each new configuration replaces the last).
    void Initialize(std::string storeLink, RatePromptConditions conditions, RatePromptTexts texts,
                    RatePromptSettings settings);
    bool IsInitialized() const { return initialized_; }

    // Adds `count` (saturating, never below zero) to the persistent custom-event counter.
    void IncrementCustomCounter(int count = 1);

    // Shows the prompt when it is initialised, not showing already and every condition holds;
    // true when it was shown by this call.
    bool Show();
    // The first condition that keeps the prompt from showing now, empty when all hold.
    std::string UnmetCondition() const;

    // Hides the prompt and keeps the answer. Rate and Reject end prompting for this version;
    // Later starts the postpone cooldown anew. Ignored while the prompt is not showing.
    void Answer(RatePromptAnswer answer);

    // What the window draws.
    bool IsShowing() const { return showing_; }
    const RatePromptTexts& Texts() const { return texts_; }
    const std::string& StoreLink() const { return storeLink_; }
    const RatePromptConditions& Conditions() const { return conditions_; }
    const RatePromptSettings& Settings() const { return settings_; }

    // Statistics (persistent).
    int SessionCount() const;
    int CustomEventCount() const;
    std::int64_t FirstLaunchTime() const;
    std::int64_t CurrentLaunchTime() const { return launchTime_; }
    std::optional<std::int64_t> LastShownTime() const;
    std::optional<RatePromptAnswer> LastAnswer() const;
    // The store link that Rate opened during this run, empty when none.
    const std::string& OpenedStoreLink() const { return openedStoreLink_; }

    // Preference keys.
    static constexpr const char* kVersionKey = "RatePrompt_Version";
    static constexpr const char* kSessionCountKey = "RatePrompt_SessionCount";
    static constexpr const char* kCustomEventCountKey = "RatePrompt_CustomEventCount";
    static constexpr const char* kFirstLaunchTimeKey = "RatePrompt_FirstLaunchTime";
    static constexpr const char* kCurrentLaunchTimeKey = "RatePrompt_CurrentLaunchTime";
    static constexpr const char* kLastShownTimeKey = "RatePrompt_LastShownTime";
    static constexpr const char* kPostponedTimeKey = "RatePrompt_PostponedTime";
    static constexpr const char* kAnswerKey = "RatePrompt_Answer";

private:
    void RecordLaunch();
    std::optional<std::int64_t> GetTime(const char* key) const;
    void SetTime(const char* key, std::int64_t seconds);

    PreferenceStore& prefs_;
    const Application& app_;
    Clock clock_;
    std::int64_t launchTime_ = 0;
    bool initialized_ = false;
    bool showing_ = false;
    std::string storeLink_;
    RatePromptConditions conditions_;
    RatePromptTexts texts_;
    RatePromptSettings settings_;
    std::string openedStoreLink_;
};

}  // namespace engine
