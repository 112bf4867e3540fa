// Fault state shared by the server's worker threads.
#include "tools/collector/fault_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace collector {
namespace {

// Eight threads make 100 calls each, so 800 decisions meet a budget of 500: 500 must fail and the
// other 300 must pass, however the threads interleave. A countdown that lost updates would hand
// out more than 500 failures.
TEST(FaultState, ConcurrentRequestsUseUpExactlyTheRequestedFailures) {
    FaultState faults;
    faults.SetFail(500, 503);
    std::atomic<int> failed{0};
    std::atomic<int> passed{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                const FaultDecision decision = faults.Next();
                if (decision.kind == FaultKind::Fail && decision.status == 503) {
                    ++failed;
                } else if (decision.kind == FaultKind::None) {
                    ++passed;
                }
            }
        });
    }
    // The totals are read only after each worker has joined, when no more decisions can be
    // counted.
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(failed.load(), 500);
    EXPECT_EQ(passed.load(), 300);
}

// The refused call returns the settings still in force, 3 and 502, so neither the count 7 nor the
// status 200 is taken over.
TEST(FaultState, StatusOutsideTheFailureRangeChangesNothing) {
    FaultState faults;
    faults.SetFail(3, 502);
    const FaultSettings settings = faults.SetFail(7, 200);
    EXPECT_EQ(settings.failRemaining, 3);
    EXPECT_EQ(settings.failStatus, 502);
}

}  // namespace
}  // namespace collector
