// The collector's request handling: stored lines, refusals, routing and the fault controls.
#include "tools/collector/collector_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/files.h"

namespace collector {
namespace {

using std::chrono::milliseconds;
using testing_support::ReadLines;
using testing_support::TempDir;

// Calls CollectorService::Handle() directly with hand-built requests, without a socket or a
// thread, and checks replies, stored lines and counters. The fixture supplies a fixed clock and a
// wait callback that notes each delay instead of sleeping, so results are exact and quick.
// Control() sets faults through the same entry point, and the event posts that follow use them up.
// Each test has its own fixture, so counts and faults start afresh.
constexpr std::int64_t kNowMs = 1700000000123;
const std::string kPath = kDefaultCollectorPath;
// Has no spaces, so it equals its own parsed and dumped form and can be pasted straight into the
// expected stored line.
const std::string kEvent = R"({"name":"level_start","type":"app","session_length":42})";

class CollectorServiceTest : public ::testing::Test {
protected:
    CollectorServiceTest()
        : storeFile_(dir_.Path() / "store.jsonl"),
          service_(
              kPath, std::make_unique<CollectorStore>(storeFile_),
              [this](milliseconds delay) { waits_.push_back(delay); }, [] { return kNowMs; }) {}

    // The default is a request the service accepts. A test changes only the part it is about, so
    // that part alone explains a refusal.
    static CollectorRequest EventPost(std::string body = "[" + kEvent + "]") {
        CollectorRequest request;
        request.method = "POST";
        request.path = kPath;
        request.headers.contentType = "application/json";
        request.headers.userAgent = "DefaultBrowser";
        request.headers.cookie = "Cookie";
        request.body = std::move(body);
        return request;
    }

    // Parameters travel in `params` and not in the path, which is matched without a query string.
    // POST is the default because the controls that change something need it; "stats" has to be
    // asked for with GET.
    CollectorReply Control(const std::string& name, std::map<std::string, std::string> params = {},
                           const std::string& method = "POST") {
        CollectorRequest request;
        request.method = method;
        request.path = std::string(kControlPrefix) + name;
        request.params = std::move(params);
        return service_.Handle(request);
    }

    // A store file that was never created reads as no lines, so an empty result means that nothing
    // was stored, whether or not the file exists.
    std::vector<std::string> StoredLines() const { return ReadLines(storeFile_); }

    TempDir dir_;
    std::filesystem::path storeFile_;
    std::vector<milliseconds> waits_;
    // Declared last, so the folder, the path and waits_ exist before the service and outlive it;
    // its wait callback writes to waits_ through `this`.
    CollectorService service_;
};

TEST_F(CollectorServiceTest, AcceptedEventIsStoredAsOneLineWithHeadersAndTheEventInOrder) {
    const CollectorReply reply = service_.Handle(EventPost());
    EXPECT_EQ(reply.status, 200);

    const auto lines = StoredLines();
    ASSERT_EQ(lines.size(), 1u);
    // The line is compared as text, which pins the member order and the absence of spaces too.
    // Dumping the body as a JSON string adds the outer quotes and escapes the inner ones.
    EXPECT_EQ(lines[0],
              R"({"received_at":1700000000123,"headers":{"Content-Type":"application/json",)"
              R"("User-Agent":"DefaultBrowser","Cookie":"Cookie"},"event":)" +
                  kEvent + R"(,"body":)" + nlohmann::json("[" + kEvent + "]").dump() + "}");
}

TEST_F(CollectorServiceTest, StoredBodyKeepsTheExactTextThatWasSent) {
    // Holds spaces, a line break, members out of alphabetical order and a six-character escape for
    // one letter. The stored body must keep all of these, whereas the event is written anew:
    // spaces go, the escape becomes the letter itself, and "b" still stands before "a".
    const std::string body = "[ {\"b\":1,\n \"a\":\"\\u00e9\"} ]";
    ASSERT_EQ(service_.Handle(EventPost(body)).status, 200);

    const auto lines = StoredLines();
    ASSERT_EQ(lines.size(), 1u);
    const auto line = nlohmann::ordered_json::parse(lines[0]);
    EXPECT_EQ(line["body"], body);
    EXPECT_EQ(line["event"].dump(), "{\"b\":1,\"a\":\"\u00e9\"}");
}

TEST_F(CollectorServiceTest, HeadersNotSentAreStoredAsNull) {
    CollectorRequest request = EventPost();
    request.headers.userAgent.reset();
    request.headers.cookie.reset();
    ASSERT_EQ(service_.Handle(request).status, 200);

    const auto lines = StoredLines();
    ASSERT_EQ(lines.size(), 1u);
    const auto line = nlohmann::json::parse(lines[0]);
    EXPECT_TRUE(line["headers"]["User-Agent"].is_null());
    EXPECT_TRUE(line["headers"]["Cookie"].is_null());
    EXPECT_EQ(line["headers"]["Content-Type"], "application/json");
}

TEST_F(CollectorServiceTest, EachAcceptedEventAppendsItsOwnLine) {
    ASSERT_EQ(service_.Handle(EventPost(R"([{"n":1}])")).status, 200);
    // The second write has to append; a store that truncated its file would leave only n = 2.
    ASSERT_EQ(service_.Handle(EventPost(R"([{"n":2}])")).status, 200);

    const auto lines = StoredLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"]["n"], 1);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["event"]["n"], 2);
}

TEST_F(CollectorServiceTest, ARepeatedEventIdIsAnsweredOkStoredOnceAndCounted) {
    const std::string a = R"([{"event_id":"0f8e4c2a-9b1d-4e7f-a3c5-6d2b8e1f4a90","n":1}])";
    const std::string b = R"([{"event_id":"1f8e4c2a-9b1d-4e7f-a3c5-6d2b8e1f4a90","n":2}])";
    const std::string noId = R"([{"n":3}])";
    for (const std::string& body : {a, b, a, noId, noId, a})
        EXPECT_EQ(service_.Handle(EventPost(body)).status, 200) << body;
    EXPECT_EQ(StoredLines().size(), 4u) << "a and b once, the event without an id twice";
    const CollectorCounts counts = service_.Counts();
    EXPECT_EQ(counts.received, 6u);
    EXPECT_EQ(counts.accepted, 4u);
    EXPECT_EQ(counts.duplicates, 2u);
    EXPECT_EQ(service_.StatsJson()["duplicates"], 2);

    // A collector started again on the same store knows the ids stored before.
    CollectorService restarted(
        kPath, std::make_unique<CollectorStore>(storeFile_), [](milliseconds) {},
        [] { return kNowMs; });
    EXPECT_EQ(restarted.Handle(EventPost(b)).status, 200);
    EXPECT_EQ(restarted.Counts().duplicates, 1u);
    EXPECT_EQ(StoredLines().size(), 4u);
}

TEST_F(CollectorServiceTest, BadBodyAnswers400WithTheReasonAndStoresNothing) {
    const CollectorReply reply = service_.Handle(EventPost("[" + kEvent + "," + kEvent + "]"));
    EXPECT_EQ(reply.status, 400);
    EXPECT_NE(reply.body.find("exactly one event"), std::string::npos) << reply.body;
    EXPECT_TRUE(StoredLines().empty());

    const CollectorCounts counts = service_.Counts();
    // A refused body still counts as received: here 1 received is 1 rejected plus 0 accepted.
    EXPECT_EQ(counts.received, 1u);
    EXPECT_EQ(counts.rejected, 1u);
    EXPECT_EQ(counts.accepted, 0u);
}

TEST_F(CollectorServiceTest, WrongContentTypeIsRefused) {
    CollectorRequest request = EventPost();
    // The body stays valid, so the content type is the only reason to refuse.
    request.headers.contentType = "text/plain";
    EXPECT_EQ(service_.Handle(request).status, 400);
    EXPECT_TRUE(StoredLines().empty());
}

TEST_F(CollectorServiceTest, UnwritableStoreAnswers500InsteadOfClaimingDelivery) {
    CollectorService service(kPath,
                             std::make_unique<CollectorStore>(dir_.Path() / "missing" / "s.jsonl"),
                             [](milliseconds) {});
    const CollectorReply reply = service.Handle(EventPost());
    // A 200 would tell the sender that the event is kept, and it would have no reason to send it
    // again.
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(service.Counts().accepted, 0u);
}

TEST_F(CollectorServiceTest, RoutesByExactPathAndMethod) {
    struct Case {
        std::string method;
        std::string path;
        int status;
    };
    // An unknown path gives 404, even if it only adds a slash to the collector path; a known path
    // with the wrong method gives 405. The body is valid throughout, so routing alone decides.
    const std::vector<Case> cases = {
        {"POST", "/", 404},
        {"POST", "/studio/analytics/scripts/add_game_eventXphp", 404},
        {"POST", kPath + "/", 404},
        {"GET", kPath, 405},
        {"PUT", kPath, 405},
        {"POST", "/control/unknown", 404},
        {"GET", "/control/fail", 405},
        {"POST", "/control/stats", 405},
    };
    for (const Case& c : cases) {
        CollectorRequest request = EventPost();
        request.method = c.method;
        request.path = c.path;
        EXPECT_EQ(service_.Handle(request).status, c.status) << c.method << " " << c.path;
    }
    // Requests turned away by routing are not counted at all, unlike a bad body sent to the right
    // path.
    EXPECT_EQ(service_.Counts().received, 0u);
    EXPECT_TRUE(StoredLines().empty());
}

TEST_F(CollectorServiceTest, FailControlFailsTheNextRequestsThenLetsThemThrough) {
    // With a count of 2 the three posts get 503, 503 and 200. The counters then add up: 3 received
    // are 2 failed plus 1 accepted.
    ASSERT_EQ(Control("fail", {{"count", "2"}, {"status", "503"}}).status, 200);

    EXPECT_EQ(service_.Handle(EventPost()).status, 503);
    EXPECT_EQ(service_.Handle(EventPost()).status, 503);
    EXPECT_TRUE(StoredLines().empty());
    EXPECT_EQ(service_.Handle(EventPost()).status, 200);
    EXPECT_EQ(StoredLines().size(), 1u);

    const auto stats = nlohmann::json::parse(Control("stats", {}, "GET").body);
    EXPECT_EQ(stats["received"], 3);
    EXPECT_EQ(stats["failed"], 2);
    EXPECT_EQ(stats["accepted"], 1);
    EXPECT_EQ(stats["fail_remaining"], 0);
}

TEST_F(CollectorServiceTest, InjectedFailureHitsEvenAValidRequestAndABadOne) {
    ASSERT_EQ(Control("fail", {{"count", "2"}}).status, 200);
    // The pending failure is answered before the body is checked. Text that is not JSON therefore
    // gets 500, the status used when the control names none, and `rejected` stays 0.
    EXPECT_EQ(service_.Handle(EventPost("not json")).status, 500);
    EXPECT_EQ(service_.Handle(EventPost()).status, 500);
    EXPECT_EQ(service_.Counts().rejected, 0u);
}

TEST_F(CollectorServiceTest, FailControlReplacesPendingFailures) {
    ASSERT_EQ(Control("fail", {{"count", "5"}}).status, 200);
    // The new count replaces the old one. If counts were added, 5 failures would remain and the
    // next post would fail.
    ASSERT_EQ(Control("fail", {{"count", "0"}}).status, 200);
    EXPECT_EQ(service_.Handle(EventPost()).status, 200);
}

TEST_F(CollectorServiceTest, RedirectControlAnswers302WithoutStoring) {
    const auto setReply = nlohmann::json::parse(Control("redirect", {{"count", "1"}}).body);
    EXPECT_EQ(setReply["redirect_remaining"], 1);

    const CollectorReply redirect = service_.Handle(EventPost());
    EXPECT_EQ(redirect.status, 302);
    // The redirect leads back to the same path, and its count is used up by then, so the next post
    // is stored.
    EXPECT_EQ(redirect.location, kPath);
    EXPECT_TRUE(StoredLines().empty());

    EXPECT_EQ(service_.Handle(EventPost()).status, 200);
    EXPECT_EQ(service_.Counts().redirected, 1u);
}

TEST_F(CollectorServiceTest, PendingFailuresComeBeforePendingRedirects) {
    // The redirect is set first and still comes second: the order among faults is fixed and does
    // not follow the order of the control calls.
    ASSERT_EQ(Control("redirect", {{"count", "1"}}).status, 200);
    ASSERT_EQ(Control("fail", {{"count", "1"}, {"status", "429"}}).status, 200);
    EXPECT_EQ(service_.Handle(EventPost()).status, 429);
    EXPECT_EQ(service_.Handle(EventPost()).status, 302);
    EXPECT_EQ(service_.Handle(EventPost()).status, 200);
}

TEST_F(CollectorServiceTest, DelayAppliesToEveryCollectorAnswerAndNotToControl) {
    ASSERT_EQ(Control("delay", {{"ms", "250"}}).status, 200);
    service_.Handle(EventPost());
    // The empty array is refused, yet its answer is delayed too. Two event posts give two waits,
    // and the stats request adds none.
    service_.Handle(EventPost("[]"));
    Control("stats", {}, "GET");
    EXPECT_EQ(waits_, (std::vector<milliseconds>{milliseconds(250), milliseconds(250)}));

    ASSERT_EQ(Control("reset").status, 200);
    service_.Handle(EventPost());
    // Still 2 after a third post: with the delay reset to zero the wait callback is not called,
    // not even with a zero.
    EXPECT_EQ(waits_.size(), 2u);
}

TEST_F(CollectorServiceTest, DelayAndCountsAreCappedAndTheReplySaysSo) {
    auto reply = nlohmann::json::parse(Control("delay", {{"ms", "600000"}}).body);
    EXPECT_EQ(reply["delay_ms"], kMaxDelayMs);
    service_.Handle(EventPost());
    ASSERT_EQ(waits_.size(), 1u);
    // The cap holds for the wait itself and not just for the number reported in the reply.
    EXPECT_EQ(waits_[0], milliseconds(kMaxDelayMs));

    // This count has more digits than a 64-bit integer can hold. It must be treated as too large
    // and capped, neither wrapping round nor being refused as malformed.
    reply = nlohmann::json::parse(Control("fail", {{"count", "99999999999999999999999"}}).body);
    EXPECT_EQ(reply["fail_remaining"], kMaxFaultCount);
    reply = nlohmann::json::parse(Control("redirect", {{"count", "123456789"}}).body);
    EXPECT_EQ(reply["redirect_remaining"], kMaxFaultCount);
}

TEST_F(CollectorServiceTest, MalformedControlParametersAre400AndChangeNothing) {
    // Oversized counts and delays are capped, but a sign, letters, a fraction, a unit or an empty
    // text is an error. A status outside the failure range is refused as well, not capped, and
    // "delay" without "ms" has no default.
    const std::vector<std::pair<std::string, std::map<std::string, std::string>>> cases = {
        {"fail", {{"count", "-1"}}},
        {"fail", {{"count", "two"}}},
        {"fail", {{"count", ""}}},
        {"fail", {{"status", "200"}}},
        {"fail", {{"status", "302"}}},
        {"fail", {{"status", "600"}}},
        {"fail", {{"status", "5000"}}},
        {"redirect", {{"count", "1.5"}}},
        {"delay", {}},
        {"delay", {{"ms", "10ms"}}},
    };
    for (const auto& [name, params] : cases) {
        const CollectorReply reply = Control(name, params);
        EXPECT_EQ(reply.status, 400) << name << " " << reply.body;
    }
    // Read once after all the cases, so a setting left behind by any one of them shows up here.
    const FaultSettings settings = service_.Faults().Settings();
    EXPECT_EQ(settings.failRemaining, 0);
    EXPECT_EQ(settings.redirectRemaining, 0);
    EXPECT_EQ(settings.delayMs, 0);
    EXPECT_EQ(service_.Handle(EventPost()).status, 200);
}

}  // namespace
}  // namespace collector
