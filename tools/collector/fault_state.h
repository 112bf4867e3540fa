// Faults that tests inject into the collector's answers: a number of failures with a chosen
// status, a number of redirects, and a delay before every answer. Safe to use from the server's
// worker threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace collector {

inline constexpr int kMaxFaultCount = 10000;
inline constexpr int kMaxDelayMs = 10000;

enum class FaultKind { None, Fail, Redirect };

// What to do with one collector request.
struct FaultDecision {
    FaultKind kind = FaultKind::None;
    int status = 200;  // the status to answer with for Fail and Redirect
    std::chrono::milliseconds delay{0};
};

// The pending faults, after caps.
struct FaultSettings {
    int failRemaining = 0;
    int failStatus = 500;
    int redirectRemaining = 0;
    int delayMs = 0;
};

// True for statuses that count as failures for the analytics client: 400 to 599.
bool IsFailStatus(int status);

class FaultState {
public:
    // The next `count` collector requests fail with `status` (which must satisfy IsFailStatus;
    // otherwise nothing changes). Replaces any pending failures; count is capped at
    // kMaxFaultCount. Returns the settings now in force.
    FaultSettings SetFail(std::uint64_t count, int status);
    // The next `count` collector requests (after pending failures) answer 302.
    FaultSettings SetRedirect(std::uint64_t count);
    // Every collector answer waits `ms` milliseconds first, capped at kMaxDelayMs.
    FaultSettings SetDelay(std::uint64_t ms);
    // Clears every pending fault and the delay.
    FaultSettings Reset();

    FaultSettings Settings() const;

    // Takes the decision for one arriving collector request, using up one pending failure, or
    // else one pending redirect.
    FaultDecision Next();

private:
    mutable std::mutex mutex_;
    FaultSettings settings_;
};

}  // namespace collector
