// The manager's hand-off to the real event store: a tracked event becomes a line of the current
// event file, and a failed append is reported instead of vanishing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "analytics/analytics_context.h"
#include "analytics/analytics_helper.h"
#include "analytics/kiv_analytics_manager.h"
#include "analytics/kiv_tracker.h"
#include "platform/ids/uuid.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/threads/main_thread_system.h"
#include "platform/threads/thread_pool.h"

namespace analytics {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each test gets its own runtime over a randomly named temp folder, so event files of parallel or
// earlier runs cannot mix with its own.
class ManagerTrackerTest : public ::testing::Test {
protected:
    ManagerTrackerTest()
        : dir_(fs::temp_directory_path() / ("analytics_manager_" + engine::NewUuidV4())),
          runtime_(Options(dir_)) {
        AnalyticsSettings settings = DefaultAnalyticsSettings();
        settings.sessionTimerPeriod = 0ms;
        // Requests never complete: the files stay where the test can read them.
        settings.sender = [](const auto&, auto) {};
        // The flag is read when a task is handed over, not when the settings are built, so a test
        // can start refusing work after the fixture exists. Returning false tells the caller that
        // the task was not taken.
        settings.executor = [this](engine::Task task) {
            return refuseAppends_ ? false : engine::ThreadPool::System().Post(std::move(task));
        };
        AnalyticsContext::Install(runtime_, std::move(settings));
    }
    ~ManagerTrackerTest() override {
        KivTracker::Instance().WaitForAppends(10s);  // before the folder goes
        // The error_code overload reports a failed removal through its argument; the throwing form
        // could end the process from inside a destructor.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    static engine::RuntimeOptions Options(const fs::path& dir) {
        engine::RuntimeOptions options;
        options.dataDir = dir;
        options.inMemoryPreferences = true;
        return options;
    }

    // Every line of every event file.
    std::string AllLines() const {
        // Directory iteration has no defined order, so line order means something only within one
        // file. Binary mode keeps the line ends exactly as written.
        std::string all;
        for (const auto& entry :
             fs::directory_iterator(KivTracker::Instance().PERSISTANCE_FOLDER)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            all += text.str();
        }
        return all;
    }

    fs::path dir_;
    bool refuseAppends_ = false;
    // Must stay below dir_, because the constructor builds the runtime options from that path and
    // members are initialised in declaration order.
    engine::Runtime runtime_;
};

TEST_F(ManagerTrackerTest, TrackedEventsReachTheEventFile) {
    KivAnalyticsManager::TrackEvent("before_init", AnalyticsMap{{"n", 1}});
    KivAnalyticsManager::Init();
    KivAnalyticsManager::TrackEvent(AnalyticsEventName::level_start, AnalyticsMap{{"level", "03"}});
    // Appends run on pool threads, so reading before they finish could find a missing or partial
    // file.
    ASSERT_TRUE(KivTracker::Instance().WaitForAppends(10s));
    const std::string all = AllLines();
    std::istringstream lines(all);
    std::string line;
    std::vector<nlohmann::json> parsed;
    while (std::getline(lines, line)) parsed.push_back(nlohmann::json::parse(line));
    // Also guards the indexing and the all.back() below, which need content.
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0]["name"], "before_init");
    EXPECT_EQ(parsed[1]["name"], "level_start");
    EXPECT_EQ(parsed[1]["data"]["level"], "03");
    // The closing line break lets the next append start on a line of its own.
    EXPECT_EQ(all.back(), '\n');
}

TEST_F(ManagerTrackerTest, AFailedAppendIsReportedAsAnError) {
    refuseAppends_ = true;
    KivAnalyticsManager::Init();
    engine::LogCapture log;
    KivAnalyticsManager::TrackEvent("lost_event");
    // The loss is reported through the main thread's queue, which the test drains by hand before
    // looking at the log.
    engine::MainThreadSystem::Of(runtime_).Queue().Drain();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Analytics event 'lost_event' was lost"));
}

TEST_F(ManagerTrackerTest, ASuccessfulAppendIsSilent) {
    KivAnalyticsManager::Init();
    engine::LogCapture log;
    KivAnalyticsManager::TrackEvent("kept_event");
    ASSERT_TRUE(KivTracker::Instance().WaitForAppends(10s));
    // A report could arrive only after the append has ended, so the queue is drained after the
    // wait, and several times, before silence is accepted.
    for (int frame = 0; frame < 3; ++frame) engine::MainThreadSystem::Of(runtime_).Queue().Drain();
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
}  // namespace analytics
