// The rate prompt: display conditions one by one, statistics across launches and versions,
// and what each answer does, on a controlled clock and network.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>

#include "platform/app/application.h"
#include "platform/log/log.h"
#include "platform/packages/rate_prompt.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/sqlite_preference_store.h"

using engine::Application;
using engine::ApplicationConfig;
using engine::LogCapture;
using engine::NetworkReachability;
using engine::RatePrompt;
using engine::RatePromptAnswer;
using engine::RatePromptConditions;
using engine::RatePromptTexts;

namespace {

// The start of the controlled clock, in seconds. The persistent store test also expects this value
// as the text "1700000000", so the two must change together.
constexpr std::int64_t kInstall = 1'700'000'000;

// The set-up the kit uses: 5 events, one minute after install and launch, ten minutes between
// prompts, online only.
RatePromptConditions KitConditions() {
    // With minSessions at 0 the session count never blocks, so a test that wants this condition to
    // matter has to raise it, as the condition cases do.
    return RatePromptConditions{.minSessions = 0,
                                .minCustomEvents = 5,
                                .delayAfterInstallSeconds = 60,
                                .delayAfterLaunchSeconds = 60,
                                .postponeCooldownSeconds = 600,
                                .requireInternet = true};
}

RatePromptTexts KitTexts() {
    // The first text is the title. The kit flow test expects it again in Texts() and at the end of
    // the log line, so those literals follow this one.
    return RatePromptTexts{"Like the game?", "Rate", "", "Later",
                           "Please take a moment to rate us."};
}

// Owns everything a prompt works with. The members are public because the condition cases change
// them from plain lambdas outside the class.
class RatePromptTest : public ::testing::Test {
public:
    // Launch dereferences app, so an Application has to exist before a test body runs.
    RatePromptTest() { UseVersion("1.0"); }

    // Replaces the Application that the current prompt was built on, so call Launch afterwards,
    // before the prompt is used again.
    void UseVersion(std::string version) {
        app = std::make_unique<Application>(ApplicationConfig{.version = std::move(version)});
        // The reachability is set on each new Application, so the online condition does not depend
        // on the machine that runs the test.
        app->SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    // A new launch of the game on the same store.
    RatePrompt& Launch(RatePromptConditions conditions = KitConditions()) {
        // The old prompt must be gone before the new one is built on the same store, as after a
        // real quit. Without the reset both would exist while make_unique runs. References
        // returned by an earlier Launch are dead from here on.
        prompt.reset();
        // The lambda reads now at each call, so a test moves time for a living prompt just by
        // assigning to now.
        prompt = std::make_unique<RatePrompt>(prefs, *app, [this] { return now; });
        prompt->Initialize(
            RatePrompt::BuildStoreLink("com.kivgames.crowdrunner", "com.kivgames.crowdrunner"),
            conditions, KitTexts(), {.useIosNativeReview = true});
        return *prompt;
    }

    // Runs Initialize a second time on the living prompt and hands back its own link, texts and
    // settings, so that just the conditions differ. The cases rely on this keeping the five
    // counted events and the launch time, and on it not counting as another session.
    void Reconfigure(const RatePromptConditions& conditions) {
        prompt->Initialize(prompt->StoreLink(), conditions, prompt->Texts(), prompt->Settings());
    }

    LogCapture log;
    engine::MemoryPreferenceStore prefs;
    std::unique_ptr<Application> app;
    std::int64_t now = kInstall;
    // Declared last and so destroyed first, while the store, the application and the clock value
    // it was built with still exist.
    std::unique_ptr<RatePrompt> prompt;
};

// Each case starts on a fresh install where every condition holds a minute after the first
// launch, then changes one thing.
struct ConditionCase {
    const char* name;
    // Gets the fixture and the test's own copy of the conditions. Editing the copy has no effect
    // until the case passes it to Reconfigure or Launch.
    std::function<void(RatePromptTest&, RatePromptConditions&)> change;
    // The expected result of Show and of IsShowing afterwards. It also says whether UnmetCondition
    // should come back empty.
    bool shown;
};

class RatePromptCondition : public RatePromptTest,
                            public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(RatePromptCondition, EachConditionAlone) {
    RatePromptConditions conditions = KitConditions();
    // Raised from the kit's 0 to 1, so that the single launch below meets the session condition
    // exactly.
    conditions.minSessions = 1;
    Launch(conditions).IncrementCustomCounter(5);
    // Install and launch both happened at kInstall, so the two delays of 60 seconds are met to the
    // second.
    now = kInstall + 60;
    // The change may call Launch and replace the prompt, which is why the lines below go through
    // the prompt member and keep no reference from the launch above.
    GetParam().change(*this, conditions);
    // Asked before Show, because a successful Show changes the state being judged: it records a
    // shown time, and that starts a cooldown.
    std::string unmet = prompt->UnmetCondition();
    EXPECT_EQ(prompt->Show(), GetParam().shown) << unmet;
    EXPECT_EQ(prompt->IsShowing(), GetParam().shown);
    EXPECT_EQ(unmet.empty(), GetParam().shown) << unmet;
}

using T = RatePromptTest;
using C = RatePromptConditions;

// The first case changes nothing and still expects a prompt: 5 events of 5, 1 session of 1 and 60
// seconds of 60, so the limits are inclusive. The function at the end turns the case names into
// test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, RatePromptCondition,
    ::testing::Values(ConditionCase{"AllHoldExactlyAtTheLimits", [](T&, C&) {}, true},
                      ConditionCase{"TooFewCustomEvents",
                                    [](T& t, C& c) {
                                        // Five events are counted, one short of the new limit.
                                        c.minCustomEvents = 6;
                                        t.Reconfigure(c);
                                    },
                                    false},
                      ConditionCase{"TooFewSessions",
                                    [](T& t, C& c) {
                                        // One launch has been counted. If the second Initialize in
                                        // Reconfigure counted as a session, this case would reach
                                        // 2 and show.
                                        c.minSessions = 2;
                                        t.Reconfigure(c);
                                    },
                                    false},
                      ConditionCase{"EnoughSessionsAfterARelaunch",
                                    [](T& t, C& c) {
                                        c.minSessions = 2;
                                        t.Launch(c);
                                        // The relaunch happened 60 seconds after install and
                                        // restarted the launch delay, so another 60 are needed.
                                        // The five events come from the shared store.
                                        t.now += 60;
                                    },
                                    true},
                      ConditionCase{"TooSoonAfterInstall", [](T& t, C&) { t.now -= 1; }, false},
                      ConditionCase{"TooSoonAfterInstallButNotAfterLaunch",
                                    [](T& t, C& c) {
                                        // The relaunch comes at 500 seconds and Show at 510. That
                                        // meets the launch delay of 10 but not the install delay
                                        // of 1000, so just the latter can block.
                                        c.delayAfterInstallSeconds = 1000;
                                        c.delayAfterLaunchSeconds = 10;
                                        t.now = kInstall + 500;
                                        t.Launch(c);
                                        t.now += 10;
                                    },
                                    false},
                      ConditionCase{"TooSoonAfterLaunchLongAfterInstall",
                                    [](T& t, C& c) {
                                        t.now = kInstall + 100'000;
                                        t.Launch(c);
                                        // The install delay was over long ago, and the launch
                                        // delay is one second short of 60.
                                        t.now += 59;
                                    },
                                    false},
                      ConditionCase{"InsidePostponeCooldown",
                                    [](T& t, C&) {
                                        // A failed ASSERT leaves this lambda but not the test
                                        // body, which would go on to its own checks.
                                        ASSERT_TRUE(t.prompt->Show());
                                        t.prompt->Answer(RatePromptAnswer::Later);
                                        // One second short of the 600 second cooldown. The next
                                        // case waits the full 600 and expects a prompt.
                                        t.now += 599;
                                    },
                                    false},
                      ConditionCase{"PostponeCooldownOver",
                                    [](T& t, C&) {
                                        ASSERT_TRUE(t.prompt->Show());
                                        t.prompt->Answer(RatePromptAnswer::Later);
                                        t.now += 600;
                                    },
                                    true},
                      ConditionCase{"Offline",
                                    [](T& t, C&) {
                                        // The network changes after the prompt was initialized, so
                                        // the condition has to be looked up when Show is called
                                        // and not remembered from launch.
                                        t.app->SetReachabilityOverride(
                                            NetworkReachability::NotReachable);
                                    },
                                    false},
                      ConditionCase{"OnCarrierData",
                                    [](T& t, C&) {
                                        t.app->SetReachabilityOverride(
                                            NetworkReachability::ReachableViaCarrierDataNetwork);
                                    },
                                    true},
                      ConditionCase{"OfflineWhenInternetIsNotRequired",
                                    [](T& t, C& c) {
                                        t.app->SetReachabilityOverride(
                                            NetworkReachability::NotReachable);
                                        c.requireInternet = false;
                                        t.Reconfigure(c);
                                    },
                                    true},
                      ConditionCase{"AlreadyRated",
                                    [](T& t, C&) {
                                        ASSERT_TRUE(t.prompt->Show());
                                        t.prompt->Answer(RatePromptAnswer::Rate);
                                        // Far beyond both delays and the 600 second cooldown, so
                                        // the recorded answer is the one thing left that can
                                        // block.
                                        t.now += 1'000'000;
                                    },
                                    false},
                      ConditionCase{"AlreadyRejected",
                                    [](T& t, C&) {
                                        ASSERT_TRUE(t.prompt->Show());
                                        t.prompt->Answer(RatePromptAnswer::Reject);
                                        t.now += 1'000'000;
                                    },
                                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RatePromptTest, KitFlowTheFifthCompletedLevelShowsThePromptOnce) {
    RatePrompt& p = Launch();
    // Past both 60 second delays, which leaves the event count as the one condition still unmet in
    // the loop.
    now += 120;
    for (int level = 1; level <= 4; ++level) {
        p.IncrementCustomCounter();
        EXPECT_FALSE(p.Show()) << "level " << level;
    }
    // The four refused attempts must not have logged a prompt.
    EXPECT_FALSE(log.Contains("Rate prompt shown"));
    p.IncrementCustomCounter();
    EXPECT_TRUE(p.Show());
    EXPECT_TRUE(p.IsShowing());
    EXPECT_EQ(p.Texts().title, "Like the game?");
    EXPECT_EQ(p.StoreLink(), "market://details?id=com.kivgames.crowdrunner");
    EXPECT_EQ(p.LastShownTime(), now);
    // Compares the whole list of info messages, so an additional info line anywhere in this flow
    // fails the test.
    EXPECT_EQ(log.Messages(engine::LogLevel::Info),
              std::vector<std::string>{"Rate prompt shown: Like the game?"});

    p.IncrementCustomCounter();
    EXPECT_FALSE(p.Show()) << "a prompt already showing is not shown twice";
    EXPECT_EQ(log.Messages(engine::LogLevel::Info).size(), 1u);
    EXPECT_TRUE(p.IsShowing());
}

TEST_F(RatePromptTest, NothingShowsBeforeInitialize) {
    // Built directly and not through Launch, because Launch would call Initialize. Events and time
    // are then made plentiful, so they cannot be the reason for the refusal.
    RatePrompt p(prefs, *app, [this] { return now; });
    p.IncrementCustomCounter(100);
    now += 100'000;
    EXPECT_FALSE(p.IsInitialized());
    EXPECT_FALSE(p.Show());
}

TEST_F(RatePromptTest, StatisticsCountAcrossRelaunchesOnAPersistentStore) {
    // A random folder name keeps test runs on the same machine from sharing a preference file.
    std::random_device rd;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("cr-rate-prompt-" + std::to_string(rd()));
    std::filesystem::path file = folder / "preferences.sqlite";
    // Each call stands for one run of the game. The prompt and then the store are destroyed on
    // return, so the next call can know the earlier numbers just from the file. Initialize is not
    // called, yet the session is counted.
    auto launch = [&] {
        auto store = engine::OpenPreferenceStore(file);
        RatePrompt p(*store, *app, [this] { return now; });
        p.IncrementCustomCounter(2);
        return std::make_tuple(p.SessionCount(), p.CustomEventCount(), p.FirstLaunchTime(),
                               p.CurrentLaunchTime());
    };
    EXPECT_EQ(launch(), std::make_tuple(1, 2, kInstall, kInstall));
    now = kInstall + 3600;
    // The second run adds its session and its 2 events to the stored 1 and 2. The first launch
    // time stays while the current one moves.
    EXPECT_EQ(launch(), std::make_tuple(2, 4, kInstall, kInstall + 3600));
    now = kInstall + 7200;
    EXPECT_EQ(launch(), std::make_tuple(3, 6, kInstall, kInstall + 7200));
    auto store = engine::OpenPreferenceStore(file);
    EXPECT_EQ(store->GetString(RatePrompt::kFirstLaunchTimeKey), "1700000000")
        << "times are kept as text, all 64 bits of them";
    // The store is closed before its folder is deleted, since some systems refuse to remove a file
    // that is still open.
    store.reset();
    std::filesystem::remove_all(folder);
}

TEST_F(RatePromptTest, AVersionChangeStartsEveryStatisticAfresh) {
    RatePrompt& p = Launch();
    p.IncrementCustomCounter(5);
    now += 60;
    ASSERT_TRUE(p.Show());
    p.Answer(RatePromptAnswer::Reject);
    // Makes a second session under 1.0, so that the count of 1 expected below shows a reset. The
    // reference p is dead after this call.
    Launch();

    now = kInstall + 10'000;
    UseVersion("1.1");
    RatePrompt& updated = Launch();
    EXPECT_EQ(updated.SessionCount(), 1);
    EXPECT_EQ(updated.CustomEventCount(), 0);
    // The first launch time moves to the first launch of the new version, so the install delay
    // starts over as well.
    EXPECT_EQ(updated.FirstLaunchTime(), now);
    EXPECT_EQ(updated.LastShownTime(), std::nullopt);
    EXPECT_EQ(updated.LastAnswer(), std::nullopt);
    EXPECT_EQ(prefs.GetString(RatePrompt::kVersionKey), "1.1");

    updated.IncrementCustomCounter(5);
    // Sixty seconds after the first launch of 1.1 meets both delays, and the five new events
    // replace those that were dropped.
    now += 60;
    EXPECT_TRUE(updated.Show()) << "the reject of the old version no longer blocks";

    // This destroys the prompt that updated refers to, so the check below goes through the member.
    Launch();
    EXPECT_EQ(prompt->SessionCount(), 2) << "the same version keeps counting";
}

TEST_F(RatePromptTest, RateRecordsTheStoreLinkAndBlocksEveryLaterPrompt) {
    RatePrompt& p = Launch();
    p.IncrementCustomCounter(5);
    now += 60;
    ASSERT_TRUE(p.Show());
    p.Answer(RatePromptAnswer::Rate);
    EXPECT_FALSE(p.IsShowing());
    EXPECT_EQ(p.OpenedStoreLink(), "market://details?id=com.kivgames.crowdrunner");
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Info, "market://details?id=com.kivgames.crowdrunner"));
    EXPECT_EQ(p.LastAnswer(), RatePromptAnswer::Rate);

    now += 1'000'000;
    RatePrompt& next = Launch();
    // Together with the 1000 seconds added next, this satisfies the event count, both delays and
    // the cooldown, which leaves the stored Rate answer to block.
    next.IncrementCustomCounter(50);
    now += 1'000;
    EXPECT_FALSE(next.Show());
    // The answer outlives a relaunch, but the opened link belongs to the prompt object that opened
    // it.
    EXPECT_EQ(next.OpenedStoreLink(), "");
}

TEST_F(RatePromptTest, RejectOpensNothingAndBlocksEveryLaterPrompt) {
    RatePrompt& p = Launch();
    p.IncrementCustomCounter(5);
    now += 60;
    ASSERT_TRUE(p.Show());
    p.Answer(RatePromptAnswer::Reject);
    EXPECT_FALSE(p.IsShowing());
    EXPECT_EQ(p.OpenedStoreLink(), "");
    now += 1'000'000;
    EXPECT_FALSE(Launch().Show());
}

TEST_F(RatePromptTest, LaterStartsTheCooldownWhenItIsPressed) {
    RatePrompt& p = Launch();
    p.IncrementCustomCounter(5);
    now += 60;
    ASSERT_TRUE(p.Show());
    now += 500;  // the player looks at the prompt a while
    p.Answer(RatePromptAnswer::Later);
    EXPECT_FALSE(p.IsShowing());
    // Shown at 60 seconds and answered at 560, so this is 1159, one short of 1160. Had the
    // cooldown run from the showing, it would have ended at 660 and the next Show would succeed.
    now += 599;
    EXPECT_FALSE(p.Show());
    now += 1;
    EXPECT_TRUE(p.Show());
}

TEST_F(RatePromptTest, AShownPromptLeftUnansweredStillCoolsDownAfterARelaunch) {
    RatePrompt& p = Launch();
    p.IncrementCustomCounter(5);
    now += 60;
    ASSERT_TRUE(p.Show());
    now += 100;
    RatePrompt& next = Launch();  // quit while it was showing
    EXPECT_FALSE(next.IsShowing());
    // Now 220 seconds after install. The new launch delay is met, but just 160 seconds have passed
    // since the showing at 60.
    now += 60;
    EXPECT_FALSE(next.Show());
    // Reaches 660, exactly 600 seconds after the showing, although no answer was ever given.
    now += 440;
    EXPECT_TRUE(next.Show());
}

TEST_F(RatePromptTest, AnswersWithoutAPromptAreIgnored) {
    RatePrompt& p = Launch();
    // No Show came before this, so the answer must neither be recorded nor open the store.
    p.Answer(RatePromptAnswer::Rate);
    EXPECT_EQ(p.LastAnswer(), std::nullopt);
    EXPECT_EQ(p.OpenedStoreLink(), "");
}

TEST_F(RatePromptTest, CountersSaturateAndNeverGoNegative) {
    RatePrompt& p = Launch();
    // A negative step on a count of 0 leaves it at 0.
    p.IncrementCustomCounter(-3);
    EXPECT_EQ(p.CustomEventCount(), 0);
    p.IncrementCustomCounter(std::numeric_limits<int>::max());
    // A plain addition would overflow int here. The count stays at the maximum.
    p.IncrementCustomCounter(10);
    EXPECT_EQ(p.CustomEventCount(), std::numeric_limits<int>::max());
}

TEST(RatePromptStoreLink, BuildsTheStorePage) {
    EXPECT_EQ(RatePrompt::BuildStoreLink("com.a.b", "com.a.b"), "market://details?id=com.a.b");
    // An empty first argument falls back to the second.
    EXPECT_EQ(RatePrompt::BuildStoreLink("", "com.a.b"), "market://details?id=com.a.b");
    // A first argument made of digits gives the itunes.apple.com form, while a package name gives
    // the market form.
    EXPECT_EQ(RatePrompt::BuildStoreLink("123456", ""),
              "itms-apps://itunes.apple.com/app/id123456");
    EXPECT_EQ(RatePrompt::BuildStoreLink("", ""), "");
    // The id is percent-encoded. A raw & would begin another query parameter and a raw # would cut
    // the rest off as a fragment.
    EXPECT_EQ(RatePrompt::BuildStoreLink("", "a b&c=d#"), "market://details?id=a%20b%26c%3Dd%23");
}

}  // namespace
