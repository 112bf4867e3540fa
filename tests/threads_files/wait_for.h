// Waiting for a condition that another thread makes true, with a generous bound so that a
// broken implementation fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <thread>

namespace testing_support {

template <class Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
