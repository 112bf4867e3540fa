// The analytics session: its identifier, its length in seconds and its number in the life of
// the installation, plus the seconds analytics has been running in this process. A session
// ends after 300 seconds without events, measured on the steady clock so that a clock change
// cannot end or stretch one. A process-wide instance, created on first use on the main thread.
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

    // The single instance; the first access creates it, starts its timer, advances the stored
    // session number and opens a session. Main thread, with a runtime.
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

    // Tests: stops the timer and destroys the instance, so the next access builds a new one.
    static void ResetForTests();
    // Tests: the period of the timer of instances created from now on (1000 ms by default);
    // zero creates them without a timer.
    static void SetTimerPeriodForTests(std::chrono::milliseconds period);
    // Tests: one tick of the timer, as the timer thread runs it.
    void TickForTests() { Tick(); }

private:
    static constexpr const char* SESSION_COUNT_KEY = "KIV_ANALYTICS_SESSION_COUNT";
    static constexpr const char* LAUNCH_COUNT_KEY = "APP_LAUNCH_COUNT";
    static constexpr std::chrono::milliseconds kDefaultTimerPeriod{1000};

    AnalyticsHelper();
    void Init();
    void Tick();
    void ResetSession();
    void RefreshCreationDate();
    void IncrementSessionCount();
    bool IsSessionExpired() const;

    inline static std::unique_ptr<AnalyticsHelper> _instance;
    inline static std::chrono::milliseconds timerPeriod_{kDefaultTimerPeriod};

    std::unique_ptr<engine::RepeatingTimer> _sessionLengthTimer;
    AnalyticsClock::Steady::time_point _lastEventCreationDate{};
    std::int32_t _sessionIdRenewalIntervalInSeconds = 300;
    std::atomic<std::int32_t> _sessionLength{0};
    std::string _sessionId;
    std::int32_t _sessionCount = 0;
    std::atomic<std::int32_t> _gamePlaytime{0};
};

}  // namespace analytics
