// The analytics session: its number over the life of the installation, its renewal after a
// silence on the elapsed-time clock, and the seconds counters.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "analytics/analytics_clock.h"
#include "analytics/analytics_context.h"
#include "analytics/analytics_helper.h"
#include "analytics/kiv_analytics_manager.h"
#include "platform/ids/uuid.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/runtime.h"
#include "support/files.h"

namespace analytics {
namespace {

using namespace std::chrono_literals;

// Drives the analytics helper through restarts, silences and ticks, and checks the session number,
// id and seconds counters that result. The fixture installs an analytics context on a manual clock
// with the timer period at zero, so in most tests time and ticks move only by explicit calls. A
// restart installs another context over the same runtime, which replaces the helper while the
// in-memory preferences carry the session count across. Tests therefore take the helper reference
// again after each restart.
constexpr const char* kSessionCountKey = "KIV_ANALYTICS_SESSION_COUNT";

class SessionHelperTest : public ::testing::Test {
protected:
    // The clock and settings are declared after the runtime but have default initializers, so all
    // three are ready when this body runs. At destruction the order reverses and the runtime goes
    // last.
    SessionHelperTest() : runtime_(Options()) {
        settings_.clock = clock_;
        settings_.sessionTimerPeriod = 0ms;  // ticks come from the test
        AnalyticsContext::Install(runtime_, settings_);
    }
    // The switch is static and outlives the fixture, so it is put back here or a test that turns
    // it on would leave later tests logging.
    ~SessionHelperTest() override { KivAnalyticsManager::_debug = false; }

    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions options;
        options.inMemoryPreferences = true;
        return options;
    }

    // A new process: a fresh analytics context over the same preferences.
    AnalyticsHelper& Restart() {
        AnalyticsContext::Install(runtime_, settings_);
        return AnalyticsHelper::Instance();
    }

    engine::Runtime runtime_;
    std::shared_ptr<ManualAnalyticsClock> clock_ = std::make_shared<ManualAnalyticsClock>();
    AnalyticsSettings settings_ = DefaultAnalyticsSettings();
};

TEST_F(SessionHelperTest, FirstRunStartsAtZeroAndEveryLaterRunAddsOne) {
    AnalyticsHelper& first = AnalyticsHelper::Instance();
    EXPECT_EQ(first.SessionCount(), 0);
    // The default of -1 tells a stored 0 from a missing key, so this proves that the first run
    // writes its count at once.
    EXPECT_EQ(runtime_.Prefs().GetInt(kSessionCountKey, -1), 0);
    EXPECT_TRUE(engine::IsUuidV4Text(first.SessionId()));
    EXPECT_EQ(first.SessionLength(), 0);
    EXPECT_EQ(&AnalyticsHelper::Instance(), &first) << "one instance per process";

    EXPECT_EQ(Restart().SessionCount(), 1);
    EXPECT_EQ(Restart().SessionCount(), 2);
    EXPECT_EQ(runtime_.Prefs().GetInt(kSessionCountKey), 2);
}

TEST_F(SessionHelperTest, FirstRunIsSeededFromTheLaunchCountWithoutAddingOne) {
    // The context is already installed here, yet the value still counts: the helper reads it when
    // Instance() is first called. Setting it after that call would be too late for the seed.
    runtime_.Prefs().SetInt("APP_LAUNCH_COUNT", 5);
    EXPECT_EQ(AnalyticsHelper::Instance().SessionCount(), 5);
    // The second run continues from the stored 5 and gives 6; the launch count serves as a seed
    // only once.
    EXPECT_EQ(Restart().SessionCount(), 6);
}

struct SilenceCase {
    std::chrono::milliseconds silence;
    bool renews;
};

// All cases share one preference store, so the number keeps growing and each pass compares with
// the count it captured. The first four passes start at 0, 1, 2 and 3; the 300'001 ms pass starts
// at 4 and renews to 5, so the next restart gives 6. The limit itself, 300'000 ms, still keeps the
// session.
TEST_F(SessionHelperTest, OnlyASilenceLongerThanThreeHundredSecondsRenews) {
    const SilenceCase cases[] = {
        {0ms, false},      {299'000ms, false}, {299'900ms, false},   {300'000ms, false},
        {300'001ms, true}, {301'000ms, true},  {86'400'000ms, true},
    };
    for (const auto& c : cases) {
        AnalyticsHelper& session = Restart();
        // One tick makes the length 1, so a reset to 0 can be told from a length that was left
        // alone.
        session.Tick();
        const std::string id = session.SessionId();
        const int count = session.SessionCount();
        clock_->Advance(c.silence);
        session.OnNewEvent();
        const auto label = std::to_string(c.silence.count()) + " ms";
        if (c.renews) {
            EXPECT_NE(session.SessionId(), id) << label;
            EXPECT_EQ(session.SessionCount(), count + 1) << label;
            EXPECT_EQ(runtime_.Prefs().GetInt(kSessionCountKey), count + 1) << label;
            EXPECT_EQ(session.SessionLength(), 0) << label;
        } else {
            EXPECT_EQ(session.SessionId(), id) << label;
            EXPECT_EQ(session.SessionCount(), count) << label;
            EXPECT_EQ(runtime_.Prefs().GetInt(kSessionCountKey), count) << label;
            EXPECT_EQ(session.SessionLength(), 1) << label;
        }
    }
}

TEST_F(SessionHelperTest, EveryEventRestartsTheSilence) {
    AnalyticsHelper& session = AnalyticsHelper::Instance();
    const std::string id = session.SessionId();
    for (int i = 0; i < 5; ++i) {
        // Each gap is under the limit but two of them make 500 s, so a silence measured from the
        // session start instead of the last event would renew on the second pass.
        clock_->Advance(250s);
        session.OnNewEvent();
    }
    EXPECT_EQ(session.SessionId(), id) << "1250 s of events never more than 300 s apart";
}

TEST_F(SessionHelperTest, TheFirstEventCountsFromTheSessionStart) {
    AnalyticsHelper& session = AnalyticsHelper::Instance();
    const std::string id = session.SessionId();
    // No event has come before this one, so the silence can only be measured from the creation of
    // the session.
    clock_->Advance(301s);
    session.OnNewEvent();
    EXPECT_NE(session.SessionId(), id);
}

TEST_F(SessionHelperTest, WallClockChangesNeitherRenewNorKeepASession) {
    AnalyticsHelper& session = AnalyticsHelper::Instance();
    const std::string id = session.SessionId();
    // The user sets the device clock an hour ahead, then back a day: no time has passed.
    clock_->SetWall(clock_->UtcNow() + 1h);
    // The wall clock has jumped 3600 s, far past the limit, but the elapsed clock has not moved,
    // so the id must stay.
    session.OnNewEvent();
    clock_->SetWall(clock_->UtcNow() - 24h);
    session.OnNewEvent();
    EXPECT_EQ(session.SessionId(), id);
    // Ten real minutes pass while the wall clock is moved back by the same amount.
    clock_->Advance(600s);
    // Advance moves the wall clock too, so 600 s forward and 1200 s back leave it 600 s behind
    // where it was. The elapsed clock has still grown by 600 s, and that alone must renew the
    // session.
    clock_->SetWall(clock_->UtcNow() - 1200s);
    session.OnNewEvent();
    EXPECT_NE(session.SessionId(), id);
}

TEST_F(SessionHelperTest, TicksGrowBothCountersAndARenewalResetsOnlyTheSessionLength) {
    AnalyticsHelper& session = AnalyticsHelper::Instance();
    for (int i = 0; i < 42; ++i) session.Tick();
    EXPECT_EQ(session.SessionLength(), 42);
    EXPECT_EQ(session.GamePlaytime(), 42);
    clock_->Advance(400s);
    session.OnNewEvent();
    // The renewal set the length to 0 and left the playtime at 42, so this tick makes them 1 and
    // 43.
    session.Tick();
    EXPECT_EQ(session.SessionLength(), 1);
    EXPECT_EQ(session.GamePlaytime(), 43);
}

TEST_F(SessionHelperTest, TheTimerTicksOnItsOwnThread) {
    // The period is read from the settings at install, and the constructor installed with 0 ms, so
    // the change needs the restart below to take effect.
    settings_.sessionTimerPeriod = 1ms;
    AnalyticsHelper& session = Restart();
    EXPECT_TRUE(testing_support::WaitFor([&] { return session.GamePlaytime() >= 3; }));
    // The timer keeps running between the two reads, so only a lower bound can be checked.
    EXPECT_GE(session.SessionLength(), 3);
    // Renewals on the main thread while the timer adds: the reset is never lost in a race.
    clock_->Advance(301s);
    session.OnNewEvent();
    // The renewal clears only the session length, so the playtime stays ahead by at least the
    // three ticks counted before it, however many the timer adds.
    EXPECT_LT(session.SessionLength(), session.GamePlaytime());
}

TEST_F(SessionHelperTest, DiagnosticsOnlyWhileTheSwitchIsOn) {
    {
        // The inner scope ends this capture before the second one begins. The block includes a
        // renewal, so the silence is checked on a path that logs when the switch is on.
        engine::LogCapture log;
        AnalyticsHelper::Instance();
        clock_->Advance(301s);
        AnalyticsHelper::Instance().OnNewEvent();
        EXPECT_TRUE(log.Entries().empty());
    }
    KivAnalyticsManager::_debug = true;
    engine::LogCapture log;
    AnalyticsHelper& session = Restart();
    const std::string firstId = session.SessionId();
    clock_->Advance(301s);
    session.OnNewEvent();
    const auto lines = log.Messages(engine::LogLevel::Warning);
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(lines.size(), 4u);
    // The silent block used numbers 0 and 1, so the restart reports 2. A start logs the count
    // before the id, while a renewal logs the new id first and then the count, here 3.
    EXPECT_EQ(lines[0], "Session count incremented to: 2");
    EXPECT_EQ(lines[1], "RESET SESSION : new session id:" + firstId);
    EXPECT_EQ(lines[2], "RESET SESSION : new session id:" + session.SessionId());
    EXPECT_EQ(lines[3], "Session count incremented to: 3");
}

}  // namespace
}  // namespace analytics
