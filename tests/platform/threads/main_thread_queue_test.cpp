// The main-thread queue: posts from any thread run on the draining thread in posting order,
// delays run on a hand-moved clock in due order and never early, and background results come
// back to the main thread.
#include "platform/threads/main_thread_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/threads/background.h"
#include "platform/threads/main_thread_system.h"
#include "support/test_support.h"

using engine::MainThreadQueue;
using testing_support::WaitFor;
using namespace std::chrono_literals;

namespace {

// A clock that only moves when the test says so.
struct ManualClock {
    // Delays are measured from this moment. Because it lies well above zero, adding
    // Clock::duration::max() to it would overflow, so the odd-delays test covers that sum as well.
    MainThreadQueue::Clock::time_point now{std::chrono::hours(1000)};
    MainThreadQueue::TimeSource Source() {
        // The source holds a pointer to this clock, so the clock must outlive the queue. The tests
        // declare the clock before the queue, which makes the queue go first at the end of a test.
        return [this] { return now; };
    }
    void Advance(MainThreadQueue::Clock::duration d) { now += d; }
};

}  // namespace

TEST(MainThreadQueue, PostsFromManyThreadsRunOnTheDrainingThreadInEachThreadsOrder) {
    MainThreadQueue queue;
    const auto mainThread = std::this_thread::get_id();
    constexpr int kThreads = 4;
    constexpr int kPerThread = 250;
    // Neither this nor offMain needs a lock: the tasks touch them inside Drain, on this thread,
    // after the posters have been joined.
    std::vector<std::vector<int>> seen(kThreads);
    bool offMain = false;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        // The index t is captured by value because the loop goes on changing it while the new
        // thread runs.
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                queue.Post([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) offMain = true;
                    seen[t].push_back(i);
                });
            }
        });
    }
    std::size_t ran = 0;
    // Joining before the single drain means nothing is still being posted, so that one call must
    // run all 4 * 250 = 1000 tasks.
    for (auto& p : posters) p.join();
    ran += queue.Drain();
    EXPECT_EQ(ran, static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_FALSE(offMain);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread));
        // Order is promised per posting thread: each list must read 0 to 249. How the four threads
        // interleave is left open.
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i);
    }
    EXPECT_EQ(queue.PostedCount(), 0u);
}

TEST(MainThreadQueue, WorkAddedDuringADrainWaitsForTheNextOne) {
    ManualClock clock;
    MainThreadQueue queue(clock.Source());
    std::vector<std::string> order;
    // Both callbacks add more work from inside a drain, so the queue must accept Post and Delay
    // while it is running callbacks.
    queue.Post([&] {
        order.push_back("post");
        queue.Post([&] { order.push_back("post from post"); });
        queue.Delay(0.0, [&] { order.push_back("delay from post"); });
    });
    queue.Delay(0.0, [&] {
        order.push_back("delay");
        queue.Delay(0.0, [&] { order.push_back("delay from delay"); });
    });
    // Just the two callbacks queued before the drain count here; the three they add wait.
    // Otherwise a callback that posts itself again could keep one drain going for ever.
    EXPECT_EQ(queue.Drain(), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"post", "delay"}));
    EXPECT_EQ(queue.Drain(), 3u);
    // In the second drain the post comes before the two zero delays, and those keep the order in
    // which they were made.
    EXPECT_EQ(order, (std::vector<std::string>{"post", "delay", "post from post", "delay from post",
                                               "delay from delay"}));
}

TEST(MainThreadQueue, DelaysRunAtTheFirstDrainAfterTheirTimeInDueOrder) {
    ManualClock clock;
    MainThreadQueue queue(clock.Source());
    std::vector<std::string> order;
    queue.Delay(5.0, [&] { order.push_back("5s"); });
    queue.Delay(1.0, [&] { order.push_back("1s a"); });
    queue.Delay(1.0, [&] { order.push_back("1s b"); });
    // Made last but due before the 5 s delay, so running in the order of creation would fail the
    // check at the end.
    queue.Delay(std::chrono::milliseconds(1500), [&] { order.push_back("1.5s"); });

    EXPECT_EQ(queue.Drain(), 0u);
    // One millisecond short of the two 1 s delays.
    clock.Advance(999ms);
    EXPECT_EQ(queue.Drain(), 0u) << "never early";
    clock.Advance(1ms);
    // The clock now stands exactly at their due time, which counts as due. With equal due times,
    // the order of creation decides.
    queue.Drain();
    EXPECT_EQ(order, (std::vector<std::string>{"1s a", "1s b"}));
    clock.Advance(10s);  // one late drain runs everything due, earliest first
    queue.Drain();
    EXPECT_EQ(order, (std::vector<std::string>{"1s a", "1s b", "1.5s", "5s"}));
    EXPECT_EQ(queue.DelayCount(), 0u);
}

TEST(MainThreadQueue, OddDelaysRunAtTheNextDrainOrEffectivelyNever) {
    ManualClock clock;
    MainThreadQueue queue(clock.Source());
    int ran = 0;
    bool inside = true;
    // A negative or NaN delay counts as no delay at all. NaN needs care, since it fails every
    // ordered comparison and has no valid conversion to a duration.
    queue.Delay(-3.0, [&] { ++ran; });
    queue.Delay(std::numeric_limits<double>::quiet_NaN(), [&] { ++ran; });
    // A callback run inside Delay itself would still see inside as true and add 100. A total of 3
    // therefore also shows that a zero delay waits for the drain.
    queue.Delay(0.0, [&] { ran += inside ? 100 : 1; });
    inside = false;
    // These two must be held at a far-off due time. If the sum with the current time wrapped
    // round, they would look overdue and add 1000 each.
    queue.Delay(std::numeric_limits<double>::infinity(), [&] { ran += 1000; });
    queue.Delay(MainThreadQueue::Clock::duration::max(), [&] { ran += 1000; });
    queue.Drain();
    EXPECT_EQ(ran, 3);
    clock.Advance(std::chrono::hours(24 * 365));
    queue.Drain();
    EXPECT_EQ(ran, 3);
    // After a year on the clock both are still pending; they were neither run nor dropped.
    EXPECT_EQ(queue.DelayCount(), 2u);
}

TEST(MainThreadQueue, ACancelledDelayNeverRunsEvenWhenCancelledByAnEarlierCallback) {
    ManualClock clock;
    MainThreadQueue queue(clock.Source());
    std::vector<std::string> order;
    engine::DelayId later = 0;
    // The callback reads later by reference, as the id is assigned only after this delay has been
    // queued.
    queue.Delay(1.0, [&] {
        order.push_back("first");
        EXPECT_TRUE(queue.CancelDelay(later));
    });
    later = queue.Delay(2.0, [&] { order.push_back("cancelled"); });
    engine::DelayId direct = queue.Delay(1.0, [&] { order.push_back("direct"); });
    EXPECT_TRUE(queue.CancelDelay(direct));
    // Cancelling reports whether a pending delay was removed, so a second try and an unknown id
    // both give false.
    EXPECT_FALSE(queue.CancelDelay(direct));
    EXPECT_FALSE(queue.CancelDelay(9999));
    // At 5 s both remaining delays are due in the same drain. The cancel made by the first must
    // still stop the second, so a drain cannot simply run a list of due callbacks fixed at its
    // start.
    clock.Advance(5s);
    queue.Drain();
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
}

TEST(MainThreadQueue, AFailingCallbackIsLoggedAndTheDrainGoesOn) {
    engine::LogCapture log;
    MainThreadQueue queue;
    int after = 0;
    queue.Post([] { throw std::runtime_error("bad listener"); });
    queue.Post([&] { ++after; });
    queue.Delay(0.0, [] { throw std::runtime_error("bad delay"); });
    queue.Delay(0.0, [&] { ++after; });
    // A callback that throws still counts as run: two failing and two working ones make 4.
    EXPECT_EQ(queue.Drain(), 4u);
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bad listener"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bad delay"));
}

TEST(MainThreadQueue, APosterOutlivingItsQueueDropsTasks) {
    MainThreadQueue::Poster poster;
    // A poster that was never tied to a queue refuses the task and says so through its result.
    EXPECT_FALSE(poster.Post([] {}));
    {
        MainThreadQueue queue;
        poster = queue.GetPoster();
        // Accepted but not run: the queue is destroyed without a drain, and the task goes with it.
        EXPECT_TRUE(poster.Post([] {}));
        EXPECT_EQ(queue.PostedCount(), 1u);
    }
    bool ran = false;
    // The poster must notice that its queue is gone without touching the destroyed object.
    EXPECT_FALSE(poster.Post([&] { ran = true; }));
    EXPECT_FALSE(ran);
}

TEST(RunInBackground, WorkRunsOnThePoolAndItsOutcomeComesBackOnTheMainThread) {
    engine::ThreadPool pool(2);
    MainThreadQueue queue;
    const auto mainThread = std::this_thread::get_id();
    std::thread::id workThread;
    std::thread::id doneThread;
    int value = 0;
    std::string error;
    bool unitDone = false;

    engine::RunInBackground(
        pool, queue,
        [&] {
            // Written on a pool thread without a lock. The test reads it only after the result has
            // come back through the future, which orders the write before the read.
            workThread = std::this_thread::get_id();
            return 42;
        },
        [&](std::future<int> result) {
            doneThread = std::this_thread::get_id();
            value = result.get();
        });
    engine::RunInBackground(
        pool, queue, []() -> int { throw std::runtime_error("no space left"); },
        [&](std::future<int> result) {
            try {
                // The exception thrown by the work is stored in the future and comes out again
                // here, on the main thread.
                result.get();
            } catch (const std::exception& e) {
                error = e.what();
            }
        });
    engine::RunInBackground(
        pool, queue, [] {},
        [&](std::future<void> result) {
            result.get();
            unitDone = true;
        });
    // No frame loop runs in this test, so the waiting condition has to drain the queue itself;
    // without that the outcomes would never arrive.
    ASSERT_TRUE(WaitFor([&] {
        queue.Drain();
        return value != 0 && !error.empty() && unitDone;
    }));
    EXPECT_EQ(value, 42);
    EXPECT_NE(workThread, mainThread);
    EXPECT_EQ(doneThread, mainThread);
    EXPECT_EQ(error, "no space left");
}

TEST(RunInBackground, AStoppedPoolReportsThroughTheQueueToo) {
    engine::ThreadPool pool(1);
    pool.Shutdown();
    MainThreadQueue queue;
    bool stopped = false;
    bool workRan = false;
    engine::RunInBackground(
        pool, queue, [&] { workRan = true; },
        [&](std::future<void> result) {
            // A refusal reaches the caller in the same way as an error from the work: as an
            // exception in the future handed to the callback.
            EXPECT_THROW(result.get(), engine::ThreadPoolStopped);
            stopped = true;
        });
    EXPECT_FALSE(stopped) << "never inside the call";
    // The outcome is already queued when RunInBackground returns, because no worker is involved,
    // so a single drain is enough.
    queue.Drain();
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(workRan);
}

TEST(MainThreadSystem, DrainsAtTheStartOfEveryFrameAndRunsPostsAtShutdown) {
    engine::Runtime rt(testing_support::Options());
    engine::MainThreadSystem& system = engine::MainThreadSystem::Of(rt);
    EXPECT_EQ(&engine::MainThreadSystem::Of(rt), &system);

    std::vector<long> frames;
    // The thread is joined before the step, so its post is certain to be in the queue when the
    // frame begins.
    std::thread([&] {
        system.Queue().Post([&] { frames.push_back(rt.Time().FrameCount()); });
    }).join();
    system.Queue().Delay(0.0, [&] { frames.push_back(rt.Time().FrameCount()); });
    EXPECT_TRUE(frames.empty());
    rt.Step(1.0 / 60.0);
    // Both callbacks see frame 1, so the frame counter has already moved on when the queue is
    // drained.
    EXPECT_EQ(frames, (std::vector<long>{1, 1}));

    bool posted = false;
    bool delayed = false;
    system.Queue().Post([&] { posted = true; });
    system.Queue().Delay(0.0, [&] { delayed = true; });
    // Shutdown runs what was posted but drops delays, even one of zero seconds that would have run
    // in the next frame.
    rt.Shutdown();
    EXPECT_TRUE(posted);
    EXPECT_FALSE(delayed);
}
