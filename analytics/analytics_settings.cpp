// The production analytics settings.
#include "analytics/analytics_settings.h"

namespace analytics {

AnalyticsSettings DefaultAnalyticsSettings() {
    AnalyticsSettings settings;
    settings.clock = std::make_shared<const AnalyticsClock>();
    return settings;
}

}  // namespace analytics
