// KivRatingManager: the store-rating prompt of the kit (one instance per scene). When created
// it configures the rate-prompt package with its texts and display conditions; at every level
// completion it counts one custom event in the package and asks it to show its prompt. The
// package alone decides whether the prompt appears, from those conditions and the statistics
// it keeps across launches.
//
// Each caption and the message is a localisation id or a text: the package gets
// Localization::GetString of it, in the language selected when the prompt is asked for (an id
// that no language knows is its own text, so a plain text passes unchanged). An empty caption
// stays empty, which leaves its button out.
//
// The prompt does not cover the win: the package is asked in the manager's first update after
// the completion, once the level-completed screen (when the scene shows one) has faded in its
// instruction.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/packages/rate_prompt.h"
#include "platform/scene/component.h"
#include "platform/serial/field_visitor.h"

namespace kit {

class KivRatingManager : public engine::Component {
public:
    std::string m_title = "Like the game?";
    std::string m_rateButtonTitle = "Rate";
    std::string m_rejectButtonTitle;
    std::string m_postponeButtonTitle = "Later";
    std::string m_message = "Please take a moment to rate us.";
    int m_minGameBeforeRating = 5;
    int m_delayAfterInitializeGameInSecond = 60;
    int m_postponeCooldownInSeconds = 600;

    void Describe(engine::FieldVisitor& f) override {
        Component::Describe(f);
        f("m_title", m_title);
        f("m_rateButtonTitle", m_rateButtonTitle);
        f("m_rejectButtonTitle", m_rejectButtonTitle);
        f("m_postponeButtonTitle", m_postponeButtonTitle);
        f("m_message", m_message);
        f("m_minGameBeforeRating", m_minGameBeforeRating);
        f("m_delayAfterInitializeGameInSecond", m_delayAfterInitializeGameInSecond);
        f("m_postponeCooldownInSeconds", m_postponeCooldownInSeconds);
    }

    // The current manager, or nullptr.
    static KivRatingManager* Instance() { return instance_.Get(); }

    // Called at every level completion with true: counts one event and asks for the prompt
    // (see above for when). With false it only writes its log line.
    void NotifyShowRatePanelOpportunity(bool success);
    // A completion waits for the level-completed screen before the package is asked.
    bool ShowPending() const { return showPending_; }

    // Claims the instance and configures the package; a second manager destroys its own
    // scene object instead.
    void Awake() override;
    // Asks the package once the level-completed screen has faded in.
    void Update() override;
    void OnDestroy() override;

private:
    void Initialize();
    void TryToShowRatePanel();
    void ShowRatePanel();
    void ShowRatePanelNow();
    // The texts of the fields, localised in the selected language.
    engine::RatePromptTexts LocalisedTexts() const;

    bool showPending_ = false;

    static engine::Ref<KivRatingManager> instance_;
};

}  // namespace kit
