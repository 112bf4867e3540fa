// Cross-origin requests from web pages: the origins the collector is told get the CORS answers
// a browser needs (preflight and the real request), any other origin gets none.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "support/files.h"
#include "tools/collector/collector_server.h"
#include "tools/collector/collector_service.h"

namespace collector {
namespace {

// Runs a collector server over TLS in a thread, allows it one page origin, and checks the CORS
// headers of its answers to OPTIONS and POST requests. The fixture makes a certificate, binds a
// free port and starts serving; the tests then connect with clients that verify that certificate.
// Allowed and other origins go through the same path, so the difference lies in the Origin header
// alone.
const std::string kCorsPath = kDefaultCollectorPath;
const std::string kCorsBody = R"([{"name":"level_start","type":"app","event_id":"x"}])";
const std::string kPage = "http://127.0.0.1:8080";

class CollectorCorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string script =
            std::string(CROWDRUNNER_SOURCE_DIR) + "/tools/collector/make-test-cert.sh";
        // The single quotes keep paths with spaces whole; a path containing a single quote would
        // break the command. Only standard output is hidden, so the script's error messages still
        // show.
        const std::string command = "'" + script + "' '" + dir_.Path().string() + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        certFile_ = (dir_.Path() / "cert.pem").string();
        server_ = std::make_unique<CollectorServer>(
            certFile_, (dir_.Path() / "key.pem").string(),
            std::make_unique<CollectorService>(kCorsPath, nullptr));
        // An origin is scheme, host and port together. The origins are set before the serving
        // thread exists, so no request can arrive ahead of them.
        server_->AllowOrigins({kPage});
        port_ = server_->Bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        serving_ = std::thread([this] { server_->Run(); });
    }

    // This runs even when SetUp failed halfway, hence both guards. Stop must come before join,
    // which would otherwise wait for a Run that does not end, and a thread still joinable at
    // destruction would terminate the program.
    void TearDown() override {
        if (server_) server_->Stop();
        if (serving_.joinable()) serving_.join();
    }

    std::unique_ptr<httplib::SSLClient> Client() const {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port_);
        client->set_ca_cert_path(certFile_.c_str());
        client->enable_server_certificate_verification(true);
        return client;
    }

    // Declared first and so destroyed last: the certificate files outlive the server.
    testing_support::TempDir dir_;
    std::string certFile_;
    std::unique_ptr<CollectorServer> server_;
    int port_ = 0;
    std::thread serving_;
};

TEST_F(CollectorCorsTest, PreflightFromAnAllowedOriginIsAnsweredForJsonPosts) {
    const auto result =
        Client()->Options(kCorsPath.c_str(), {{"Origin", kPage},
                                              {"Access-Control-Request-Method", "POST"},
                                              {"Access-Control-Request-Headers", "content-type"}});
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 204);
    EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), kPage);
    EXPECT_NE(result->get_header_value("Access-Control-Allow-Methods").find("POST"),
              std::string::npos);
    // The request names the header in lower case and the answer in its usual spelling; header
    // names ignore case.
    EXPECT_EQ(result->get_header_value("Access-Control-Allow-Headers"), "Content-Type");
}

TEST_F(CollectorCorsTest, PostFromAnAllowedOriginIsAcceptedAndReadableByThePage) {
    httplib::Headers headers{{"Origin", kPage}};
    const auto result = Client()->Post(kCorsPath.c_str(), headers, kCorsBody, "application/json");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), kPage);
}

TEST_F(CollectorCorsTest, OtherOriginsAndPlainClientsGetNoCorsHeaders) {
    struct Case {
        const char* name;
        httplib::Headers headers;
    };
    // The second case differs from the allowed origin only in its port, 8081 instead of 8080, so
    // matching the host alone would fail here.
    const Case cases[] = {
        {"another origin", {{"Origin", "http://evil.example"}}},
        {"the allowed host on another port", {{"Origin", "http://127.0.0.1:8081"}}},
        {"no origin (a program, not a page)", {}},
    };
    for (const Case& c : cases) {
        const auto post =
            Client()->Post(kCorsPath.c_str(), c.headers, kCorsBody, "application/json");
        ASSERT_TRUE(post) << c.name;
        EXPECT_FALSE(post->has_header("Access-Control-Allow-Origin")) << c.name;
        httplib::Headers preflight = c.headers;
        preflight.emplace("Access-Control-Request-Method", "POST");
        const auto options = Client()->Options(kCorsPath.c_str(), preflight);
        ASSERT_TRUE(options) << c.name;
        EXPECT_FALSE(options->has_header("Access-Control-Allow-Origin")) << c.name;
    }
}

}  // namespace
}  // namespace collector
