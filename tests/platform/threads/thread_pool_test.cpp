// The thread pool: results and errors through futures, fire-and-forget tasks, and a shutdown
// that runs what was queued and refuses what comes later.
#include "platform/threads/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/log/log.h"
#include "support/files.h"

using engine::ThreadPool;
using testing_support::WaitFor;

TEST(ThreadPool, SubmitGivesResultsAndRethrowsErrorsOffTheCallingThread) {
    ThreadPool pool(3);
    EXPECT_EQ(pool.ThreadCount(), 3u);
    const auto caller = std::this_thread::get_id();

    auto answer = pool.Submit([] { return 6 * 7; });
    auto where = pool.Submit([] { return std::this_thread::get_id(); });
    // The return type is written out because a body that only throws would otherwise give a future
    // of void.
    auto failing = pool.Submit([]() -> int { throw std::runtime_error("disk full"); });
    auto nothing = pool.Submit([] {});

    EXPECT_EQ(answer.get(), 42);
    EXPECT_NE(where.get(), caller);
    try {
        failing.get();
        ADD_FAILURE() << "the error was not passed on";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "disk full");
    }
    EXPECT_NO_THROW(nothing.get());
}

TEST(ThreadPool, ManyTasksAllRunOnceAcrossTheWorkers) {
    ThreadPool pool(4);
    constexpr int kTasks = 1000;
    // Atomics can be neither copied nor moved, so the vector gets its full size here and is not
    // resized.
    std::vector<std::atomic<int>> runs(kTasks);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::vector<std::future<void>> done;
    for (int i = 0; i < kTasks; ++i) {
        done.push_back(pool.Submit([&, i] {
            ++runs[i];
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }));
    }
    // Waiting for every future comes first; after that no task is still to change the counts.
    for (auto& f : done) f.get();
    for (int i = 0; i < kTasks; ++i) ASSERT_EQ(runs[i].load(), 1) << i;
    // Just an upper bound: the tasks are so short that a few workers may take them all.
    EXPECT_LE(threads.size(), 4u);
}

TEST(ThreadPool, APostedTaskThatThrowsIsLoggedAndTheWorkerGoesOn) {
    engine::LogCapture log;
    // With a single worker, the second task can run only if that thread survived the exception. It
    // also means the error was handled before after is set.
    ThreadPool pool(1);
    EXPECT_TRUE(pool.Post([] { throw std::runtime_error("append failed"); }));
    std::atomic<bool> after{false};
    EXPECT_TRUE(pool.Post([&] { after = true; }));
    ASSERT_TRUE(WaitFor([&] { return after.load(); }));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "append failed"));
}

TEST(ThreadPool, ShutdownRunsTheQueuedTasksAndRefusesLaterOnes) {
    std::atomic<int> ran{0};
    ThreadPool pool(1);
    std::atomic<bool> release{false};
    // The first task holds the only worker until shutdown has begun, so the five tasks behind it
    // are still queued at that moment: 1 + 5 = 6 must run.
    pool.Post([&] {
        while (!release) std::this_thread::yield();
        ++ran;
    });
    for (int i = 0; i < 5; ++i) pool.Post([&] { ++ran; });
    // Shutdown blocks until the queued tasks are done, so the release has to come from another
    // thread.
    std::thread releaser([&] {
        WaitFor([&] { return pool.IsShutDown(); });
        release = true;
    });
    pool.Shutdown();
    releaser.join();
    EXPECT_EQ(ran.load(), 6);

    EXPECT_FALSE(pool.Post([&] { ++ran; }));
    // Submit still returns a usable future when the pool is stopped; the refusal shows when the
    // result is asked for.
    auto refused = pool.Submit([] { return 1; });
    EXPECT_THROW(refused.get(), engine::ThreadPoolStopped);
    pool.Shutdown();  // again: nothing happens
    EXPECT_EQ(ran.load(), 6);
}

TEST(ThreadPool, ATaskCannotShutDownItsOwnPool) {
    ThreadPool pool(1);
    // A worker that waited for all workers to end would wait for itself. The call throws instead,
    // and the error travels through the task's future.
    auto attempt = pool.Submit([&] { pool.Shutdown(); });
    EXPECT_THROW(attempt.get(), std::logic_error);
    EXPECT_FALSE(pool.IsWorkerThread());
    EXPECT_TRUE(pool.Submit([&] { return pool.IsWorkerThread(); }).get());
}

TEST(ThreadPool, TheSystemPoolIsOneSharedInstance) {
    ThreadPool& a = ThreadPool::System();
    ThreadPool& b = ThreadPool::System();
    EXPECT_EQ(&a, &b);
    EXPECT_GE(a.ThreadCount(), 2u);
    EXPECT_EQ(a.Submit([] { return 5; }).get(), 5);
}
