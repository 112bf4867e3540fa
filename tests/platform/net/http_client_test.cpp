// The HTTP client against a local HTTPS server: delivery, HTTP and transport errors, refusal
// of anything but verified HTTPS, connection limits, delivery only from Poll, time-outs and
// the shutdown grace.
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "local_https_server.h"
#include "platform/log/log.h"

using engine::HttpClient;
using engine::HttpClientOptions;
using engine::HttpRequest;
using engine::HttpResult;
using namespace std::chrono_literals;

namespace {

// What the callbacks of one request saw.
struct Outcome {
    // Counted rather than flagged, so a callback that runs twice fails the checks for exactly one
    // call.
    int calls = 0;
    HttpResult result;
    std::thread::id thread;
    bool insidePoll = false;
};

// Each test gets a new fixture and so its own server with its own certificate and counters. The
// recorded callbacks hold a pointer to the fixture, so a client must be destroyed before it;
// clients are locals of the test bodies, which end first.
class HttpClientTest : public testing::Test {
protected:
    // The server signs its own certificate, so that file serves as the authority to check it
    // against. With default options the same server is refused.
    HttpClientOptions TrustingOptions() {
        HttpClientOptions o;
        o.caFile = server.CertFile();
        return o;
    }

    // Shared flag set while the test is inside Poll, so callbacks can tell where they run.
    bool polling = false;

    HttpClient::Callback Record(std::shared_ptr<Outcome> outcome) {
        return [this, outcome](const HttpResult& r) {
            ++outcome->calls;
            outcome->result = r;
            outcome->thread = std::this_thread::get_id();
            outcome->insidePoll = polling;
        };
    }

    // The flag is up only while the client's own Poll runs. A callback started from Send,
    // WaitForActivity or Shutdown would therefore record insidePoll as false.
    std::size_t Poll(HttpClient& client) {
        polling = true;
        std::size_t n = client.Poll();
        polling = false;
        return n;
    }

    // Polls until `done` holds; a generous bound keeps a broken client from hanging the run.
    template <class Done>
    bool PollUntil(HttpClient& client, Done done) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Poll(client);
            // Leaves right after the poll that met the condition, without one more wait. A
            // condition may be evaluated twice in a round, so it must tolerate repeated calls.
            if (done()) break;
            client.WaitForActivity(20ms);
        }
        return true;
    }

    testing_support::LocalHttpsServer server;
};

TEST_F(HttpClientTest, APostIsDeliveredWithItsStatusBodyAndOnlyTheGivenHeaders) {
    HttpClient client(TrustingOptions());
    auto outcome = std::make_shared<Outcome>();
    // The zero byte is appended as a character, so it counts: 24 bytes of JSON, 1 zero and 4 of
    // tail make a Content-Length of 29. Code that handled the body as a C string would stop at 24.
    const std::string body = std::string("[{\"name\":\"level_start\"}]") + '\0' + "tail";
    HttpRequest request = HttpRequest::Post(server.Url("/echo"), body);
    request.AddHeader("Content-Type", "application/json")
        .AddHeader("User-Agent", "DefaultBrowser")
        .AddHeader("Cookie", "Cookie");
    client.Send(request, Record(outcome));

    EXPECT_EQ(outcome->calls, 0) << "Send never completes a request itself";
    EXPECT_EQ(client.PendingCount(), 1u);
    ASSERT_TRUE(PollUntil(client, [&] { return outcome->calls > 0; }));

    EXPECT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->result.transportError) << outcome->result.error;
    EXPECT_TRUE(outcome->result.IsSuccess());
    EXPECT_EQ(outcome->result.status, 200);
    // The echo route writes its header lines in a fixed order, so the whole text can be compared.
    // The two absent lines prove that the body went with a plain length, neither chunked nor
    // announced by an Expect header.
    EXPECT_EQ(outcome->result.body, "Content-Length=" + std::to_string(body.size()) +
                                        "\n"
                                        "Transfer-Encoding absent\n"
                                        "Content-Type=application/json\n"
                                        "User-Agent=DefaultBrowser\n"
                                        "Cookie=Cookie\n"
                                        "Expect absent\n"
                                        "\n" +
                                        body);
    EXPECT_EQ(outcome->thread, std::this_thread::get_id());
    EXPECT_TRUE(outcome->insidePoll);
    EXPECT_EQ(client.PendingCount(), 0u);
}

TEST_F(HttpClientTest, APostWithoutAContentTypeSendsNone) {
    HttpClient client(TrustingOptions());
    auto outcome = std::make_shared<Outcome>();
    client.Send(HttpRequest::Post(server.Url("/echo"), "x=1"), Record(outcome));
    ASSERT_TRUE(PollUntil(client, [&] { return outcome->calls > 0; }));
    // libcurl labels POST data application/x-www-form-urlencoded on its own unless that header is
    // removed. The client has to suppress it, so that the server sees no type that the caller did
    // not give.
    EXPECT_NE(outcome->result.body.find("Content-Type absent\n"), std::string::npos)
        << outcome->result.body;
}

TEST_F(HttpClientTest, AGetReturnsTheResponseBody) {
    HttpClient client(TrustingOptions());
    auto outcome = std::make_shared<Outcome>();
    client.Send(HttpRequest::Get(server.Url("/hello")), Record(outcome));
    ASSERT_TRUE(PollUntil(client, [&] { return outcome->calls > 0; }));
    EXPECT_TRUE(outcome->result.IsSuccess()) << outcome->result.error;
    EXPECT_EQ(outcome->result.body, "hello");
}

TEST_F(HttpClientTest, StatusesFrom400AreHttpErrorsWithTheirBodyAndLowerOnesAreNot) {
    struct Case {
        int status;
        bool httpError;
    };
    // 399 and 400 sit on either side of the limit. The status route sends no Location header, so
    // the 302 gives the client nothing to follow and comes back as it is.
    const std::vector<Case> cases = {{201, false}, {302, false}, {399, false},
                                     {400, true},  {404, true},  {500, true}};
    HttpClient client(TrustingOptions());
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (const Case& c : cases) {
        outcomes.push_back(std::make_shared<Outcome>());
        client.Send(HttpRequest::Post(server.Url("/status/" + std::to_string(c.status)), "{}"),
                    Record(outcomes.back()));
    }
    ASSERT_TRUE(PollUntil(client, [&] { return client.PendingCount() == 0; }));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].status);
        const HttpResult& r = outcomes[i]->result;
        EXPECT_EQ(outcomes[i]->calls, 1);
        EXPECT_FALSE(r.transportError) << r.error;
        EXPECT_EQ(r.status, cases[i].status);
        EXPECT_EQ(r.IsHttpError(), cases[i].httpError);
        EXPECT_EQ(r.IsSuccess(), !cases[i].httpError);
        EXPECT_EQ(r.body, "status " + std::to_string(cases[i].status));
        if (cases[i].httpError) {
            EXPECT_NE(r.error.find(std::to_string(cases[i].status)), std::string::npos);
        }
    }
}

TEST_F(HttpClientTest, AnUntrustedCertificateIsATransportErrorAndNothingReachesTheServer) {
    HttpClient client;  // the system's certificate authorities only
    auto outcome = std::make_shared<Outcome>();
    client.Send(HttpRequest::Post(server.Url("/echo"), "secret"), Record(outcome));
    ASSERT_TRUE(PollUntil(client, [&] { return outcome->calls > 0; }));

    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->result.transportError);
    EXPECT_FALSE(outcome->result.IsSuccess());
    EXPECT_FALSE(outcome->result.IsHttpError());
    // 60 is libcurl's code for a peer certificate that failed verification.
    EXPECT_EQ(outcome->result.curlCode, 60) << outcome->result.error;
    EXPECT_NE(outcome->result.error.find("certificate"), std::string::npos)
        << outcome->result.error;
    // Verification happens in the TLS handshake, before the request is written, so the body never
    // leaves the client and no handler counts it.
    EXPECT_EQ(server.Handled(), 0);
}

TEST_F(HttpClientTest, TheCaFileSettingAppliesToRequestsSentAfterIt) {
    HttpClient client;
    auto before = std::make_shared<Outcome>();
    client.Send(HttpRequest::Get(server.Url("/hello")), Record(before));
    ASSERT_TRUE(PollUntil(client, [&] { return before->calls > 0; }));
    // This failure is part of the test: the same client must connect once the file is set, so
    // neither the earlier setting nor the earlier failure may stick.
    EXPECT_TRUE(before->result.transportError);

    client.SetCaFile(server.CertFile());
    auto after = std::make_shared<Outcome>();
    client.Send(HttpRequest::Get(server.Url("/hello")), Record(after));
    ASSERT_TRUE(PollUntil(client, [&] { return after->calls > 0; }));
    EXPECT_TRUE(after->result.IsSuccess()) << after->result.error;
}

TEST_F(HttpClientTest, OnlyHttpsIsSentAndUnsafeRequestsAreRefusedAtTheNextPoll) {
    // A plain HTTP server that must never see a request.
    testing_support::TestServer<httplib::Server> plain;
    std::atomic<int> plainHits{0};
    plain.Post("/echo", [&](const httplib::Request&, httplib::Response& res) {
        ++plainHits;
        res.set_content("plain", "text/plain");
    });
    const int plainPort = plain.Start();
    const std::string plainUrl = "http://127.0.0.1:" + std::to_string(plainPort) + "/echo";

    struct Case {
        std::string url;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string reason;
    };
    // The reason is a fragment that the error text must contain. The first six rows fail on the
    // scheme, including a missing one and an empty address. The last three have a valid address
    // and fail on a header: the name with a line break in it, written out as it stands, would
    // become two header lines.
    const std::vector<Case> cases = {
        {plainUrl, {}, "https://"},
        {"HTTP://127.0.0.1:" + std::to_string(plainPort) + "/echo", {}, "https://"},
        {"ftp://127.0.0.1/file", {}, "https://"},
        {"file:///etc/passwd", {}, "https://"},
        {"127.0.0.1/echo", {}, "https://"},
        {"", {}, "https://"},
        {server.Url("/echo"), {{"X-Bad", "a\r\nX-Injected: 1"}}, "line break"},
        {server.Url("/echo"), {{"X-Bad: 1\r\nX", "v"}}, "header name"},
        {server.Url("/echo"), {{"", "v"}}, "header name"},
    };

    HttpClient client(TrustingOptions());
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (const Case& c : cases) {
        HttpRequest request = HttpRequest::Post(c.url, "{}");
        // Assigned straight to the field, so the raw pairs reach Send without passing through
        // AddHeader, and the client has to catch them itself.
        request.headers = c.headers;
        outcomes.push_back(std::make_shared<Outcome>());
        client.Send(request, Record(outcomes.back()));
        EXPECT_EQ(outcomes.back()->calls, 0) << c.url;
    }
    // One poll must be enough for all nine, because a refused request has no transfer to wait for.
    Poll(client);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        EXPECT_EQ(outcomes[i]->calls, 1);
        EXPECT_TRUE(outcomes[i]->result.transportError);
        EXPECT_TRUE(outcomes[i]->insidePoll);
        EXPECT_NE(outcomes[i]->result.error.find(cases[i].reason), std::string::npos)
            << outcomes[i]->result.error;
    }
    EXPECT_EQ(client.PendingCount(), 0u);

    // An https:// request written with an upper-case scheme is sent as usual.
    auto upper = std::make_shared<Outcome>();
    std::string url = server.Url("/hello");
    url.replace(0, 5, "HTTPS");
    client.Send(HttpRequest::Get(url), Record(upper));
    ASSERT_TRUE(PollUntil(client, [&] { return upper->calls > 0; }));
    EXPECT_TRUE(upper->result.IsSuccess()) << upper->result.error;

    plain.Stop();
    EXPECT_EQ(plainHits.load(), 0);
    // Only the upper-case request was handled; the three with bad headers, aimed at this same
    // server, would have raised the count to 4.
    EXPECT_EQ(server.Handled(), 1);
}

TEST_F(HttpClientTest, ManyRequestsWaitForTheFewConnectionsAndAllCompleteOnce) {
    HttpClientOptions options = TrustingOptions();
    options.maxConnections = 2;
    HttpClient client(options);
    constexpr int kRequests = 200;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (int i = 0; i < kRequests; ++i) {
        outcomes.push_back(std::make_shared<Outcome>());
        client.Send(HttpRequest::Post(server.Url("/echo"), "event " + std::to_string(i)),
                    Record(outcomes.back()));
    }
    // PendingCount covers queued requests as well as running ones: 200 here, though only 2 may run
    // at once.
    EXPECT_EQ(client.PendingCount(), static_cast<std::size_t>(kRequests));
    std::size_t mostActive = 0;
    ASSERT_TRUE(PollUntil(client, [&] {
        // The condition runs before and after the poll of a round, so it doubles as a sampling
        // point for the active count.
        mostActive = std::max(mostActive, client.ActiveCount());
        return client.PendingCount() == 0;
    }));

    EXPECT_LE(mostActive, 2u);
    EXPECT_LE(server.PeakConcurrency(), 2);
    EXPECT_EQ(server.Handled(), kRequests);
    for (int i = 0; i < kRequests; ++i) {
        ASSERT_EQ(outcomes[i]->calls, 1) << i;
        ASSERT_TRUE(outcomes[i]->result.IsSuccess()) << i << ": " << outcomes[i]->result.error;
        const std::string& body = outcomes[i]->result.body;
        // Echo puts the request body after its last line break and these bodies contain none, so
        // the text after the last one is the body. It must match the index, which proves that
        // answers are not swapped between requests sharing a connection.
        ASSERT_EQ(body.substr(body.rfind('\n') + 1), "event " + std::to_string(i));
    }
}

TEST_F(HttpClientTest, FinishedRequestsWaitForTheNextPollOnThePollingThread) {
    HttpClient client(TrustingOptions());
    constexpr int kRequests = 5;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (int i = 0; i < kRequests; ++i) {
        outcomes.push_back(std::make_shared<Outcome>());
        client.Send(HttpRequest::Get(server.Url("/hello")), Record(outcomes.back()));
    }
    // Drive the transfers until the server has answered them all, then stop polling.
    ASSERT_TRUE(PollUntil(client, [&] { return server.Handled() == kRequests; }));
    // The server counts a request before its answer is sent, so some answers may still be on their
    // way and some already delivered. With 2 delivered so far, for example, the count must stay 2
    // through the sleep and 3 must remain pending.
    int deliveredSoFar = 0;
    for (const auto& o : outcomes) deliveredSoFar += o->calls;
    std::this_thread::sleep_for(50ms);
    int deliveredLater = 0;
    for (const auto& o : outcomes) deliveredLater += o->calls;
    EXPECT_EQ(deliveredLater, deliveredSoFar) << "nothing completes between polls";
    EXPECT_EQ(client.PendingCount(), static_cast<std::size_t>(kRequests - deliveredSoFar));

    ASSERT_TRUE(PollUntil(client, [&] { return client.PendingCount() == 0; }));
    for (const auto& o : outcomes) {
        EXPECT_EQ(o->calls, 1);
        EXPECT_EQ(o->thread, std::this_thread::get_id());
        EXPECT_TRUE(o->insidePoll);
    }
}

TEST_F(HttpClientTest, ARequestThatOutlastsItsTimeoutIsATransportError) {
    HttpClient client(TrustingOptions());
    auto outcome = std::make_shared<Outcome>();
    HttpRequest request = HttpRequest::Post(server.Url("/hold"), "{}");
    request.timeout = 300ms;
    client.Send(request, Record(outcome));
    ASSERT_TRUE(PollUntil(client, [&] { return outcome->calls > 0; }));
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->result.transportError);
    // 28 is libcurl's code for an operation that timed out.
    EXPECT_EQ(outcome->result.curlCode, 28) << outcome->result.error;
    server.Release();
}

TEST_F(HttpClientTest, AResponseLongerThanTheLimitIsATransportError) {
    HttpClientOptions small = TrustingOptions();
    // The /big body has 307200 bytes, so it passes this limit early. The second client keeps the
    // default limit and must receive the same body whole, which shows that the setting causes the
    // failure.
    small.maxResponseBytes = 1000;
    HttpClient limited(small);
    HttpClient ample(TrustingOptions());
    auto cut = std::make_shared<Outcome>();
    auto whole = std::make_shared<Outcome>();
    limited.Send(HttpRequest::Get(server.Url("/big")), Record(cut));
    ample.Send(HttpRequest::Get(server.Url("/big")), Record(whole));
    ASSERT_TRUE(PollUntil(limited, [&] { return cut->calls > 0; }));
    ASSERT_TRUE(PollUntil(ample, [&] { return whole->calls > 0; }));

    EXPECT_TRUE(cut->result.transportError);
    EXPECT_NE(cut->result.error.find("longer than 1000 bytes"), std::string::npos)
        << cut->result.error;
    EXPECT_TRUE(whole->result.IsSuccess()) << whole->result.error;
    EXPECT_EQ(whole->result.body.size(), testing_support::LocalHttpsServer::BigBodySize());
}

TEST_F(HttpClientTest, ACallbackThatThrowsIsLoggedAndTheOthersStillRun) {
    engine::LogCapture log;
    HttpClient client(TrustingOptions());
    auto second = std::make_shared<Outcome>();
    // This callback records nothing, so the test waits on PendingCount instead: a request must
    // leave the count even when its callback throws.
    client.Send(HttpRequest::Get(server.Url("/hello")),
                [](const HttpResult&) { throw std::runtime_error("listener broke"); });
    client.Send(HttpRequest::Get(server.Url("/hello")), Record(second));
    ASSERT_TRUE(PollUntil(client, [&] { return client.PendingCount() == 0; }));
    EXPECT_EQ(second->calls, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "listener broke"));
}

TEST_F(HttpClientTest, ShutdownLetsRequestsFinishWithinTheGrace) {
    HttpClient client(TrustingOptions());
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (int i = 0; i < 3; ++i) {
        outcomes.push_back(std::make_shared<Outcome>());
        client.Send(HttpRequest::Get(server.Url("/hello")), Record(outcomes.back()));
    }
    // No poll comes before this call, so Shutdown itself must drive the transfers and run the
    // callbacks on the calling thread.
    client.Shutdown(60s);  // returns as soon as they are done
    EXPECT_TRUE(client.IsShutDown());
    EXPECT_EQ(client.PendingCount(), 0u);
    for (const auto& o : outcomes) {
        EXPECT_EQ(o->calls, 1);
        EXPECT_TRUE(o->result.IsSuccess()) << o->result.error;
        EXPECT_EQ(o->thread, std::this_thread::get_id());
    }
}

TEST_F(HttpClientTest, ShutdownCancelsWhatOutlastsTheGraceAndRefusesLaterRequests) {
    HttpClientOptions options = TrustingOptions();
    // With a single connection the held request occupies it and the other three stay queued, so
    // the shutdown has to cancel both a running request and waiting ones.
    options.maxConnections = 1;
    HttpClient client(options);
    auto held = std::make_shared<Outcome>();
    client.Send(HttpRequest::Post(server.Url("/hold"), "{}"), Record(held));
    std::vector<std::shared_ptr<Outcome>> queued;
    for (int i = 0; i < 3; ++i) {
        queued.push_back(std::make_shared<Outcome>());
        client.Send(HttpRequest::Get(server.Url("/hello")), Record(queued.back()));
    }
    // Without this wait the held request might be cancelled before it reached the server, and the
    // case of a running one would go untested.
    ASSERT_TRUE(PollUntil(client, [&] { return server.Holding() == 1; }));

    client.Shutdown(100ms);
    EXPECT_EQ(client.PendingCount(), 0u);
    EXPECT_EQ(held->calls, 1);
    EXPECT_TRUE(held->result.transportError);
    EXPECT_EQ(held->result.error, "cancelled");
    for (const auto& o : queued) {
        EXPECT_EQ(o->calls, 1);
        EXPECT_TRUE(o->result.transportError);
        EXPECT_EQ(o->result.error, "cancelled");
    }

    auto late = std::make_shared<Outcome>();
    client.Send(HttpRequest::Get(server.Url("/hello")), Record(late));
    EXPECT_EQ(late->calls, 0);
    // A refusal after shutdown follows the same rule as other refusals: Send does not call back,
    // the next Poll does, so a client that is shut down must still be polled to report it.
    Poll(client);
    EXPECT_EQ(late->calls, 1);
    EXPECT_TRUE(late->result.transportError);
    EXPECT_NE(late->result.error.find("shut down"), std::string::npos);

    server.Release();
    client.Shutdown(0ms);  // a second shutdown changes nothing
    EXPECT_EQ(held->calls, 1);
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsAndCallsEveryCallbackOnce) {
    auto held = std::make_shared<Outcome>();
    auto refused = std::make_shared<Outcome>();
    {
        // The block ends the client's life before the checks, so the destructor has to make the
        // outstanding calls. Both outcomes live outside it to be read afterwards.
        HttpClient client(TrustingOptions());
        client.Send(HttpRequest::Post(server.Url("/hold"), "{}"), Record(held));
        ASSERT_TRUE(PollUntil(client, [&] { return server.Holding() == 1; }));
        // Refused for its scheme, and sent after the last poll, so its refusal is still
        // undelivered when the client is destroyed.
        client.Send(HttpRequest::Post("http://127.0.0.1:1/", "{}"), Record(refused));
    }
    EXPECT_EQ(held->calls, 1);
    EXPECT_EQ(held->result.error, "cancelled");
    EXPECT_EQ(refused->calls, 1);
    EXPECT_TRUE(refused->result.transportError);
}

}  // namespace
