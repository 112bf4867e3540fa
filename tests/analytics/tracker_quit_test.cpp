// What the event store finishes when the runtime shuts down: appends still queued (among them
// the events tracked while quitting) are written before shutdown returns, within a bound.
#include <gtest/gtest.h>

#include <future>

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

TEST_F(TrackerTest, ShutdownWritesTheAppendsQueuedUpToTheQuit) {
    HeldPool pool;
    InitWithFake();
    Tracker().SetAppendExecutorForTests(pool.Executor());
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
    InitWithFake();
    Tracker().SetAppendExecutorForTests(pool.Executor());
    Tracker().SetQuitGraceForTests(std::chrono::milliseconds(20), std::chrono::milliseconds(20));
    std::future<void> stuck = Tracker().TrackEvent(MakeEvent("stuck"));

    runtime_->Shutdown();  // returns although the append cannot run

    EXPECT_TRUE(log_.Contains("Quit: some events were still being written"));
    pool.Release();
    EXPECT_NO_THROW(stuck.get());  // and it still happens later
}

TEST_F(TrackerTest, AppendRefusedByAStoppedPoolFailsItsTask) {
    InitWithFake();
    Tracker().SetAppendExecutorForTests([](engine::Task) { return false; });
    std::future<void> refused = Tracker().TrackEvent(MakeEvent("refused"));
    EXPECT_THROW(refused.get(), engine::ThreadPoolStopped);
    EXPECT_TRUE(Tracker().WaitForAppends(std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace tracker_test
