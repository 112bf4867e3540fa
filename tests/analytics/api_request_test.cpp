// The collector client's request, its outcome rule and the collector settings.
#include <gtest/gtest.h>

#include "analytics/analytics_context.h"
#include "analytics/collector_settings.h"
#include "analytics/kiv_analytics_api.h"
#include "tracker_fixture.h"

namespace {

using analytics::CollectorSettings;
using analytics::KivAnalyticsAPI;

// The line is put between brackets as it stands, giving `[{"name":"level_start","n":1}]`.
// Comparing the whole header vector fixes the order too and rules out any extra header.
TEST(KivAnalyticsApiRequest, IsAPostOfAOneEventArrayWithTheFixedHeaders) {
    const std::string line = R"({"name":"level_start","n":1})";
    const engine::HttpRequest r = KivAnalyticsAPI::BuildRequest("https://h/p", line);
    EXPECT_EQ(r.method, engine::HttpMethod::Post);
    EXPECT_EQ(r.url, "https://h/p");
    EXPECT_EQ(r.body, "[" + line + "]");
    using Header = std::pair<std::string, std::string>;
    EXPECT_EQ(r.headers, (std::vector<Header>{{"Content-Type", "application/json"},
                                              {"User-Agent", "DefaultBrowser"},
                                              {"Cookie", "Cookie"}}));
    EXPECT_EQ(r.timeout.count(), 0) << "the platform's default time-out applies";
}

TEST(KivAnalyticsApiOutcome, OnlyA2xxAnswerIsDelivered) {
    struct Case {
        bool transportError;
        long status;
        bool delivered;
    };
    // The table holds both edges of the accepted range: 199 and 300 fail, 200 and 299 pass. A
    // transport error outweighs the status, so even 200 fails with it, and status 0 fails without
    // one.
    const std::vector<Case> cases = {
        {false, 200, true},  {false, 201, true},  {false, 204, true},  {false, 299, true},
        {false, 100, false}, {false, 199, false}, {false, 300, false}, {false, 302, false},
        {false, 304, false}, {false, 399, false}, {false, 400, false}, {false, 500, false},
        {true, 0, false},    {true, 200, false},  {false, 0, false},
    };
    for (const Case& c : cases) {
        engine::HttpResult result;
        result.transportError = c.transportError;
        result.status = c.status;
        EXPECT_EQ(KivAnalyticsAPI::IsDelivered(result), c.delivered)
            << "status " << c.status << (c.transportError ? " with transport error" : "");
    }
}

// Each test has a runtime, and so an analytics context, of its own.
class CollectorSettingsTest : public ::testing::Test {
protected:
    // Static because it runs in the initializer of `runtime_`, while the fixture is still being
    // constructed.
    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions options;
        options.inMemoryPreferences = true;
        return options;
    }
    // Looks the context up on every call, so after an Install it gives the new context's settings.
    // A reference kept from before would belong to the replaced context.
    CollectorSettings& Collector() { return analytics::AnalyticsContext::Of(runtime_).Collector(); }

    engine::Runtime runtime_{Options()};
};

TEST_F(CollectorSettingsTest, AcceptsHostsAndPortsAndRefusesAnythingElse) {
    // Ports run from 1 to 65535, with the values just outside, 0 and 65536, refused. An IPv6
    // address needs brackets, which keep its colons apart from the one before the port:
    // "[::1]:8443" is accepted and "a:b:c" is not.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"collector.example.com", true},
        {"127.0.0.1", true},
        {"127.0.0.1:8443", true},
        {"localhost:1", true},
        {"a-b.c:65535", true},
        {"[::1]", true},
        {"[::1]:8443", true},
        {"host:0", false},
        {"host:65536", false},
        {"host:", false},
        {"host:80a", false},
        {"https://host", false},
        {"host/path", false},
        {"host?x=1", false},
        {"ho st", false},
        {"user@host", false},
        {"-host", false},
        {"host..com", false},
        {"[::1", false},
        {"[::1]x", false},
        {"[zz]", false},
        {"a:b:c", false},
        {"", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(CollectorSettings::IsValidHost(text), valid) << text;
}

TEST_F(CollectorSettingsTest, OverrideSetsTheUrlAndABadOneChangesNothing) {
    ASSERT_TRUE(KivAnalyticsAPI::SetCollector("127.0.0.1:8443"));
    EXPECT_EQ(KivAnalyticsAPI::SERVER_URL(),
              "https://127.0.0.1:8443/studio/analytics/scripts/add_game_event.php");
    // The refused override comes after an accepted one, so the next check can tell keeping the
    // previous host from falling back to the build's host.
    EXPECT_FALSE(KivAnalyticsAPI::SetCollector("https://evil/x"));
    EXPECT_EQ(Collector().Host(), "127.0.0.1:8443");
    ASSERT_TRUE(KivAnalyticsAPI::SetCollector(""));
    EXPECT_EQ(KivAnalyticsAPI::SERVER_URL(), "");
    EXPECT_FALSE(Collector().HasCollector());
    // A newly made settings object has the build's host: the override belongs to the runtime's own
    // object and is not shared between instances.
    EXPECT_EQ(CollectorSettings().Host(), CollectorSettings::BuildHost()) << "no override";
}

// The path is only stored and read back here, so no such file has to exist.
TEST_F(CollectorSettingsTest, CaFileIsKept) {
    KivAnalyticsAPI::SetCaFile("/tmp/cert.pem");
    EXPECT_EQ(Collector().CaFile(), "/tmp/cert.pem");
}

// Walks one settings record through its cases. Each change is followed by another Install, since
// that is the step that makes a context from the record.
TEST_F(CollectorSettingsTest, TheSettingsRecordChoosesTheCollectorOfTheRun) {
    analytics::AnalyticsSettings settings = analytics::DefaultAnalyticsSettings();
    EXPECT_EQ(analytics::AnalyticsContext::Install(runtime_, settings).Collector().Host(),
              CollectorSettings::BuildHost())
        << "absent: the build's host";
    settings.collectorHost = "127.0.0.1:8443";
    settings.caFile = "/tmp/cert.pem";
    analytics::AnalyticsContext::Install(runtime_, settings);
    EXPECT_EQ(KivAnalyticsAPI::SERVER_URL(),
              "https://127.0.0.1:8443/studio/analytics/scripts/add_game_event.php");
    EXPECT_EQ(Collector().CaFile(), "/tmp/cert.pem");
    settings.collectorHost = "";
    analytics::AnalyticsContext::Install(runtime_, settings);
    EXPECT_FALSE(Collector().HasCollector()) << "empty: nothing is sent";

    // The capture starts just before the Install that has to report the bad host.
    engine::LogCapture log;
    settings.collectorHost = "https://evil/x";
    analytics::AnalyticsContext::Install(runtime_, settings);
    // A bad host in the record falls back to the build's host. This differs from SetCollector,
    // which keeps the host set before: a new context has no earlier one to keep.
    EXPECT_EQ(Collector().Host(), CollectorSettings::BuildHost());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'https://evil/x' is not HOST[:PORT]"));
}

// Without a collector host the call fails every line, later, never inside the call.
class KivAnalyticsApiNoHostTest : public tracker_test::TrackerTest {};

// The outcomes are still empty when the call returns, and a single frame then reports both lines.
// Callers can thus rely on the callback not running inside SendEvents, even when failure is known
// at once.
TEST_F(KivAnalyticsApiNoHostTest, EveryLineFailsAtTheNextFrame) {
    ASSERT_TRUE(KivAnalyticsAPI::SetCollector(""));
    std::vector<bool> outcomes;
    KivAnalyticsAPI::SendEvents({"{}", "{}"}, [&](bool ok) { outcomes.push_back(ok); });
    EXPECT_TRUE(outcomes.empty());
    Frame();
    EXPECT_EQ(outcomes, (std::vector<bool>{false, false}));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error,
                              "Error when sending events: no collector host is set"));
}

// The callback runs once per line, so an empty list gives no callback and no log entry, not even
// the error about the host. Code that waits for an outcome must not do so after sending nothing.
TEST_F(KivAnalyticsApiNoHostTest, EmptyListSendsNothing) {
    ASSERT_TRUE(KivAnalyticsAPI::SetCollector(""));
    int calls = 0;
    KivAnalyticsAPI::SendEvents({}, [&](bool) { ++calls; });
    Frame();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log_.Entries().empty());
}

}  // namespace
