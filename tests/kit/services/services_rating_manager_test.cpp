// The rating manager: its set-up of the rate-prompt package, its texts in the selected
// language, its log lines, the counting of completed levels, the prompt that waits for the
// level-completed screen, and the single-instance rule.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/services/kiv_rating_manager.h"
#include "kit/services/localization.h"
#include "platform/app/application.h"
#include "platform/log/log.h"
#include "platform/packages/rate_prompt.h"
#include "platform/runtime/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas_group.h"
#include "support/test_support.h"
#include "ui/screens/level_completed.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using kit::KivRatingManager;

// Options of a test runtime: preferences in memory, resources from `assetsDir`.
const std::string kFirstLine =
    "[KIV GAME KIT] :: Kiv Rating Manager : Try to show Rate Panel with showRatePanel = ";
// Written only for a completed level. It is a whole line, while the line above still needs True or
// False appended, the value passed in.
const std::string kCounterLine =
    "[KIV GAME KIT] :: Kiv Rating Manager : Try to show Rate Panel => Increase Custom Counter";

// A runtime reading a resource folder of its own, whose settings asset turns the kit's
// info lines on or off.
class RatingManager : public ::testing::Test {
protected:
    // Gives each test a folder of its own. No runtime exists yet, so a test can write language
    // files here before it calls Start.
    void SetUp() override {
        // Static because gtest builds a new fixture object for each test. The process id in the
        // name keeps test processes running side by side apart, and the counter does the same for
        // tests within one process.
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("h4_kit_rating_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The runtime reads from this folder, so it ends before the folder is deleted.
        runtime_.reset();
        // With an error code, a failed removal does not throw out of the teardown; the result is
        // ignored.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Must come before AddManager, Prompt and Step, which all dereference runtime_ without
    // checking that it holds a runtime.
    engine::Runtime& Start(bool showKitLog) {
        // The settings must be on disk before the runtime is built. The stream is a temporary, so
        // it is flushed and closed at the end of this statement.
        std::ofstream(dir_ / "KivSetting.json")
            << R"({"m_version":"1.0","m_showKivGameKitLogInBuild":)"
            << (showKitLog ? "true" : "false") << "}";
        // emplace would also end a runtime left from an earlier call, so a second Start in one
        // test begins afresh.
        runtime_.emplace(testing_support::Options({.assets = dir_}));
        testing_support::InstallPackages(*runtime_);
        // The manager asks the package to require internet. Fixing the reachability keeps the
        // results independent of the network of the machine running the tests.
        runtime_->App().SetReachabilityOverride(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        return *runtime_;
    }

    // Creates a manager whose settings are adjusted before it is created, as a scene does.
    KivRatingManager& AddManager(const std::function<void(KivRatingManager&)>& configure = {}) {
        // The object is built outside the world, so the component is not created until Adopt.
        // Values set by configure are therefore in place when the manager sets up the package.
        auto obj = std::make_unique<engine::GameObject>("RatingManager");
        auto& manager = obj->AddComponent<KivRatingManager>();
        if (configure) configure(manager);
        runtime_->GetWorld().Adopt(std::move(obj));
        // Moving the unique_ptr leaves the object where it is, so this reference stays valid until
        // the world destroys the object.
        return manager;
    }

    engine::RatePrompt& Prompt() { return testing_support::Package<engine::RatePrompt>(*runtime_); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime_->Step(1.0 / 60);
    }
    // Paths are relative to the resource folder, and missing parent folders are made first because
    // ofstream does not create them.
    void Write(const std::string& path, const std::string& text) const {
        fs::create_directories((dir_ / path).parent_path());
        std::ofstream(dir_ / path) << text;
    }

    fs::path dir_;
    std::optional<engine::Runtime> runtime_;
};

// The lines written with the kit prefix.
std::vector<std::string> KitLines(const LogCapture& capture) {
    std::vector<std::string> lines;
    // rfind with position 0 can only match at the start, so this is a prefix test: a line that
    // mentions the prefix further on is left out.
    for (const std::string& m : capture.Messages())
        if (m.rfind("[KIV GAME KIT] :: ", 0) == 0) lines.push_back(m);
    return lines;
}

// No waiting and one completion suffice, so whether the package was asked shows at once.
void Immediate(KivRatingManager& m) {
    // One completed level now meets the minimum, which is five by default.
    m.m_minGameBeforeRating = 1;
    // This one delay feeds both the after-install and the after-launch condition, so zero lifts
    // both waits.
    m.m_delayAfterInitializeGameInSecond = 0;
}

TEST_F(RatingManager, CreationConfiguresThePackageWithTheConstructionValues) {
    Start(false);
    KivRatingManager& manager = AddManager();
    EXPECT_EQ(KivRatingManager::Instance(), &manager);
    ASSERT_TRUE(Prompt().IsInitialized());

    // The bundle identifier goes in for both arguments of the link, so the expected link is built
    // in the same way here.
    const std::string bundle = runtime_->App().BundleIdentifier();
    EXPECT_EQ(Prompt().StoreLink(), engine::RatePrompt::BuildStoreLink(bundle, bundle));
    EXPECT_FALSE(Prompt().StoreLink().empty());

    const engine::RatePromptConditions& c = Prompt().Conditions();
    EXPECT_EQ(c.minSessions, 0);
    EXPECT_EQ(c.minCustomEvents, 5);
    // Both delays come from the manager's single delay field, hence the same 60 twice.
    EXPECT_EQ(c.delayAfterInstallSeconds, 60);
    EXPECT_EQ(c.delayAfterLaunchSeconds, 60);
    EXPECT_EQ(c.postponeCooldownSeconds, 600);
    EXPECT_TRUE(c.requireInternet);

    const engine::RatePromptTexts& t = Prompt().Texts();
    EXPECT_EQ(t.title, "Like the game?");
    EXPECT_EQ(t.rateButton, "Rate");
    EXPECT_EQ(t.rejectButton, "");
    EXPECT_EQ(t.postponeButton, "Later");
    EXPECT_EQ(t.message, "Please take a moment to rate us.");
    EXPECT_TRUE(Prompt().Settings().useIosNativeReview);
}

TEST_F(RatingManager, SceneValuesReachThePackage) {
    Start(false);
    AddManager([](KivRatingManager& m) {
        m.m_title = "T";
        m.m_rateButtonTitle = "R";
        m.m_rejectButtonTitle = "No";
        m.m_postponeButtonTitle = "P";
        m.m_message = "M";
        // The three numbers differ, so a value that landed in the wrong condition would show. Only
        // 7 is expected twice, as the delay after install and after launch.
        m.m_minGameBeforeRating = 3;
        m.m_delayAfterInitializeGameInSecond = 7;
        m.m_postponeCooldownInSeconds = 11;
    });
    const engine::RatePromptConditions& c = Prompt().Conditions();
    EXPECT_EQ(c.minCustomEvents, 3);
    EXPECT_EQ(c.delayAfterInstallSeconds, 7);
    EXPECT_EQ(c.delayAfterLaunchSeconds, 7);
    EXPECT_EQ(c.postponeCooldownSeconds, 11);
    const engine::RatePromptTexts& t = Prompt().Texts();
    EXPECT_EQ(t.title, "T");
    EXPECT_EQ(t.rateButton, "R");
    EXPECT_EQ(t.rejectButton, "No");
    EXPECT_EQ(t.postponeButton, "P");
    EXPECT_EQ(t.message, "M");
}

TEST_F(RatingManager, WithTheKitLogOffItWritesNothingYetCountsAndAsks) {
    Start(false);
    KivRatingManager& manager = AddManager(Immediate);
    // Begins after the runtime and the manager exist, so lines from their set-up are not captured.
    LogCapture capture;

    manager.NotifyShowRatePanelOpportunity(true);
    // The completion is counted during the call, but the prompt is checked only after a frame has
    // run.
    Step();
    EXPECT_TRUE(KitLines(capture).empty());
    EXPECT_EQ(Prompt().CustomEventCount(), 1);
    EXPECT_TRUE(Prompt().IsShowing());
}

TEST_F(RatingManager, WithTheKitLogOnItWritesItsTwoLinesBeforeAsking) {
    Start(true);
    KivRatingManager& manager = AddManager(Immediate);
    LogCapture capture;

    manager.NotifyShowRatePanelOpportunity(true);
    Step();
    // The flag is written as True with a capital, and the counter line must come second.
    EXPECT_EQ(KitLines(capture), (std::vector<std::string>{kFirstLine + "True", kCounterLine}));
    for (const engine::LogEntry& e : capture.Entries()) EXPECT_EQ(e.level, engine::LogLevel::Info);
    // The package's own line about the prompt comes after the manager's two.
    const auto all = capture.Messages();
    // Two lines from the manager and one from the package. Any further line would break the order
    // checked next.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1], kCounterLine);
    EXPECT_EQ(Prompt().CustomEventCount(), 1);
    EXPECT_TRUE(Prompt().IsShowing());
}

TEST_F(RatingManager, AFailedGameOnlyWritesTheFirstLine) {
    Start(true);
    KivRatingManager& manager = AddManager(Immediate);
    LogCapture capture;

    manager.NotifyShowRatePanelOpportunity(false);
    Step();
    // Compares every captured message, not just those with the kit prefix, so the package must
    // stay silent as well.
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{kFirstLine + "False"});
    EXPECT_EQ(Prompt().CustomEventCount(), 0);
    EXPECT_FALSE(Prompt().IsShowing());
}

TEST_F(RatingManager, TheFifthCompletedLevelShowsThePromptAndTheFourthDoesNot) {
    Start(false);
    // Only the delay is lifted. The minimum stays at its default of five, so the count alone
    // decides when the prompt appears.
    KivRatingManager& manager =
        AddManager([](KivRatingManager& m) { m.m_delayAfterInitializeGameInSecond = 0; });
    for (int level = 1; level <= 4; ++level) {
        manager.NotifyShowRatePanelOpportunity(true);
        Step();
        EXPECT_FALSE(Prompt().IsShowing()) << "level " << level;
    }
    EXPECT_EQ(Prompt().CustomEventCount(), 4);
    manager.NotifyShowRatePanelOpportunity(true);
    Step();
    EXPECT_EQ(Prompt().CustomEventCount(), 5);
    EXPECT_TRUE(Prompt().IsShowing());
}

TEST_F(RatingManager, TheFirstMinuteAfterLaunchShowsNothingEvenAfterFiveLevels) {
    Start(false);
    // The default wait of 60 seconds applies. Five frames of 1/60 s advance the clock by about
    // 0.08 s, so the count is reached long before the time is.
    KivRatingManager& manager = AddManager();
    for (int i = 0; i < 5; ++i) {
        manager.NotifyShowRatePanelOpportunity(true);
        Step();
    }
    EXPECT_EQ(Prompt().CustomEventCount(), 5);
    EXPECT_FALSE(Prompt().IsShowing());
    // A text here means that some condition still holds the prompt back.
    EXPECT_FALSE(Prompt().UnmetCondition().empty());
}

TEST_F(RatingManager, OfflineShowsNothing) {
    Start(false);
    KivRatingManager& manager = AddManager(Immediate);
    // Replaces the local network that Start had set.
    runtime_->App().SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    manager.NotifyShowRatePanelOpportunity(true);
    Step();
    EXPECT_FALSE(Prompt().IsShowing());
    // Being offline stops the prompt but not the counting, so the completed level is not lost.
    EXPECT_EQ(Prompt().CustomEventCount(), 1);
}

TEST_F(RatingManager, ASecondManagerDestroysItsObjectAndLeavesThePackageAlone) {
    engine::Runtime& rt = Start(false);
    // Both managers sit in one scene, so the second is created while the first already holds the
    // instance. Their titles tell which of them configured the package.
    rt.Scenes().AddToBuild("Level", [] {
        std::vector<std::unique_ptr<engine::GameObject>> roots;
        roots.push_back(std::make_unique<engine::GameObject>("First"));
        roots.back()->AddComponent<KivRatingManager>().m_title = "first";
        roots.push_back(std::make_unique<engine::GameObject>("Second"));
        roots.back()->AddComponent<KivRatingManager>().m_title = "second";
        return roots;
    });
    ASSERT_TRUE(rt.Boot("Level"));
    // A Ref turns false once its object is gone, so it can be tested after the step, where a plain
    // reference would dangle.
    engine::Ref<engine::GameObject> first = rt.GetWorld().Find("First");
    engine::Ref<engine::GameObject> second = rt.GetWorld().Find("Second");
    ASSERT_TRUE(first && second);

    // The second object still exists after Boot and goes by the end of this frame.
    rt.Step(1.0 / 60);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    ASSERT_NE(KivRatingManager::Instance(), nullptr);
    EXPECT_EQ(&KivRatingManager::Instance()->GetGameObject(), first.Get());
    // Had the second manager set up the package before giving way, the title would read "second".
    EXPECT_EQ(Prompt().Texts().title, "first");
}

TEST_F(RatingManager, DestroyingTheInstanceGivesItUp) {
    engine::Runtime& rt = Start(false);
    KivRatingManager& manager = AddManager();
    engine::Destroy(manager.GetGameObject());
    EXPECT_EQ(KivRatingManager::Instance(), &manager);  // destruction waits for the frame's end
    // After this frame the manager reference dangles and must not be used again.
    rt.Step(1.0 / 60);
    EXPECT_EQ(KivRatingManager::Instance(), nullptr);

    KivRatingManager& next = AddManager([](KivRatingManager& m) { m.m_title = "next"; });
    EXPECT_EQ(KivRatingManager::Instance(), &next);
    // The new manager has configured the package again, so giving up the instance does not block a
    // later one.
    EXPECT_EQ(Prompt().Texts().title, "next");
}

TEST_F(RatingManager, TheTextsComeFromTheSelectedLanguageWhenThePromptIsAskedFor) {
    Write("en/rating.xml", R"(<Strings>
  <String id="rating_title">Like the game?</String>
  <String id="rating_rate">Rate</String>
  <String id="rating_reject">No thanks</String>
  <String id="rating_later">Later</String>
  <String id="rating_message">Please rate us.</String>
</Strings>)");
    // French deliberately has no rating_later entry, which makes the postpone button test the
    // fallback to English.
    Write("fr/rating.xml", R"(<Strings>
  <String id="rating_title">Le jeu vous plaît ?</String>
  <String id="rating_rate">Noter</String>
  <String id="rating_reject">Non merci</String>
  <String id="rating_message">Notez-nous.</String>
</Strings>)");
    Start(false);
    // Created before the scene's language is selected, as in the first scene of a launch.
    KivRatingManager& manager = AddManager([](KivRatingManager& m) {
        Immediate(m);
        // The fields hold ids here. A value that no language file knows, such as "T" in the test
        // of the scene values, reaches the package unchanged.
        m.m_title = "rating_title";
        m.m_rateButtonTitle = "rating_rate";
        m.m_rejectButtonTitle = "rating_reject";
        m.m_postponeButtonTitle = "rating_later";
        m.m_message = "rating_message";
    });
    // At creation the texts were already looked up, in English. The checks below can pass only if
    // they are looked up again when the prompt is asked for.
    EXPECT_EQ(Prompt().Texts().rejectButton, "No thanks");
    kit::Localization::SetSelectedLanguageCode("fr");

    manager.NotifyShowRatePanelOpportunity(true);
    Step();
    ASSERT_TRUE(Prompt().IsShowing());
    const engine::RatePromptTexts& t = Prompt().Texts();
    EXPECT_EQ(t.title, "Le jeu vous plaît ?");
    EXPECT_EQ(t.rateButton, "Noter");
    EXPECT_EQ(t.rejectButton, "Non merci");
    EXPECT_EQ(t.postponeButton, "Later") << "an id French lacks falls back to English";
    EXPECT_EQ(t.message, "Notez-nous.");
}

TEST_F(RatingManager, ThePromptWaitsUntilTheLevelCompletedScreenHasFadedIn) {
    Start(false);
    KivRatingManager& manager = AddManager(Immediate);
    // The level-completed screen, inactive until the session switches to it.
    auto screenObject = std::make_unique<engine::GameObject>("LevelCompletedScreen");
    // Inactive before it is adopted, so the screen's delay and fade cannot start until the object
    // is switched on below.
    screenObject->SetActive(false);
    auto& screen = screenObject->AddComponent<ui::LevelCompleted>();
    screen.DrawTitle = false;
    engine::GameObject& content = screenObject->CreateChild("Content");
    screen.m_instruction = &content.AddComponent<engine::CanvasGroup>();
    screen.m_instruction->SetAlpha(0.0f);
    engine::GameObject& screenRoot = runtime_->GetWorld().Adopt(std::move(screenObject));

    // The completion is reported first, then the session shows its screen.
    manager.NotifyShowRatePanelOpportunity(true);
    // The screen becomes active only after the report, so the manager cannot decide during the
    // call whether there is a screen to wait for.
    screenRoot.SetActive(true);
    EXPECT_EQ(Prompt().CustomEventCount(), 1) << "counted at the completion";
    const double reveal = screen.DelayAppear + screen.m_durationFade;
    // Negative means not shown yet. If the prompt never appears, this value remains and fails the
    // lower bound below.
    double shownAt = -1;
    // Allows half a second beyond the expected moment, then gives up instead of looping for ever.
    for (double t = 0; t < reveal + 0.5 && shownAt < 0; t += 1.0 / 60) {
        Step();
        if (Prompt().IsShowing()) {
            shownAt = t;
            EXPECT_TRUE(screen.InstructionIsShown()) << "not over the screen's fade";
        }
    }
    // t is the time before the step, so a prompt shown exactly at the reveal is recorded one frame
    // early. The bounds leave a little room for that and for the order of updates.
    EXPECT_GE(shownAt, reveal - 2.0 / 60);
    EXPECT_LE(shownAt, reveal + 3.0 / 60);
    EXPECT_FALSE(manager.ShowPending());
}

}  // namespace
