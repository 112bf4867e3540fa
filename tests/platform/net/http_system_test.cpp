// The HTTP client inside the frame loop: completions arrive during frames, and the runtime's
// shutdown gives running requests their grace before cancelling them.
#include "platform/net/http_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "local_https_server.h"
#include "platform/runtime/runtime.h"
#include "support/test_support.h"

using engine::HttpRequest;
using engine::HttpResult;
using engine::HttpSystem;
using engine::Runtime;
using namespace std::chrono_literals;

namespace {

struct Outcome {
    int calls = 0;
    HttpResult result;
    // Stays -1 until the callback runs, so an outcome that was never delivered also fails the
    // check for frame 1 or later.
    long frame = -1;
};

}  // namespace

TEST(HttpSystem, OfAddsTheSystemOnceAndCompletionsArriveDuringFrames) {
    testing_support::LocalHttpsServer server;
    Runtime rt(testing_support::Options());
    HttpSystem& http = HttpSystem::Of(rt);
    // Compares addresses: a second Of must return the system already added and not replace it, or
    // the first reference would no longer be the one in use.
    EXPECT_EQ(&HttpSystem::Of(rt), &http);
    EXPECT_EQ(rt.GetSystem<HttpSystem>(), &http);
    http.Client().SetCaFile(server.CertFile());

    auto outcome = std::make_shared<Outcome>();
    http.Client().Send(HttpRequest::Post(server.Url("/echo"), "[{}]"),
                       [&rt, outcome](const HttpResult& r) {
                           ++outcome->calls;
                           outcome->result = r;
                           outcome->frame = rt.Time().FrameCount();
                       });
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (outcome->calls == 0 && std::chrono::steady_clock::now() < deadline) {
        // Each step advances the runtime by a fixed sixtieth of a second however long it really
        // took, while the wait below lets real time pass for the network. Nothing here calls Poll
        // on the client, so the stepping has to do that.
        rt.Step(1.0 / 60.0);
        http.Client().WaitForActivity(20ms);
    }
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->result.IsSuccess()) << outcome->result.error;
    EXPECT_GE(outcome->frame, 1) << "delivered inside a frame";
}

TEST(HttpSystem, RuntimeShutdownCancelsRequestsThatOutlastTheGrace) {
    testing_support::LocalHttpsServer server;
    // Declared before the block so that it outlives the runtime; the last checks read it after the
    // runtime's destruction.
    auto outcome = std::make_shared<Outcome>();
    {
        Runtime rt(testing_support::Options());
        HttpSystem& http = HttpSystem::Of(rt);
        http.Client().SetCaFile(server.CertFile());
        // The request stays held through the shutdown, because the server is released only by its
        // destructor, so this grace is certain to run out.
        http.SetShutdownGrace(50ms);
        http.Client().Send(HttpRequest::Post(server.Url("/hold"), "{}"),
                           [outcome](const HttpResult& r) {
                               ++outcome->calls;
                               outcome->result = r;
                           });
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (server.Holding() == 0 && std::chrono::steady_clock::now() < deadline) {
            rt.Step(1.0 / 60.0);
            http.Client().WaitForActivity(20ms);
        }
        ASSERT_EQ(server.Holding(), 1);
        rt.Shutdown();
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_TRUE(http.Client().IsShutDown());
    }
    // Still one call: destroying the runtime after an explicit Shutdown must not report the
    // request again.
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->result.error, "cancelled");
}
