// The haptics toggle and the feedback components: what each plays and when, their listeners'
// lifetimes, and a scene without a HapticManager.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/games/game.h"
#include "kit/services/haptic_button.h"
#include "kit/services/haptic_feedbacks_button.h"
#include "kit/services/haptic_feedbacks_session.h"
#include "kit/services/haptic_manager.h"
#include "platform/log/log.h"
#include "platform/packages/haptics.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "services_fixture.h"

namespace haptic_feedbacks_test {

using engine::HapticRequest;
using kit::Game;
using kit::Haptic;
using kit::HapticManager;

// Drives haptic components through button clicks and Game's static events, and checks the requests
// that reach the fixture's haptics. The helpers add a manager, build a toggle with its button and
// image, and reduce the request log to the types that were played. Session feedbacks need a frame
// step before they react, while button feedbacks react as soon as they are added. Tables of cases
// run the same checks over several component types, with and without a manager in the scene.
class HapticFeedbacks : public services_test::ServicesTest {
protected:
    // A manager, then the player's switch set to `enabled` unless that is nullopt.
    void AddManager(std::optional<bool> enabled) {
        Add("HapticManager", [](engine::GameObject& o) { o.AddComponent<HapticManager>(); });
        // With nullopt the switch is not written, so a choice stored earlier stays in effect.
        if (enabled) HapticManager::SetHapticEnable(*enabled);
    }
    // Keeps just the Play requests, in order. Tests that must show that nothing at all was sent
    // use RequestCount instead, which is not filtered by kind.
    std::vector<int> Played() {
        std::vector<int> types;
        for (const HapticRequest& r : haptics().Requests())
            if (r.kind == HapticRequest::Kind::Play) types.push_back(r.type);
        return types;
    }
    // A toggle on a button with an image; returns the object.
    engine::GameObject& AddToggle() {
        return Add("HapticToggle", [](engine::GameObject& o) {
            // The toggle works on the Button and Image of its own object, so both are added along
            // with it.
            o.AddComponent<engine::Button>();
            o.AddComponent<engine::Image>();
            auto& toggle = o.AddComponent<kit::HapticButton>();
            toggle.m_iconHapticOn = "icons/haptic_on";
            toggle.m_iconHapticOff = "icons/haptic_off";
        });
    }
};

TEST_F(HapticFeedbacks, TheToggleTurnsOnWithOneSelectionAndOffSilently) {
    AddManager(false);
    engine::GameObject& toggle = AddToggle();
    auto* button = toggle.GetComponent<engine::Button>();
    auto* image = toggle.GetComponent<engine::Image>();
    EXPECT_EQ(image->Sprite(), "");  // the icon is set before the first frame
    Step();
    EXPECT_EQ(image->Sprite(), "icons/haptic_off");

    // The switch starts off, so this click turns it on, plays the selection haptic and changes the
    // icon, all without another frame.
    button->Click();
    EXPECT_TRUE(HapticManager::HapticEnable());
    EXPECT_EQ(Played(), std::vector<int>{static_cast<int>(Haptic::Selection)});
    EXPECT_EQ(image->Sprite(), "icons/haptic_on");

    button->Click();
    EXPECT_FALSE(HapticManager::HapticEnable());
    // The count is still the 1 from the first click, so turning off sent no request of any kind.
    EXPECT_EQ(haptics().RequestCount(), 1u);
    EXPECT_EQ(image->Sprite(), "icons/haptic_off");
}

TEST_F(HapticFeedbacks, TheToggleShowsTheStoredChoiceOfAnEarlierLaunch) {
    AddManager(true);
    Launch();
    // Passing true here would write the switch again and hide whether the earlier choice was kept.
    AddManager(std::nullopt);
    engine::GameObject& toggle = AddToggle();
    Step();
    EXPECT_EQ(toggle.GetComponent<engine::Image>()->Sprite(), "icons/haptic_on");
}

TEST_F(HapticFeedbacks, AButtonFeedbackPlaysItsTypeAtEveryClickWhileItLives) {
    AddManager(true);
    engine::GameObject& object = Add("Button", [](engine::GameObject& o) {
        o.AddComponent<engine::Button>();
        o.AddComponent<kit::HapticFeedbacks_Button>().m_hapticType = Haptic::HeavyImpact;
    });
    auto* button = object.GetComponent<engine::Button>();
    // No frame has been stepped yet: this component already listens once it has been added. Two
    // clicks within the same frame are not merged.
    button->Click();
    button->Click();
    // 6 is the numeric value of HeavyImpact, the type set on the component.
    EXPECT_EQ(Played(), (std::vector<int>{6, 6}));

    engine::Destroy(*object.GetComponent<kit::HapticFeedbacks_Button>());
    // The listener count is read after a frame, once the destruction has been carried out.
    Step();
    EXPECT_EQ(button->onClick.ListenerCount(), 0u);
    button->Click();
    EXPECT_EQ(haptics().RequestCount(), 2u);
}

TEST_F(HapticFeedbacks, AButtonFeedbackPlaysALightImpactByDefault) {
    AddManager(true);
    engine::GameObject& object = Add("Button", [](engine::GameObject& o) {
        o.AddComponent<engine::Button>();
        // m_hapticType is left untouched, so the component's own default is what gets played.
        o.AddComponent<kit::HapticFeedbacks_Button>();
    });
    object.GetComponent<engine::Button>()->Click();
    EXPECT_EQ(Played(), std::vector<int>{static_cast<int>(Haptic::LightImpact)});
}

// A session feedback type with the event it listens to and the haptic it plays.
struct SessionCase {
    const char* name;
    std::function<void(engine::GameObject&)> add;
    // A pointer to one of Game's static events, so a case refers to the shared event itself and
    // its listener count can be watched.
    engine::Event<>* event;
    Haptic played;
};

class SessionFeedback : public HapticFeedbacks,
                        public ::testing::WithParamInterface<SessionCase> {};

TEST_P(SessionFeedback, ListensFromItsFirstFrameUntilItIsDestroyed) {
    const SessionCase& c = GetParam();
    AddManager(true);
    // The event is static and already has other listeners, such as any added by the fixture, so
    // the checks compare with this starting count and not with zero.
    const std::size_t listenersBefore = c.event->ListenerCount();
    engine::GameObject& object = Add(c.name, c.add);

    // The component exists but has not had its first frame, so this call must not reach it.
    c.event->Invoke();  // before its first frame
    EXPECT_EQ(haptics().RequestCount(), 0u);

    Step();
    EXPECT_EQ(c.event->ListenerCount(), listenersBefore + 1);
    c.event->Invoke();
    EXPECT_EQ(Played(), std::vector<int>{static_cast<int>(c.played)});

    engine::Destroy(object);
    Step();
    EXPECT_EQ(c.event->ListenerCount(), listenersBefore);
    c.event->Invoke();
    // The count stays at 1 from the call made while the component was alive.
    EXPECT_EQ(haptics().RequestCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionFeedback,
    ::testing::Values(SessionCase{"OnGameStart",
                                  [](engine::GameObject& o) {
                                      o.AddComponent<kit::HapticFeedbacks_OnGameStart>();
                                  },
                                  &Game::OnGameStart, Haptic::LightImpact},
                      SessionCase{"OnGameOver",
                                  [](engine::GameObject& o) {
                                      o.AddComponent<kit::HapticFeedbacks_OnGameOver>();
                                  },
                                  &Game::OnGameOver, Haptic::Failure},
                      SessionCase{"OnGameCompleted",
                                  [](engine::GameObject& o) {
                                      // Despite its name, this component listens to
                                      // OnLevelCompleted; Game has no separate event for a
                                      // completed game in these tests.
                                      o.AddComponent<kit::HapticFeedbacks_OnGameCompleted>();
                                  },
                                  &Game::OnLevelCompleted, Haptic::Success}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HapticFeedbacks, ASessionPlaysItsStartAndEndHaptics) {
    AddManager(true);
    Add("Feedbacks", [](engine::GameObject& o) {
        o.AddComponent<kit::HapticFeedbacks_OnGameStart>();
        o.AddComponent<kit::HapticFeedbacks_OnGameOver>();
        o.AddComponent<kit::HapticFeedbacks_OnGameCompleted>();
    });
    Game* game = nullptr;
    Add("Game", [&](engine::GameObject& o) { game = &o.AddComponent<Game>(); });
    // The feedbacks start to listen in their first frame, so this step must come before the
    // session starts or the start haptic would be missed.
    Step();
    // The scene has no load trigger, so the test makes the first load itself.
    game->CallFirstLoadGame();
    game->GameStart();
    game->GameOver();
    // 4 is LightImpact for the start and 3 is Failure for the game over. The completed feedback
    // stays silent because its event is not fired.
    EXPECT_EQ(Played(), (std::vector<int>{4, 3}));
}

// Each component asked to play in a scene without a manager.
struct MissingCase {
    // Must equal the component's type name, because it is compared with the name inside the error
    // line.
    const char* name;
    std::function<void(engine::GameObject&)> add;
    std::function<void(engine::GameObject&)> trigger;
};

class WithoutManager : public HapticFeedbacks, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(WithoutManager, NothingPlaysAndOneErrorLineSaysWhy) {
    const MissingCase& c = GetParam();
    // Haptics are switched on so that the missing manager is the reason for the silence, and not
    // the player's switch.
    HapticManager::SetHapticEnable(true);
    engine::GameObject& object = Add("Feedback", c.add);
    // Session feedbacks listen from their first frame, so the triggers below would not reach them
    // without this step.
    Step();
    engine::LogCapture log;
    // Three rounds with a frame after each one check that the error is written once per component
    // and not at every attempt.
    for (int i = 0; i < 3; ++i) {
        c.trigger(object);
        Step();
    }
    EXPECT_EQ(haptics().RequestCount(), 0u);
    EXPECT_EQ(Errors(log), std::vector<std::string>{"[KIV GAME KIT] :: " + std::string(c.name) +
                                                    " on 'Feedback': the scene has no "
                                                    "HapticManager, no haptic plays"});
}

// The toggle plays only when it turns haptics on: click it off and on again.
void ClickTwice(engine::GameObject& o) {
    // The caller has switched haptics on, so the first click turns them off and the second asks
    // for a haptic. The switch ends on again, ready for the next round.
    o.GetComponent<engine::Button>()->Click();
    o.GetComponent<engine::Button>()->Click();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutManager,
    ::testing::Values(MissingCase{
                          "HapticFeedbacks_Button",
                          [](engine::GameObject& o) {
                              o.AddComponent<engine::Button>();
                              o.AddComponent<kit::HapticFeedbacks_Button>();
                          },
                          [](engine::GameObject& o) { o.GetComponent<engine::Button>()->Click(); }},
                      MissingCase{"HapticButton",
                                  [](engine::GameObject& o) {
                                      o.AddComponent<engine::Button>();
                                      o.AddComponent<engine::Image>();
                                      o.AddComponent<kit::HapticButton>();
                                  },
                                  ClickTwice},
                      MissingCase{"HapticFeedbacks_OnGameStart",
                                  [](engine::GameObject& o) {
                                      // No Game is added to the scene; invoking the static event
                                      // directly is enough to reach the listener.
                                      o.AddComponent<kit::HapticFeedbacks_OnGameStart>();
                                  },
                                  [](engine::GameObject&) { Game::OnGameStart.Invoke(); }},
                      MissingCase{"HapticFeedbacks_OnGameOver",
                                  [](engine::GameObject& o) {
                                      o.AddComponent<kit::HapticFeedbacks_OnGameOver>();
                                  },
                                  [](engine::GameObject&) { Game::OnGameOver.Invoke(); }},
                      MissingCase{"HapticFeedbacks_OnGameCompleted",
                                  [](engine::GameObject& o) {
                                      o.AddComponent<kit::HapticFeedbacks_OnGameCompleted>();
                                  },
                                  [](engine::GameObject&) { Game::OnLevelCompleted.Invoke(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HapticFeedbacks, TheToggleStillSwitchesWithoutAManager) {
    // Starting from off makes the single click below a turn-on, the direction in which the toggle
    // tries to play.
    HapticManager::SetHapticEnable(false);
    engine::GameObject& toggle = AddToggle();
    Step();
    engine::LogCapture log;
    toggle.GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(HapticManager::HapticEnable());
    EXPECT_EQ(toggle.GetComponent<engine::Image>()->Sprite(), "icons/haptic_on");
    // The failed haptic is reported once, while the switch and the icon have still changed.
    EXPECT_EQ(Errors(log).size(), 1u);
}

TEST_F(HapticFeedbacks, ComponentsWithoutTheirUiElementsSaySoAndDoNotCrash) {
    // The capture opens before the object is added, so errors written while adding and those from
    // the first frame are both caught.
    engine::LogCapture log;
    Add("Bare", [](engine::GameObject& o) {
        o.AddComponent<kit::HapticFeedbacks_Button>();
        o.AddComponent<kit::HapticButton>();
    });
    Step();
    // The toggle reports its missing Button and its missing Image separately, so the first problem
    // does not hide the second. The comparison also fixes the order of the lines.
    EXPECT_EQ(Errors(log), (std::vector<std::string>{
                               "[KIV GAME KIT] :: HapticFeedbacks_Button on 'Bare' needs a Button "
                               "on its object",
                               "[KIV GAME KIT] :: HapticButton on 'Bare' needs a Button on its "
                               "object",
                               "[KIV GAME KIT] :: HapticButton on 'Bare' needs an Image on its "
                               "object",
                           }));
}

}  // namespace haptic_feedbacks_test
