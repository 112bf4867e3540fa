// The event manager: stamping and session values, the queue of events tracked before Init, the
// maps turned into nested texts, and the diagnostic switch.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/analytics_clock.h"
#include "analytics/analytics_context.h"
#include "analytics/analytics_event.h"
#include "analytics/analytics_helper.h"
#include "analytics/event_line_check.h"
#include "analytics/kiv_analytics_manager.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"

namespace analytics {
namespace {

using namespace std::chrono_literals;
using Wall = AnalyticsClock::Wall;

// 2024-05-17T09:03:41.250Z
constexpr Wall::time_point kMay17 = Wall::time_point(1715936621250ms);

// Gives each test a runtime with its own analytics context, a clock moved by hand and a sink that
// collects the finished records. Init is left to the tests, because what happens before it is part
// of what they check.
class ManagerTest : public ::testing::Test {
protected:
    ManagerTest() : runtime_(Options()) {
        AnalyticsSettings settings = DefaultAnalyticsSettings();
        settings.clock = clock_;
        // With a period of 0 the session length moves only when a test calls Tick.
        settings.sessionTimerPeriod = 0ms;
        settings.sink = [this](const AnalyticsEvent& e) { records_.push_back(e); };
        AnalyticsContext::Install(runtime_, std::move(settings));
    }
    // The switch is static and would stay on for later tests. Resetting it here also covers a test
    // that an ASSERT ends early.
    ~ManagerTest() override { KivAnalyticsManager::_debug = false; }

    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions options;
        options.inMemoryPreferences = true;
        return options;
    }

    // Parses the JSON text of record i. A missing record makes at() throw, which fails the test
    // instead of reading past the end.
    nlohmann::json Line(std::size_t i) const {
        return nlohmann::json::parse(records_.at(i).ToJson());
    }

    // Shared with the settings, so moving this clock moves the time the manager stamps. The clock
    // and the records are declared before the runtime and therefore destroyed after it, which
    // keeps the sink's target alive for as long as the runtime can call it.
    std::shared_ptr<ManualAnalyticsClock> clock_ = std::make_shared<ManualAnalyticsClock>(kMay17);
    std::vector<AnalyticsEvent> records_;
    engine::Runtime runtime_;
};

TEST_F(ManagerTest, StampsTheUtcTimeAndTheSessionValues) {
    KivAnalyticsManager::Init();
    AnalyticsHelper::Instance().Tick();
    KivAnalyticsManager::TrackEvent(AnalyticsEventName::level_start, AnalyticsMap{{"level", "03"}});
    ASSERT_EQ(records_.size(), 1u);
    const auto line = Line(0);
    EXPECT_EQ(line["name"], "level_start");
    EXPECT_EQ(line["create_at"], "2024-05-17T09:03:41.250Z");
    EXPECT_EQ(records_[0].EventEmitDate(), "2024-05-17T09:03:41.250Z");
    EXPECT_EQ(line["session_id"], AnalyticsHelper::Instance().SessionId());
    EXPECT_EQ(line["session_length"], 1);
    EXPECT_EQ(line["session_count"], 0);
    EXPECT_EQ(line["data"], nlohmann::json({{"level", "03"}}));
}

TEST_F(ManagerTest, TimestampsArePaddedGregorianUtcWithCutMilliseconds) {
    // Milliseconds are cut, not rounded: 250.999 ms gives .250. Times before 1970 go down to the
    // earlier second, so -1 ms is 23:59:59.999 of the day before and not a negative fraction.
    const std::pair<Wall::time_point, const char*> cases[] = {
        {Wall::time_point(0ms), "1970-01-01T00:00:00.000Z"},
        {Wall::time_point(951782400999ms), "2000-02-29T00:00:00.999Z"},  // leap day
        {Wall::time_point(std::chrono::microseconds(1715936621250999)), "2024-05-17T09:03:41.250Z"},
        {Wall::time_point(1735689599123ms), "2024-12-31T23:59:59.123Z"},
        {Wall::time_point(-1ms), "1969-12-31T23:59:59.999Z"},
    };
    KivAnalyticsManager::Init();
    for (const auto& [time, text] : cases) {
        clock_->SetWall(time);
        KivAnalyticsManager::TrackEvent("tick");
        EXPECT_EQ(Line(records_.size() - 1)["create_at"], text);
    }
}

// An event tracked before Init keeps the time of its tracking but gets its session only at Init.
// The third is stamped 402 s after the first, at 09:10:23.250, and Init comes 60 s later, yet all
// three carry one session id.
TEST_F(ManagerTest, EventsBeforeInitWaitInOrderWithTheirOwnTime) {
    KivAnalyticsManager::TrackEvent("first", AnalyticsMap{{"n", 1}});
    clock_->Advance(2s);
    KivAnalyticsManager::TrackEvent(AnalyticsEventName::app_open, std::nullopt, "custom");
    clock_->Advance(400s);  // longer than a session: still one session at Init
    KivAnalyticsManager::TrackEvent("third", CustomVariables{{{"skin", "fox"}}}, "app");
    EXPECT_TRUE(records_.empty());
    ASSERT_EQ(KivAnalyticsManager::QueueEvents().size(), 3u);
    // A reference into the queue, valid only until Init empties it.
    const SessionEvents& queued = KivAnalyticsManager::QueueEvents()[1];
    EXPECT_EQ(queued.EventName, "app_open");
    EXPECT_EQ(queued.EventDataJson, std::nullopt);
    // The queue holds the type as it was passed; the record made at Init has "app", because the
    // name decides.
    EXPECT_EQ(queued.EventType, "custom");
    EXPECT_EQ(queued.EventEmitDate, "2024-05-17T09:03:43.250Z");

    clock_->Advance(60s);
    KivAnalyticsManager::Init();
    EXPECT_TRUE(KivAnalyticsManager::IsInitialized());
    EXPECT_TRUE(KivAnalyticsManager::QueueEvents().empty());
    ASSERT_EQ(records_.size(), 3u);
    const char* names[] = {"first", "app_open", "third"};
    const char* times[] = {"2024-05-17T09:03:41.250Z", "2024-05-17T09:03:43.250Z",
                           "2024-05-17T09:10:23.250Z"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Line(i)["name"], names[i]);
        EXPECT_EQ(Line(i)["create_at"], times[i]);
        EXPECT_EQ(Line(i)["session_id"], AnalyticsHelper::Instance().SessionId());
    }
    EXPECT_EQ(Line(0)["data"], nlohmann::json({{"n", 1}}));
    EXPECT_EQ(Line(1)["type"], "app");
    EXPECT_EQ(Line(2)["custom_variable"], nlohmann::json({{"skin", "fox"}}));
    // CustomVariables fills custom_variable alone, so the record has no data field at all.
    EXPECT_FALSE(Line(2).contains("data"));

    KivAnalyticsManager::Init();
    EXPECT_EQ(records_.size(), 3u) << "a second Init sends nothing again";
    // Once initialized, an event skips the queue and reaches the sink within the call.
    KivAnalyticsManager::TrackEvent("after");
    ASSERT_EQ(records_.size(), 4u);
    EXPECT_EQ(Line(3)["create_at"], "2024-05-17T09:11:23.250Z");
}

// No map leaves the field out, while an empty map writes {}. The raw text is compared because
// parsing into nlohmann::json sorts the keys and would hide a change of their order, such as level
// before game_count.
TEST_F(ManagerTest, MapsBecomeNestedObjectsOfTheirOwnKeys) {
    KivAnalyticsManager::Init();
    KivAnalyticsManager::TrackEvent("none");
    KivAnalyticsManager::TrackEvent("empty", AnalyticsMap{}, std::nullopt, AnalyticsMap{});
    KivAnalyticsManager::TrackEvent("both", AnalyticsMap{{"level", "03"}, {"game_count", 7}},
                                    std::nullopt, AnalyticsMap{{"playtime", 0}, {"hard", true}});
    ASSERT_EQ(records_.size(), 3u);
    const std::string none = records_[0].ToJson();
    EXPECT_EQ(none.find("\"data\""), std::string::npos);
    EXPECT_EQ(none.find("\"custom_variable\""), std::string::npos);
    const std::string empty = records_[1].ToJson();
    const std::string emptyTail = R"(,"data":{},"custom_variable":{}})";
    EXPECT_EQ(empty.substr(empty.size() - emptyTail.size()), emptyTail);
    const std::string both = records_[2].ToJson();
    const std::string bothTail =
        R"(,"data":{"level":"03","game_count":7},"custom_variable":{"playtime":0,"hard":true}})";
    EXPECT_EQ(both.substr(both.size() - bothTail.size()), bothTail);
}

// Bytes that are not UTF-8 become U+FFFD, so k\xFF and k\xFE turn into the same name. The second
// one gets the suffix ~2, since IsEventLine refuses a line with duplicate names.
TEST_F(ManagerTest, KeysThatReadAlikeOnceRepairedStillGiveOneLineWithUniqueNames) {
    KivAnalyticsManager::Init();
    // Opened after Init, so only the messages of this one event count: two errors, with one clash
    // of names in each of the two maps.
    engine::LogCapture log;
    KivAnalyticsManager::TrackEvent("odd_keys", AnalyticsMap{{"k\xFF", 1}, {"k\xFE", 2}},
                                    std::nullopt, AnalyticsMap{{"v\xC0", true}, {"v\xC1", false}});
    ASSERT_EQ(records_.size(), 1u);
    const std::string line = records_[0].ToJson();
    EXPECT_TRUE(IsEventLine(line)) << line;
    const std::string k = "k\xEF\xBF\xBD", v = "v\xEF\xBF\xBD";
    EXPECT_EQ(Line(0)["data"], nlohmann::json({{k, 1}, {k + "~2", 2}}));
    EXPECT_EQ(Line(0)["custom_variable"], nlohmann::json({{v, true}, {v + "~2", false}}));
    EXPECT_EQ(log.Messages(engine::LogLevel::Error).size(), 2u);
}

TEST_F(ManagerTest, TheTypeComesFromTheNameWhateverTheProducerPasses) {
    KivAnalyticsManager::Init();
    KivAnalyticsManager::TrackEvent(AnalyticsEventName::app_open);
    KivAnalyticsManager::TrackEvent(AnalyticsEventName::app_open, std::nullopt, "custom");
    KivAnalyticsManager::TrackEvent("shop_opened", std::nullopt, "app");
    EXPECT_EQ(Line(0)["type"], "app");
    EXPECT_EQ(Line(1)["type"], "app");
    EXPECT_EQ(Line(2)["type"], "custom");
}

// Exactly 300 s of silence keeps the session and 301 s ends it, so b shares the id of a, while c
// gets a new id and raises session_count from 0 to 1.
TEST_F(ManagerTest, ASilenceRenewsTheSessionOfTheNextEvent) {
    KivAnalyticsManager::Init();
    KivAnalyticsManager::TrackEvent("a");
    clock_->Advance(300s);
    KivAnalyticsManager::TrackEvent("b");
    clock_->Advance(301s);
    KivAnalyticsManager::TrackEvent("c");
    EXPECT_EQ(Line(0)["session_id"], Line(1)["session_id"]);
    EXPECT_NE(Line(1)["session_id"], Line(2)["session_id"]);
    EXPECT_EQ(Line(2)["session_count"], 1);
}

TEST_F(ManagerTest, NothingIsLoggedWhileTheSwitchIsOff) {
    // Covers both paths, the queued event and the direct one, and accepts no entry of any level.
    engine::LogCapture log;
    KivAnalyticsManager::TrackEvent("queued", AnalyticsMap{{"a", 1}});
    KivAnalyticsManager::Init();
    KivAnalyticsManager::TrackEvent("direct");
    EXPECT_EQ(records_.size(), 2u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ManagerTest, DiagnosticsWhileTheSwitchIsOn) {
    KivAnalyticsManager::_debug = true;
    engine::LogCapture log;
    KivAnalyticsManager::TrackEvent("queued", AnalyticsMap{{"a", 1}});
    KivAnalyticsManager::Init();
    KivAnalyticsManager::TrackEvent("direct");
    // A queued event is reported twice, when it enters the queue and when Init creates its record.
    // A direct event is reported once, with empty brackets because it has no data.
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "Add event queued to the queue ({\"a\":1})"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Create event queued ({\"a\":1})"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Create event direct ()"));
    for (const auto& entry : log.Entries()) EXPECT_EQ(entry.level, engine::LogLevel::Warning);
}

}  // namespace
}  // namespace analytics
