// The analytics session, its renewal after a silence, and the per-second length counters.
#include "analytics/analytics_helper.h"

#include <climits>

#include "analytics/kiv_analytics_manager.h"
#include "analytics/kiv_tools.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/threads/repeating_timer.h"

namespace analytics {

namespace {

using engine::Prefs;

}  // namespace

AnalyticsHelper::AnalyticsHelper() = default;

AnalyticsHelper::~AnalyticsHelper() {
    // The ticks write the counters below; no tick may outlive them.
    if (_sessionLengthTimer) _sessionLengthTimer->Stop();
}

AnalyticsHelper& AnalyticsHelper::Instance() {
    if (!_instance) {
        _instance.reset(new AnalyticsHelper());
        _instance->Init();
    }
    return *_instance;
}

void AnalyticsHelper::ResetForTests() {
    _instance.reset();
    timerPeriod_ = kDefaultTimerPeriod;
}

void AnalyticsHelper::SetTimerPeriodForTests(std::chrono::milliseconds period) {
    timerPeriod_ = period;
}

void AnalyticsHelper::Init() {
    if (!_sessionLengthTimer && timerPeriod_.count() > 0) {
        _sessionLengthTimer = std::make_unique<engine::RepeatingTimer>();
        _sessionLengthTimer->Start(timerPeriod_, [this] { Tick(); });
    }
    if (Prefs().HasKey(SESSION_COUNT_KEY))
        IncrementSessionCount();
    else
        Prefs().SetInt(SESSION_COUNT_KEY, Prefs().GetInt(LAUNCH_COUNT_KEY, 0));
    _sessionCount = Prefs().GetInt(SESSION_COUNT_KEY, 0);
    ResetSession();
    RefreshCreationDate();
}

void AnalyticsHelper::Tick() {
    _sessionLength.fetch_add(1);
    _gamePlaytime.fetch_add(1);
}

bool AnalyticsHelper::IsSessionExpired() const {
    const auto silence = AnalyticsClock::SteadyNow() - _lastEventCreationDate;
    return silence > std::chrono::seconds(_sessionIdRenewalIntervalInSeconds);
}

void AnalyticsHelper::OnNewEvent() {
    if (IsSessionExpired()) {
        ResetSession();
        IncrementSessionCount();
        RefreshCreationDate();
    }
    RefreshCreationDate();
}

void AnalyticsHelper::ResetSession() {
    _sessionId = KivTools::NewGuid();
    _sessionLength.store(0);
    if (KivAnalyticsManager::_debug)
        engine::Log::Warning("RESET SESSION : new session id:" + _sessionId);
}

void AnalyticsHelper::RefreshCreationDate() {
    _lastEventCreationDate = AnalyticsClock::SteadyNow();
}

void AnalyticsHelper::IncrementSessionCount() {
    // Saturates instead of wrapping round to a negative number.
    const int stored = Prefs().GetInt(SESSION_COUNT_KEY, 0);
    _sessionCount = stored == INT_MAX ? stored : stored + 1;
    Prefs().SetInt(SESSION_COUNT_KEY, _sessionCount);
    if (KivAnalyticsManager::_debug)
        engine::Log::Warning("Session count incremented to: " + std::to_string(_sessionCount));
}

}  // namespace analytics
