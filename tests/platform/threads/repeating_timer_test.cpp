// The repeating timer: it ticks on its own thread until stopped, and stopping is final and
// safe from anywhere, including its own tick and its destructor.
#include "platform/threads/repeating_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "support/files.h"

using engine::RepeatingTimer;
using testing_support::WaitFor;
using namespace std::chrono_literals;

TEST(RepeatingTimer, TicksRepeatedlyOnItsOwnThreadUntilStopped) {
    // The tick runs on the timer's thread while the test reads these values, hence the atomics.
    std::atomic<int> ticks{0};
    std::atomic<bool> offCaller{true};
    const auto caller = std::this_thread::get_id();
    RepeatingTimer timer(2ms, [&] {
        if (std::this_thread::get_id() == caller) offCaller = false;
        ++ticks;
    });
    EXPECT_TRUE(timer.IsRunning());
    ASSERT_TRUE(WaitFor([&] { return ticks.load() >= 3; }));
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    // Read after Stop has returned, so a tick that was just finishing is already counted. Over the
    // next 20 ms a 2 ms timer still running would add several more.
    const int atStop = ticks.load();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks.load(), atStop) << "no tick after Stop returned";
    EXPECT_TRUE(offCaller.load());
}

TEST(RepeatingTimer, StopWaitsForATickInProgress) {
    std::atomic<bool> inTick{false};
    std::atomic<bool> tickDone{false};
    RepeatingTimer timer(1ms, [&] {
        inTick = true;
        // The test calls Stop during this sleep. If Stop returned without waiting for the tick,
        // tickDone would most likely still be false.
        std::this_thread::sleep_for(30ms);
        tickDone = true;
    });
    ASSERT_TRUE(WaitFor([&] { return inTick.load(); }));
    timer.Stop();
    EXPECT_TRUE(tickDone.load());
}

TEST(RepeatingTimer, TheDestructorStopsItAndARestartUsesTheNewFunction) {
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    {
        RepeatingTimer timer(1ms, [&] { ++first; });
        ASSERT_TRUE(WaitFor([&] { return first.load() >= 1; }));
        // Start on a running timer replaces its function. The old one must be finished when Start
        // returns, or the count read next could still change.
        timer.Start(1ms, [&] { ++second; });
        const int firstAtRestart = first.load();
        ASSERT_TRUE(WaitFor([&] { return second.load() >= 2; }));
        EXPECT_EQ(first.load(), firstAtRestart);
    }
    const int secondAtEnd = second.load();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(second.load(), secondAtEnd);
}

TEST(RepeatingTimer, ATickMayStopOrEvenDestroyItsOwnTimer) {
    std::atomic<int> ticks{0};
    RepeatingTimer stopsItself;
    stopsItself.Start(1ms, [&] {
        ++ticks;
        // A Stop that waited for the current tick would here wait for its own thread and hang, so
        // this case must return at once and just prevent further ticks.
        stopsItself.Stop();
    });
    ASSERT_TRUE(WaitFor([&] { return !stopsItself.IsRunning(); }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks.load(), 1);

    auto owned = std::make_unique<RepeatingTimer>();
    std::atomic<bool> destroyed{false};
    owned->Start(1ms, [&] {
        // The timer object is gone after reset(), yet the tick goes on to the next line. The
        // running function and its captures must therefore stay alive until it returns.
        if (owned) owned.reset();
        destroyed = true;
    });
    ASSERT_TRUE(WaitFor([&] { return destroyed.load(); }));
}
