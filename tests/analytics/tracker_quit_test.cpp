// The append queue: a burst of events is written by one pool task, in tracking order; work the
// pool refuses or drops loses only what was queued for it. And what the event store finishes
// when the runtime shuts down: appends still queued (among them the events tracked while
// quitting) are written before shutdown returns, within a bound.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <algorithm>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/threads/thread_pool.h"
#include "tracker_fixture.h"

namespace tracker_test {
namespace {

// A one-thread pool for the appends whose only worker is held until the test lets it go, so
// every append waits in its queue.
class HeldPool {
public:
    HeldPool() : pool_(1) {
        pool_.Post([gate = gate_.get_future().share()] { gate.wait(); });
    }
    ~HeldPool() { Release(); }
    void Release() {
        if (!released_) {
            released_ = true;
            gate_.set_value();
        }
    }
    KivTracker::AppendExecutor Executor() {
        return [this](engine::Task task) { return pool_.Post(std::move(task)); };
    }

private:
    std::promise<void> gate_;
    bool released_ = false;
    engine::ThreadPool pool_;
};

// Every line written to the event folder, file by file in name order.
std::vector<std::string> AllLines(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        // events_<s>.jsonl, events_<s>_1.jsonl, ...: by suffix number, not by text.
        auto suffix = [](const fs::path& p) {
            const std::string stem = p.stem().string();
            const auto cut = stem.find('_', std::string("events_").size());
            return cut == std::string::npos ? 0 : std::stoi(stem.substr(cut + 1));
        };
        return suffix(a) < suffix(b);
    });
    std::vector<std::string> lines;
    for (const fs::path& file : files) {
        std::istringstream in(ReadFile(file));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return lines;
}

TEST_F(TrackerTest, ABurstIsWrittenByOneTaskInTrackingOrder) {
    HeldPool pool;
    InitWithFake();
    int posts = 0;
    appendExecutor_ = [&](engine::Task task) {
        ++posts;
        return pool.Executor()(std::move(task));
    };
    std::vector<std::future<void>> appends;
    for (int i = 0; i < 50; ++i)
        appends.push_back(Tracker().TrackEvent(MakeEvent(fmt::format("e{}", i))));
    EXPECT_EQ(posts, 1) << "events queued behind a scheduled writer schedule no other";
    EXPECT_FALSE(Tracker().WaitForAppends(std::chrono::milliseconds(0)));

    pool.Release();
    for (auto& append : appends) EXPECT_NO_THROW(append.get());
    ASSERT_TRUE(Tracker().WaitForAppends(std::chrono::seconds(10)));
    const std::vector<std::string> lines = AllLines(Folder());
    ASSERT_EQ(lines.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_NE(lines[i].find("\"name\":\"e" + std::to_string(i) + "\""), std::string::npos)
            << lines[i];

    // With the queue drained, the next event schedules a writer again.
    Track("after");
    EXPECT_EQ(posts, 2);
}

TEST_F(TrackerTest, AppendTaskDroppedUnrunLosesOnlyItsEvents) {
    InitWithFake();
    // A pool that takes the task and destroys it without running it.
    appendExecutor_ = [](engine::Task) { return true; };
    std::future<void> dropped = Tracker().TrackEvent(MakeEvent("dropped"));
    EXPECT_THROW(dropped.get(), engine::ThreadPoolStopped);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Analytics event 'dropped' was lost"));
    EXPECT_TRUE(Tracker().WaitForAppends(std::chrono::milliseconds(0)));

    appendExecutor_ = nullptr;
    Track("kept");
    const std::vector<std::string> lines = AllLines(Folder());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"name\":\"kept\""), std::string::npos);
}

TEST_F(TrackerTest, ShutdownWritesTheAppendsQueuedUpToTheQuit) {
    HeldPool pool;
    InitWithFake();
    appendExecutor_ = pool.Executor();
    std::future<void> started = Tracker().TrackEvent(MakeEvent("game_start"));
    std::future<void> finished;
    // As the game does: the last event is tracked when the application quits.
    runtime_->App().Quitting.Subscribe([&] {
        finished = Tracker().TrackEvent(MakeEvent("game_finish"));
        pool.Release();
    });

    runtime_->Shutdown();

    ASSERT_EQ(started.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    const std::string content = ReadFile(Tracker().CurrentFilePath().parent_path() /
                                         ("events_" + std::to_string(kStartSeconds) + ".jsonl"));
    EXPECT_NE(content.find("\"name\":\"game_start\""), std::string::npos);
    EXPECT_NE(content.find("\"name\":\"game_finish\""), std::string::npos);
}

TEST_F(TrackerTest, ShutdownWaitsForAppendsOnlyUpToTheGrace) {
    HeldPool pool;
    settings_.appendGrace = std::chrono::milliseconds(20);
    settings_.requestGrace = std::chrono::milliseconds(20);
    InitWithFake();
    appendExecutor_ = pool.Executor();
    std::future<void> stuck = Tracker().TrackEvent(MakeEvent("stuck"));

    runtime_->Shutdown();  // returns although the append cannot run

    EXPECT_TRUE(log_.Contains("Quit: some events were still being written"));
    pool.Release();
    EXPECT_NO_THROW(stuck.get());  // and it still happens later
}

TEST_F(TrackerTest, AppendRefusedByAStoppedPoolFailsItsTask) {
    InitWithFake();
    appendExecutor_ = [](engine::Task) { return false; };
    std::future<void> refused = Tracker().TrackEvent(MakeEvent("refused"));
    EXPECT_THROW(refused.get(), engine::ThreadPoolStopped);
    EXPECT_TRUE(Tracker().WaitForAppends(std::chrono::milliseconds(0)));

    // The refusal does not leave a writer counted as scheduled: the next event is written.
    appendExecutor_ = nullptr;
    Track("next");
    EXPECT_EQ(AllLines(Folder()).size(), 1u);
}

}  // namespace
}  // namespace tracker_test
