// The analytics context: one per runtime, made on first use or installed whole, and gone with
// the run that made it, so no analytics state passes from one run to the next.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_context.h"
#include "analytics/analytics_helper.h"
#include "analytics/kiv_analytics_api.h"
#include "analytics/kiv_analytics_manager.h"
#include "analytics/kiv_tracker.h"
#include "platform/app/application.h"
#include "platform/ids/uuid.h"
#include "platform/runtime/runtime.h"

namespace analytics {
namespace {

using namespace std::chrono_literals;

engine::RuntimeOptions InMemory() {
    engine::RuntimeOptions options;
    options.inMemoryPreferences = true;
    return options;
}

// Differs from the default settings in the session timer period alone, so a test that needs a sink
// or a folder sets it on top of this.
AnalyticsSettings Quiet() {
    AnalyticsSettings settings = DefaultAnalyticsSettings();
    settings.sessionTimerPeriod = 0ms;
    return settings;
}

// The order of the checks matters: Find only looks, so it must come before Current, which makes
// the context. After that, every way of reaching the context has to give the same object, hence
// the comparison of addresses.
TEST(AnalyticsContext, ARuntimeMakesItsContextOnceOnFirstUse) {
    engine::Runtime runtime(InMemory());
    EXPECT_EQ(AnalyticsContext::Find(runtime), nullptr);
    AnalyticsContext& context = AnalyticsContext::Current();
    EXPECT_EQ(&AnalyticsContext::Of(runtime), &context);
    EXPECT_EQ(AnalyticsContext::Find(runtime), &context);
    EXPECT_EQ(&AnalyticsHelper::Instance(), &context.Session());
    // Using the session above must not have made the tracker. Instance on the next line makes it,
    // and from then on TryInstance returns it.
    EXPECT_EQ(KivTracker::TryInstance(), nullptr) << "the event store is made on first use";
    EXPECT_EQ(&KivTracker::Instance(), &context.Tracker());
    EXPECT_EQ(KivTracker::TryInstance(), &context.Tracker());
    // Paths compare element by element and a trailing slash counts as an empty last element, so
    // the slash is part of what is checked.
    EXPECT_EQ(context.Tracker().PERSISTANCE_FOLDER,
              runtime.App().PersistentDataPath() / "KivAnalytics/");
}

// The inner block ends the first runtime before the second is constructed, so the two runs follow
// each other within one process, where leftover static state would show.
TEST(AnalyticsContext, NothingPassesFromOneRunToTheNext) {
    std::string firstSession;
    {
        engine::Runtime runtime(InMemory());
        AnalyticsContext::Install(runtime, Quiet());
        KivAnalyticsManager::TrackEvent("queued");
        ASSERT_TRUE(KivAnalyticsAPI::SetCollector(""));
        firstSession = AnalyticsHelper::Instance().SessionId();
        // Proves that the event was really queued. Without this, the empty queue in the second run
        // would show nothing.
        ASSERT_EQ(KivAnalyticsManager::QueueEvents().size(), 1u);
    }
    engine::Runtime runtime(InMemory());
    EXPECT_FALSE(KivAnalyticsManager::IsInitialized());
    EXPECT_TRUE(KivAnalyticsManager::QueueEvents().empty());
    EXPECT_EQ(AnalyticsContext::Current().Collector().Host(), CollectorSettings::BuildHost());
    EXPECT_NE(AnalyticsHelper::Instance().SessionId(), firstSession);
}

TEST(AnalyticsContext, TheContextGoesWithItsRuntime) {
    // The token is owned by the sink's closure, so its lifetime shows how long the settings live.
    // `watch` observes it without keeping it alive.
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    {
        engine::Runtime runtime(InMemory());
        AnalyticsSettings settings = Quiet();
        settings.sink = [alive](const AnalyticsEvent&) {};
        AnalyticsContext::Install(runtime, std::move(settings));
        // Drops the test's own reference. If it stayed, the token could not expire at the end and
        // the last check would fail.
        alive.reset();
        AnalyticsHelper::Instance();
        EXPECT_FALSE(watch.expired()) << "the runtime's context holds the settings";
    }
    EXPECT_TRUE(watch.expired()) << "destroyed with the runtime";
}

TEST(AnalyticsContext, InstallReplacesEverythingWhole) {
    engine::Runtime runtime(InMemory());
    AnalyticsContext::Install(runtime, Quiet());
    KivAnalyticsManager::TrackEvent("queued");
    // Held as a copy, since the second Install replaces the helper it was read from.
    const std::string session = AnalyticsHelper::Instance().SessionId();
    const int count = AnalyticsHelper::Instance().SessionCount();

    std::vector<std::string> names;
    AnalyticsSettings settings = Quiet();
    settings.sink = [&names](const AnalyticsEvent& e) { names.push_back(e.GetName()); };
    AnalyticsContext::Install(runtime, std::move(settings));
    EXPECT_TRUE(KivAnalyticsManager::QueueEvents().empty()) << "the old queue went with it";
    EXPECT_NE(AnalyticsHelper::Instance().SessionId(), session);
    // The session id is new but the count continues: if the first context reports 1, the second
    // reports 2.
    EXPECT_EQ(AnalyticsHelper::Instance().SessionCount(), count + 1) << "as in a new process";

    KivAnalyticsManager::Init();
    KivAnalyticsManager::TrackEvent("direct");
    // Only "direct" arrives. "queued" was tracked before the replacement, so Init has nothing old
    // to pass to the new sink.
    EXPECT_EQ(names, std::vector<std::string>{"direct"});
    EXPECT_EQ(KivTracker::TryInstance(), nullptr) << "with a sink, Init leaves the store alone";
}

TEST(AnalyticsContext, TheSettingsChooseTheEventFolder) {
    engine::Runtime runtime(InMemory());
    AnalyticsSettings settings = Quiet();
    // The fresh UUID gives each run a folder name of its own, so files left by an earlier run
    // cannot affect this one.
    settings.folder = std::filesystem::temp_directory_path() / ("events-" + engine::NewUuidV4());
    AnalyticsContext::Install(runtime, settings);
    EXPECT_EQ(KivTracker::Instance().PERSISTANCE_FOLDER, settings.folder);
    EXPECT_EQ(KivTracker::Instance().WaitInterval(), 5s);
}

}  // namespace
}  // namespace analytics
