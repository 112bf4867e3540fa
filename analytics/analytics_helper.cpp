// The analytics session, its renewal after a silence, and the per-second length counters.
#include "analytics/analytics_helper.h"

#include "analytics/analytics_context.h"
#include "analytics/kiv_analytics_manager.h"
#include "analytics/kiv_tools.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/stored_count.h"
#include "platform/runtime/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/threads/repeating_timer.h"

namespace analytics {

namespace {

using engine::Prefs;

}  // namespace

AnalyticsHelper::AnalyticsHelper(std::shared_ptr<const AnalyticsClock> clock,
                                 std::chrono::milliseconds timerPeriod)
    : clock_(std::move(clock)), timerPeriod_(timerPeriod) {}

AnalyticsHelper::~AnalyticsHelper() {
    // The ticks write the counters below; no tick may outlive them.
    if (_sessionLengthTimer) _sessionLengthTimer->Stop();
}

AnalyticsHelper& AnalyticsHelper::Instance() { return AnalyticsContext::Current().Session(); }

void AnalyticsHelper::Init() {
    if (Prefs().HasKey(SESSION_COUNT_KEY))
        IncrementSessionCount();
    else
        Prefs().SetInt(SESSION_COUNT_KEY, engine::ReadStoredCount(Prefs(), LAUNCH_COUNT_KEY));
    _sessionCount = engine::ReadStoredCount(Prefs(), SESSION_COUNT_KEY);
    ResetSession();
    RefreshCreationDate(clock_->ElapsedNow());
    // Started once the session is open, so that no tick can land before it and leave the
    // session length a second behind the playtime.
    if (!_sessionLengthTimer && timerPeriod_.count() > 0) {
        _sessionLengthTimer = std::make_unique<engine::RepeatingTimer>();
        _sessionLengthTimer->Start(timerPeriod_, [this] { Tick(); });
    }
}

void AnalyticsHelper::Tick() {
    _sessionLength.fetch_add(1);
    _gamePlaytime.fetch_add(1);
}

bool AnalyticsHelper::IsSessionExpired(AnalyticsClock::Elapsed::time_point now) const {
    return now - _lastEventCreationDate > std::chrono::seconds(_sessionIdRenewalIntervalInSeconds);
}

void AnalyticsHelper::OnNewEvent() {
    // One reading serves the test and the refresh: on the event's path, once is enough.
    const AnalyticsClock::Elapsed::time_point now = clock_->ElapsedNow();
    if (IsSessionExpired(now)) {
        ResetSession();
        IncrementSessionCount();
    }
    RefreshCreationDate(now);
}

void AnalyticsHelper::ResetSession() {
    _sessionId = KivTools::NewGuid();
    _sessionLength.store(0);
    if (KivAnalyticsManager::_debug)
        engine::Log::Warning("RESET SESSION : new session id:" + _sessionId);
}

void AnalyticsHelper::RefreshCreationDate(AnalyticsClock::Elapsed::time_point now) {
    _lastEventCreationDate = now;
}

void AnalyticsHelper::IncrementSessionCount() {
    // A stored count: a corrupt value reads as 0, and the count stops at the bound instead of
    // wrapping round to a negative number.
    _sessionCount = engine::NextCount(engine::ReadStoredCount(Prefs(), SESSION_COUNT_KEY));
    Prefs().SetInt(SESSION_COUNT_KEY, _sessionCount);
    if (KivAnalyticsManager::_debug)
        engine::Log::Warning("Session count incremented to: " + std::to_string(_sessionCount));
}

}  // namespace analytics
