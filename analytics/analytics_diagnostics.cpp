// The analytics diagnostics behind the diagnostic switch.
#include "analytics/analytics_diagnostics.h"

#include "analytics/kiv_analytics_manager.h"
#include "platform/log/log.h"

namespace analytics {

bool DiagnosticsOn() { return KivAnalyticsManager::_debug.load(std::memory_order_relaxed); }

void Diag(const std::string& message) {
    if (DiagnosticsOn()) engine::Log::Warning(message);
}

}  // namespace analytics
