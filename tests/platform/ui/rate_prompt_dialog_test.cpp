// The rate prompt's modal dialog: its buttons and their answers, that the scene under it does
// not see the presses made on it, and that a finger already down when it opens stays the
// scene's.
#include <gtest/gtest.h>

#include "platform/packages/rate_prompt.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event_trigger.h"
#include "platform/ui/rate_prompt_dialog.h"
#include "platform/ui/ui_rect.h"
#include "support/test_support.h"

namespace {

using engine::RatePromptAnswer;
using engine::RatePromptTexts;

RatePromptTexts Texts(std::string rate, std::string later, std::string reject) {
    return RatePromptTexts{"Like the game?", std::move(rate), std::move(reject), std::move(later),
                           "Please take a moment to rate us."};
}

TEST(RatePromptDialogLayout, ShowsOneButtonPerCaptionTopToBottomInsideThePanel) {
    struct Case {
        RatePromptTexts texts;
        std::vector<RatePromptAnswer> answers;
    };
    const Case cases[] = {
        {Texts("Rate", "Later", "No thanks"),
         {RatePromptAnswer::Rate, RatePromptAnswer::Later, RatePromptAnswer::Reject}},
        {Texts("Rate", "Later", ""), {RatePromptAnswer::Rate, RatePromptAnswer::Later}},
        {Texts("", "", "Never"), {RatePromptAnswer::Reject}},
        // No caption at all: the dialog can still be closed.
        {Texts("", "", ""), {RatePromptAnswer::Later}},
    };
    const glm::vec2 screen(1080.0f, 1920.0f);
    for (const Case& c : cases) {
        auto layout = engine::LayoutRatePromptDialog(c.texts, screen);
        ASSERT_EQ(layout.buttons.size(), c.answers.size());
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            const auto& b = layout.buttons[i];
            EXPECT_EQ(b.answer, c.answers[i]);
            EXPECT_GE(b.rect.min.x, layout.panel.min.x);
            EXPECT_LE(b.rect.max.x, layout.panel.max.x);
            EXPECT_GE(b.rect.min.y, layout.panel.min.y);
            EXPECT_LE(b.rect.max.y, layout.panel.max.y);
            EXPECT_LT(b.rect.max.y, layout.message.min.y);
            if (i > 0) {
                EXPECT_LT(b.rect.max.y, layout.buttons[i - 1].rect.min.y);
            }
            EXPECT_EQ(layout.ButtonAt(b.rect.Center()), c.answers[i]);
        }
        EXPECT_FALSE(layout.ButtonAt(layout.title.Center()));
    }
    // A landscape screen keeps the dialog on the screen.
    auto wide = engine::LayoutRatePromptDialog(Texts("Rate", "Later", "No"), {1920.0f, 1080.0f});
    EXPECT_GE(wide.panel.min.y, 0.0f);
    EXPECT_LE(wide.panel.max.y, 1080.0f);
}

class RatePromptDialogTest : public ::testing::Test {
protected:
    RatePromptDialogTest() {
        engine::RatePromptConditions now{};
        now.requireInternet = false;
        prompt.Initialize("market://details?id=test", now, Texts("Rate", "Later", "No thanks"), {});
        // A full-screen button under the dialog.
        engine::GameObject& o = rt.GetWorld().CreateObject("Behind");
        o.AddComponent<engine::UIRect>();
        o.AddComponent<engine::Image>();
        o.AddComponent<engine::Button>().onClick.Subscribe([this] { ++behindClicks; });
        rt.Step(kFrame);
    }

    glm::vec2 Centre(RatePromptAnswer answer) {
        auto layout = engine::LayoutRatePromptDialog(prompt.Texts(), {1080.0f, 1920.0f});
        for (const auto& b : layout.buttons)
            if (b.answer == answer) return b.rect.Center();
        ADD_FAILURE() << "no such button";
        return {};
    }
    // Press at one point and release at another, a frame each; the scene's view of the
    // pointer in those frames is recorded.
    void Tap(glm::vec2 down, glm::vec2 up) {
        rt.GetInput().PointerDown(down);
        rt.Step(kFrame);
        rt.GetInput().PointerUp(up);
        rt.Step(kFrame);
    }

    static constexpr double kFrame = 1.0 / 60.0;
    engine::Runtime rt{testing_support::Options()};
    engine::RatePrompt& prompt = testing_support::InstallPackages(rt).ratePrompt;
    int behindClicks = 0;
};

TEST_F(RatePromptDialogTest, EachButtonGivesItsAnswer) {
    for (RatePromptAnswer answer :
         {RatePromptAnswer::Later, RatePromptAnswer::Reject, RatePromptAnswer::Rate}) {
        // Rate and Reject end prompting; answers are read from the stored statistics.
        rt.Prefs().DeleteKey(engine::RatePrompt::kAnswerKey);
        rt.Prefs().DeleteKey(engine::RatePrompt::kPostponedTimeKey);
        rt.Prefs().DeleteKey(engine::RatePrompt::kLastShownTimeKey);
        ASSERT_TRUE(prompt.Show());
        Tap(Centre(answer), Centre(answer));
        EXPECT_FALSE(prompt.IsShowing());
        EXPECT_EQ(prompt.LastAnswer(), answer);
    }
    EXPECT_EQ(behindClicks, 0);
}

TEST_F(RatePromptDialogTest, ReleaseOffThePressedButtonAnswersNothing) {
    ASSERT_TRUE(prompt.Show());
    Tap(Centre(RatePromptAnswer::Rate), Centre(RatePromptAnswer::Later));
    EXPECT_TRUE(prompt.IsShowing());
    // A press outside the panel does not close it either.
    Tap({20.0f, 20.0f}, {20.0f, 20.0f});
    EXPECT_TRUE(prompt.IsShowing());
    EXPECT_FALSE(prompt.LastAnswer());
}

TEST_F(RatePromptDialogTest, TheSceneSeesNoPointerWhileTheDialogShows) {
    ASSERT_TRUE(prompt.Show());
    rt.GetInput().PointerDown({20.0f, 20.0f});
    rt.Step(kFrame);
    // Components read the input during the frame; the blocked state lasts until it ends.
    rt.GetInput().PointerUp({20.0f, 20.0f});
    rt.Step(kFrame);
    EXPECT_EQ(behindClicks, 0);
    Tap(Centre(RatePromptAnswer::Later), Centre(RatePromptAnswer::Later));
    EXPECT_EQ(behindClicks, 0);
    // Once it is gone, the scene has the pointer back.
    Tap({20.0f, 20.0f}, {20.0f, 20.0f});
    EXPECT_EQ(behindClicks, 1);
}

// The dialog is installed after the UI's event system, yet reads the pointer before it.
TEST_F(RatePromptDialogTest, APressOnTheDialogNeverReachesTheUiUnderIt) {
    engine::GameObject& behind = *rt.GetWorld().Find("Behind");
    int downs = 0;
    behind.AddComponent<engine::PointerEventTrigger>().AddEntry(
        engine::PointerEventType::PointerDown, [&](const engine::PointerEventData&) { ++downs; });
    ASSERT_TRUE(prompt.Show());
    rt.GetInput().PointerDown(Centre(RatePromptAnswer::Later));
    rt.Step(kFrame);
    EXPECT_EQ(downs, 0);
    EXPECT_FALSE(behind.GetComponent<engine::Button>()->IsPressed());
}

TEST(InputPointerBlock, AnOverlayPressReadsAsNoButtonForTheGameUntilItsRelease) {
    engine::Input input;
    input.PointerDown({5.0f, 5.0f});
    input.TakeNewPress(engine::PointerLayer::Overlay);
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_FALSE(input.AnyKeyDown());
    input.EndFrame();
    // The press stays the overlay's after the frame, even once the overlay has gone.
    EXPECT_FALSE(input.GetMouseButton(0));
    input.PointerUp({5.0f, 5.0f});
    EXPECT_FALSE(input.GetMouseButtonUp(0));
}

// What the scene's components read of the pointer, frame by frame.
class PointerProbe : public engine::Component {
public:
    void Update() override {
        const engine::Input& input = engine::GetInput();
        downs += input.GetMouseButtonDown(0) ? 1 : 0;
        ups += input.GetMouseButtonUp(0) ? 1 : 0;
        held = input.GetMouseButton(0);
    }
    int downs = 0;
    int ups = 0;
    bool held = false;
};

class RatePromptDialogOverTheGame : public RatePromptDialogTest {
protected:
    RatePromptDialogOverTheGame() {
        // No UI under the dialog here: presses outside it are the game's.
        rt.GetWorld().Find("Behind")->SetActive(false);
        probe = &rt.GetWorld().CreateObject("Probe").AddComponent<PointerProbe>();
        rt.Step(kFrame);
    }
    PointerProbe* probe = nullptr;
};

TEST_F(RatePromptDialogOverTheGame, AFingerHeldWhenTheDialogOpensIsReleasedForTheGame) {
    rt.GetInput().PointerDown({20.0f, 20.0f});
    rt.Step(kFrame);
    ASSERT_EQ(probe->downs, 1);
    ASSERT_TRUE(prompt.Show());
    for (int i = 0; i < 5; ++i) rt.Step(kFrame);
    EXPECT_TRUE(probe->held);
    rt.GetInput().PointerUp({20.0f, 20.0f});
    rt.Step(kFrame);
    // The release reaches the scene while the dialog still shows, and answers nothing.
    EXPECT_EQ(probe->ups, 1);
    EXPECT_FALSE(probe->held);
    EXPECT_TRUE(prompt.IsShowing());
    // The dialog's own tap is not the scene's.
    Tap(Centre(RatePromptAnswer::Later), Centre(RatePromptAnswer::Later));
    EXPECT_FALSE(prompt.IsShowing());
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(probe->ups, 1);
    // After it closes, the scene has the pointer back.
    Tap({20.0f, 20.0f}, {20.0f, 20.0f});
    EXPECT_EQ(probe->downs, 2);
    EXPECT_EQ(probe->ups, 2);
}

TEST_F(RatePromptDialogOverTheGame, APressBegunOnTheDialogStaysItsOwnAfterItCloses) {
    ASSERT_TRUE(prompt.Show());
    // A press on the dialog, which is then closed while the finger is down.
    rt.GetInput().PointerDown({20.0f, 20.0f});
    rt.Step(kFrame);
    prompt.Answer(RatePromptAnswer::Later);
    rt.Step(kFrame);
    EXPECT_FALSE(probe->held);
    rt.GetInput().PointerUp({20.0f, 20.0f});
    rt.Step(kFrame);
    EXPECT_EQ(probe->downs, 0);
    EXPECT_EQ(probe->ups, 0);
}

}  // namespace
