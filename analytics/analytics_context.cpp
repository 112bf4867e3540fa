// The analytics context of a runtime: building it, finding it, and its turn at shutdown.
#include "analytics/analytics_context.h"

#include <utility>

#include "analytics/analytics_helper.h"
#include "analytics/kiv_analytics_provider.h"
#include "analytics/kiv_tracker.h"
#include "platform/app/application.h"
#include "platform/log/log.h"
#include "platform/runtime/frame_system.h"
#include "platform/runtime/runtime.h"

namespace analytics {

namespace {

// Gives analytics its turn when the runtime shuts down: after the quit notification (so the
// events tracked while quitting are queued) and before the scene objects go. It finds the
// context in force then, so a context installed later is drained too.
class AnalyticsQuitSystem : public engine::FrameSystem {
public:
    void Shutdown(engine::Runtime& runtime) override {
        if (AnalyticsContext* context = AnalyticsContext::Find(runtime)) context->OnQuit();
    }
};

}  // namespace

AnalyticsContext::AnalyticsContext(engine::Runtime& runtime, AnalyticsSettings settings)
    : runtime_(runtime), settings_(std::move(settings)) {
    if (!settings_.clock) settings_.clock = std::make_shared<const AnalyticsClock>();
    if (settings_.collectorHost && !collector_.SetCollector(*settings_.collectorHost))
        engine::Log::Error("Analytics collector '" + *settings_.collectorHost +
                           "' is not HOST[:PORT]; the build's collector stays in force");
    collector_.SetCaFile(settings_.caFile);
    if (!runtime_.IsShutDown() && !runtime_.GetSystem<AnalyticsQuitSystem>())
        runtime_.AddSystem(std::make_unique<AnalyticsQuitSystem>());
}

AnalyticsContext::~AnalyticsContext() = default;

AnalyticsContext* AnalyticsContext::Find(engine::Runtime& runtime) {
    return runtime.Services().Find<AnalyticsContext>();
}

AnalyticsContext& AnalyticsContext::Of(engine::Runtime& runtime) {
    if (AnalyticsContext* context = Find(runtime)) return *context;
    return Install(runtime, DefaultAnalyticsSettings());
}

AnalyticsContext& AnalyticsContext::Current() { return Of(engine::Runtime::Current()); }

AnalyticsContext& AnalyticsContext::Install(engine::Runtime& runtime, AnalyticsSettings settings) {
    return runtime.Services().Set(std::make_unique<AnalyticsContext>(runtime, std::move(settings)));
}

AnalyticsHelper& AnalyticsContext::Session() {
    if (!session_) {
        session_.reset(new AnalyticsHelper(settings_.clock, settings_.sessionTimerPeriod));
        session_->Init();
    }
    return *session_;
}

KivTracker& AnalyticsContext::Tracker() {
    if (!tracker_) {
        const std::filesystem::path folder =
            settings_.folder.empty() ? runtime_.App().PersistentDataPath() / "KivAnalytics/"
                                     : settings_.folder;
        tracker_ = std::make_shared<KivTracker>(folder, settings_, collector_, &runtime_.Prefs());
    }
    return *tracker_;
}

KivAnalyticsProvider& AnalyticsContext::Provider() {
    if (!provider_) provider_.reset(new KivAnalyticsProvider());
    return *provider_;
}

void AnalyticsContext::OnQuit() {
    if (tracker_) tracker_->OnQuit(runtime_);
}

}  // namespace analytics
