// The analytics session: its identifier, its length in seconds and its number in the life of
// the installation, plus the seconds analytics has been running in this process. A session
// ends after 300 seconds without events, measured on the analytics clock's elapsed time: a
// device suspended for longer ends it, and a change of the wall clock can neither end nor
// stretch one. One per analytics context, created on first use on the main thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "analytics/analytics_clock.h"

namespace engine {
class RepeatingTimer;
}

namespace analytics {

class AnalyticsHelper {
public:
    ~AnalyticsHelper();
    AnalyticsHelper(const AnalyticsHelper&) = delete;
    AnalyticsHelper& operator=(const AnalyticsHelper&) = delete;

    // The instance of the live runtime's analytics context; the first access creates it,
    // advances the stored session number, opens a session and starts its timer. Main thread.
    static AnalyticsHelper& Instance();

    // Seconds since the current session began (any thread).
    std::int32_t SessionLength() const { return _sessionLength.load(); }
    // The current session's identifier (main thread).
    const std::string& SessionId() const { return _sessionId; }
    // The current session's number (main thread).
    std::int32_t SessionCount() const { return _sessionCount; }
    // Seconds since this instance was created; never reset (any thread).
    std::int32_t GamePlaytime() const { return _gamePlaytime.load(); }

    // Called for every event before its session values are read: an event that comes more
    // than the renewal interval after the previous one (or the session's start) opens a new
    // session. Main thread.
    void OnNewEvent();

    // One second more of session and playtime: what the timer runs every period, on its own
    // thread. Any thread.
    void Tick();

private:
    friend class AnalyticsContext;

    static constexpr const char* SESSION_COUNT_KEY = "KIV_ANALYTICS_SESSION_COUNT";
    static constexpr const char* LAUNCH_COUNT_KEY = "APP_LAUNCH_COUNT";

    // Made by the analytics context; `timerPeriod` zero: no timer (the owner calls Tick).
    AnalyticsHelper(std::shared_ptr<const AnalyticsClock> clock,
                    std::chrono::milliseconds timerPeriod);
    // Runs once, right after construction.
    void Init();
    void ResetSession();
    void RefreshCreationDate(AnalyticsClock::Elapsed::time_point now);
    void IncrementSessionCount();
    bool IsSessionExpired(AnalyticsClock::Elapsed::time_point now) const;

    const std::shared_ptr<const AnalyticsClock> clock_;
    const std::chrono::milliseconds timerPeriod_;
    std::unique_ptr<engine::RepeatingTimer> _sessionLengthTimer;
    AnalyticsClock::Elapsed::time_point _lastEventCreationDate{};
    std::int32_t _sessionIdRenewalIntervalInSeconds = 300;
    std::atomic<std::int32_t> _sessionLength{0};
    std::string _sessionId;
    std::int32_t _sessionCount = 0;
    std::atomic<std::int32_t> _gamePlaytime{0};
};

}  // namespace analytics
