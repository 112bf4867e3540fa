// The collector client and the event store against the local HTTPS collector (tools/collector)
// running in this process, with a certificate made by its make-test-cert.sh.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <set>

#include "analytics/kiv_analytics_api.h"
#include "platform/net/http_system.h"
#include "tools/collector/local_collector.h"
#include "tracker_fixture.h"

namespace tracker_test {
namespace {

using analytics::FileProcessStatus;
using analytics::KivAnalyticsAPI;

// The in-process collector, storing what it accepts in a folder of its own.
class StoringCollector {
public:
    std::string HostAndPort() const { return server_.HostAndPort(); }
    fs::path CertFile() const { return server_.CertFile(); }
    collector::CollectorService& Service() { return server_.Service(); }

    std::vector<nlohmann::ordered_json> Stored() const {
        std::vector<nlohmann::ordered_json> lines;
        std::istringstream in(ReadFile(StoreFile()));
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }

private:
    fs::path StoreFile() const { return dir_.Path() / "store.jsonl"; }

    // Declared before server_, whose initializer reads this folder's path both directly and
    // through StoreFile(). Members are destroyed in reverse order, so the server is gone before
    // its folder.
    TempFolder dir_;
    collector::LocalCollector server_{dir_.Path(), StoreFile()};
};

// Each test gets a collector, folder and store of its own, because the collector is a member of
// the fixture and is built before SetUp() runs.
class CollectorTest : public TrackerTest {
protected:
    void SetUp() override {
        TrackerTest::SetUp();
        settings_.collectorHost = collector_server_.HostAndPort();
        settings_.caFile = collector_server_.CertFile();
        // Comes last, once settings_ names the collector's address and certificate. The
        // grace-period test likewise reinstalls after changing settings_.
        Reinstall();
    }

    engine::HttpClient& Client() { return engine::HttpSystem::Of(*runtime_).Client(); }

    // Runs frames until `done` holds (or a generous safety limit passes).
    template <class Done>
    bool PumpUntil(Done done) {
        // The steady clock keeps the limit independent of changes to the wall clock. `done` is
        // checked before the limit, so a condition that already holds returns true without running
        // a frame.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            // Sleeps until the client has something to do, but for 20 ms at most, so the loop
            // neither spins nor misses a condition that changes for another reason.
            Client().WaitForActivity(std::chrono::milliseconds(20));
            Frame();
        }
        return true;
    }

    // Sends one line and waits for its outcome.
    bool SendOne(const std::string& line) {
        // A list rather than a bool, so that "no answer yet" (empty) differs from "answered with
        // failure" (one false).
        std::vector<bool> outcomes;
        KivAnalyticsAPI::SendEvents({line}, [&](bool ok) { outcomes.push_back(ok); });
        EXPECT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        // EXPECT_TRUE does not leave the function on a timeout, so the empty list has to be ruled
        // out before indexing.
        return !outcomes.empty() && outcomes[0];
    }

    StoringCollector collector_server_;
};

TEST_F(CollectorTest, TwoLinesMakeTwoRequestsOfOneEventEach) {
    std::vector<bool> outcomes;
    // The callback runs once per line, not once per call: two lines must bring two outcomes.
    KivAnalyticsAPI::SendEvents({Line("a"), Line("b")}, [&](bool ok) { outcomes.push_back(ok); });
    EXPECT_TRUE(outcomes.empty()) << "never answered inside the call";
    ASSERT_TRUE(PumpUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));

    const auto stored = collector_server_.Stored();
    ASSERT_EQ(stored.size(), 2u);
    // A set, because the two requests are independent and may be stored in either order.
    std::set<std::string> bodies;
    for (const auto& s : stored) {
        bodies.insert(s["body"].get<std::string>());
        EXPECT_EQ(s["headers"]["Content-Type"], "application/json");
        EXPECT_EQ(s["headers"]["User-Agent"], "DefaultBrowser");
        EXPECT_EQ(s["headers"]["Cookie"], "Cookie");
    }
    // Each body is a JSON array holding a single line, so line L is sent as [L] and never as part
    // of [a,b].
    EXPECT_EQ(bodies, (std::set<std::string>{fmt::format("[{}]", Line("a")),
                                             fmt::format("[{}]", Line("b"))}));
    // The listed headers and those HTTP itself needs; nothing the library would add (Accept).
    EXPECT_EQ(collector_server_.Service().LastHeaderNames(),
              (std::vector<std::string>{"Content-Length", "Content-Type", "Cookie", "Host",
                                        "User-Agent"}));
    // The log describes the whole call, unlike the requests: one message with the count 2, and the
    // two lines joined in one array.
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Send 2 event(s)"));
    EXPECT_TRUE(
        log_.Contains(engine::LogLevel::Warning, fmt::format("[{},{}]", Line("a"), Line("b"))));
    // The success message names the size of the call but is written for each answered request, so
    // two lines log "2 events" twice.
    EXPECT_EQ(CountMessages("Successfully pushed 2 events"), 2u);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "ok"));
}

TEST_F(CollectorTest, OnlyAnAcceptedAnswerCountsAsDelivered) {
    struct Case {
        const char* label;
        // Prepares the collector for the one request that follows. The accepted case leaves it
        // untouched.
        std::function<void(collector::FaultState&)> fault;
        bool delivered;
    };
    // The 1 is the number of requests the fault applies to; it is used up by the case's own line
    // and does not reach the next case.
    const std::vector<Case> cases = {
        {"accepted", [](collector::FaultState&) {}, true},
        {"server error", [](collector::FaultState& f) { f.SetFail(1, 500); }, false},
        {"not found", [](collector::FaultState& f) { f.SetFail(1, 404); }, false},
        {"redirect", [](collector::FaultState& f) { f.SetRedirect(1); }, false},
    };
    for (const Case& c : cases) {
        c.fault(collector_server_.Service().Faults());
        // SendOne waits for the outcome, so a fault is consumed before the next one is set.
        EXPECT_EQ(SendOne(Line(c.label)), c.delivered) << c.label;
    }
    EXPECT_TRUE(
        log_.Contains(engine::LogLevel::Error, "Error when sending events: HTTP error 500"));
    // The redirect is not followed: its 302 comes back as the final status and counts as a
    // failure.
    EXPECT_TRUE(
        log_.Contains(engine::LogLevel::Error, "Error when sending events: HTTP status 302"));
    // Of the four lines only the accepted one is stored; a line answered with a fault leaves
    // nothing behind.
    EXPECT_EQ(collector_server_.Stored().size(), 1u);
}

TEST_F(CollectorTest, UntrustedCertificateOrNoServerFails) {
    // The certificate is withdrawn from both the API and the client, so neither still supplies the
    // test's own CA.
    KivAnalyticsAPI::SetCaFile({});
    Client().SetCaFile({});
    EXPECT_FALSE(SendOne(Line("untrusted")));
    // With the certificate back in place, the next failure comes from the connection and not from
    // trust. Port 1 on the loopback address is expected to have no listener.
    KivAnalyticsAPI::SetCaFile(collector_server_.CertFile());
    ASSERT_TRUE(KivAnalyticsAPI::SetCollector("127.0.0.1:1"));
    EXPECT_FALSE(SendOne(Line("refused")));
    EXPECT_TRUE(collector_server_.Stored().empty());
}

TEST_F(CollectorTest, DiagnosticsStayOutOfTheLogWhenTheSwitchIsOff) {
    analytics::KivAnalyticsManager::_debug = false;
    // One failure followed by one success takes both outcome paths with the switch off; the log
    // must stay empty at every level.
    collector_server_.Service().Faults().SetFail(1, 500);
    EXPECT_FALSE(SendOne(Line("a")));
    EXPECT_TRUE(SendOne(Line("b")));
    EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(CollectorTest, RedirectedFileStaysAndIsDeliveredByALaterPass) {
    collector_server_.Service().Faults().SetRedirect(1);
    PutFile("events_1.jsonl", Line("a") + "\n");
    Tracker().Init();
    // Waits for the state after the failed try, not for delivery: the file is back to Waiting and
    // still pending. ProcessInfo may have nothing for the name, hence the check before the status
    // is read.
    ASSERT_TRUE(PumpUntil([&] {
        const auto info = Tracker().ProcessInfo("events_1.jsonl");
        return info && info->Status == FileProcessStatus::Waiting;
    }));
    EXPECT_EQ(Tracker().PendingFileCount(), 1u);
    // The single redirect is used up by now, so the new pass meets a normal answer.
    NextPass();
    ASSERT_TRUE(PumpUntil([&] { return Tracker().PendingFileCount() == 0; }));
    // The failed try does not count as a delivery, and the store below holds the line once.
    EXPECT_EQ(Tracker().DeliveredCount(), 1u);
    const auto stored = collector_server_.Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["body"], fmt::format("[{}]", Line("a")));
}

TEST_F(CollectorTest, ManyMoreFilesThanConnectionsAreQueuedNotFailed) {
    constexpr int kFiles = 300;
    // Numbering from 1000 to 1299 keeps all names the same length, so their alphabetical order is
    // also their numeric order.
    for (int i = 0; i < kFiles; ++i)
        PutFile("events_" + std::to_string(1000 + i) + ".jsonl", Line(std::to_string(i)) + "\n");
    Tracker().Init();
    // Checked right after Init(), with 300 files waiting: at most 8 requests run at once and the
    // others queue.
    EXPECT_LE(Client().ActiveCount(), 8u);
    ASSERT_TRUE(PumpUntil([&] { return Tracker().PendingFileCount() == 0; }));
    EXPECT_EQ(Tracker().DeliveredCount(), static_cast<std::uint64_t>(kFiles));
    const auto counts = collector_server_.Service().Counts();
    // Received equal to 300 rules out retries and duplicates; accepted equal to 300 rules out
    // refusals.
    EXPECT_EQ(counts.received, static_cast<std::uint64_t>(kFiles)) << "each line sent once";
    EXPECT_EQ(counts.accepted, static_cast<std::uint64_t>(kFiles));
}

TEST_F(CollectorTest, RequestInFlightAtQuitGetsAGracePeriod) {
    collector_server_.Service().Faults().SetDelay(200);
    PutFile("events_1.jsonl", Line("a") + "\n");
    Tracker().Init();
    // Makes sure the request really is under way; otherwise the shutdown below would have nothing
    // to wait for.
    ASSERT_EQ(Client().PendingCount(), 1u);
    // No frame is run after this, so the delivery has to complete inside Shutdown() itself.
    runtime_->Shutdown();
    EXPECT_EQ(Tracker().PendingFileCount(), 0u) << "delivered while quitting";
    EXPECT_EQ(Tracker().DeliveredCount(), 1u);
}

TEST_F(CollectorTest, RequestStillRunningAfterTheGraceKeepsItsFile) {
    collector_server_.Service().Faults().SetDelay(10000);
    PutFile("events_1.jsonl", Line("a") + "\n");
    settings_.appendGrace = std::chrono::milliseconds(50);
    settings_.requestGrace = std::chrono::milliseconds(50);
    // The tracker must be reinstalled before Init() for the shortened graces to apply.
    Reinstall();
    Tracker().Init();
    // The HTTP system keeps a grace of its own, apart from settings_. It is shortened too, so that
    // the quit gives up long before the delayed answer.
    engine::HttpSystem::Of(*runtime_).SetShutdownGrace(std::chrono::milliseconds(50));
    runtime_->Shutdown();
    EXPECT_EQ(Tracker().PendingFileCount(), 1u) << "the next run sends it";
    EXPECT_EQ(Tracker().DeliveredCount(), 0u);
    EXPECT_TRUE(log_.Contains("Quit: 1 request(s) still running"));
}

}  // namespace
}  // namespace tracker_test
