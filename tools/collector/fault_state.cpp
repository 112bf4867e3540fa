// Pending faults of the collector and the decision for each request.
#include "tools/collector/fault_state.h"

#include <algorithm>

namespace collector {
namespace {

// Holds the faults still to be injected and decides which one meets each request. The setters
// replace settings after capping them, and Next uses them up one request at a time. A single mutex
// covers the settings, so two requests cannot take the same pending fault. Cap compares in 64 bits
// before it narrows, so even UINT64_MAX comes out as the cap.
int Cap(std::uint64_t value, int cap) {
    return static_cast<int>(std::min<std::uint64_t>(value, static_cast<std::uint64_t>(cap)));
}

}  // namespace

bool IsFailStatus(int status) { return status >= 400 && status <= 599; }

FaultSettings FaultState::SetFail(std::uint64_t count, int status) {
    std::lock_guard lock(mutex_);
    // Count and status change together or not at all. A count of 0 with a valid status cancels the
    // pending failures.
    if (IsFailStatus(status)) {
        settings_.failRemaining = Cap(count, kMaxFaultCount);
        settings_.failStatus = status;
    }
    return settings_;
}

FaultSettings FaultState::SetRedirect(std::uint64_t count) {
    std::lock_guard lock(mutex_);
    settings_.redirectRemaining = Cap(count, kMaxFaultCount);
    return settings_;
}

FaultSettings FaultState::SetDelay(std::uint64_t ms) {
    std::lock_guard lock(mutex_);
    settings_.delayMs = Cap(ms, kMaxDelayMs);
    return settings_;
}

FaultSettings FaultState::Reset() {
    std::lock_guard lock(mutex_);
    settings_ = FaultSettings{};
    return settings_;
}

FaultSettings FaultState::Settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

FaultDecision FaultState::Next() {
    std::lock_guard lock(mutex_);
    FaultDecision decision;
    decision.delay = std::chrono::milliseconds(settings_.delayMs);
    // Redirects wait until the failures are used up: with two failures of 500 and one redirect
    // pending, four requests get 500, 500, 302 and no fault.
    if (settings_.failRemaining > 0) {
        --settings_.failRemaining;
        decision.kind = FaultKind::Fail;
        decision.status = settings_.failStatus;
    } else if (settings_.redirectRemaining > 0) {
        --settings_.redirectRemaining;
        decision.kind = FaultKind::Redirect;
        decision.status = 302;
    }
    return decision;
}

}  // namespace collector
