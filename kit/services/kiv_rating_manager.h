// KivRatingManager: the store-rating prompt of the kit (one instance per scene). When created
// it configures the rate-prompt package with its texts and display conditions; at every level
// completion it counts one custom event in the package and asks it to show its prompt. The
// package alone decides whether the prompt appears, from those conditions and the statistics
// it keeps across launches.
#pragma once

#include <string>

#include "platform/core/ref.h"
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

    // Called at every level completion with true: counts one event and asks for the prompt.
    // With false it only writes its log line.
    void NotifyShowRatePanelOpportunity(bool success);

    // Claims the instance and configures the package; a second manager destroys its own
    // scene object instead.
    void Awake() override;
    void OnDestroy() override;

private:
    void Initialize();
    void TryToShowRatePanel();
    void ShowRatePanel();

    static engine::Ref<KivRatingManager> instance_;
};

}  // namespace kit
