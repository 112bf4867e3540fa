// Real HTTPS round trips against a collector server running in a thread, with a certificate
// made by make-test-cert.sh and a cpp-httplib client that verifies it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "support/files.h"
#include "tools/collector/collector_server.h"
#include "tools/collector/collector_service.h"

namespace collector {
namespace {

using testing_support::ReadLines;
using testing_support::TempDir;

// Drives a collector server through real TLS connections and checks both the answers on the wire
// and the lines that end up in its store file. The base fixture makes the certificate and binds a
// port without serving, which lets one test stop the server before it runs; the derived fixture
// adds the serving thread. Requests to the /control paths change how later event posts are
// answered, so the order of requests within a test matters.
const std::string kPath = kDefaultCollectorPath;
const std::string kBody =
    R"([{"game_version":"1.2","name":"level_start","type":"app","session_length":42}])";

// Makes a certificate with the collector's script and a server bound to a free port.
class CollectorServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string script =
            std::string(CROWDRUNNER_SOURCE_DIR) + "/tools/collector/make-test-cert.sh";
        const std::string command = "'" + script + "' '" + dir_.Path().string() + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        certFile_ = (dir_.Path() / "cert.pem").string();
        storeFile_ = dir_.Path() / "store.jsonl";

        // The service takes ownership of the store and the server of the service, so the tests
        // observe the store only through its file and the service through the server.
        auto service =
            std::make_unique<CollectorService>(kPath, std::make_unique<CollectorStore>(storeFile_));
        server_ = std::make_unique<CollectorServer>(certFile_, (dir_.Path() / "key.pem").string(),
                                                    std::move(service));
        ASSERT_TRUE(server_->IsValid());
        port_ = server_->Bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
    }

    TempDir dir_;
    std::string certFile_;
    std::filesystem::path storeFile_;
    std::unique_ptr<CollectorServer> server_;
    int port_ = 0;
};

// Run is called on the test's own thread: had the earlier Stop been forgotten, this call would
// block.
TEST_F(CollectorServerTest, StopBeforeRunStillEndsRun) {
    server_->Stop();
    EXPECT_TRUE(server_->Run());
}

// Construction succeeds even without the files; the failure shows in IsValid and in the -1 from
// Bind, which is why the fixture checks both before use.
TEST(CollectorServer, MissingCertificateIsReportedAsInvalid) {
    CollectorServer server("/nonexistent/cert.pem", "/nonexistent/key.pem",
                           std::make_unique<CollectorService>(kPath, nullptr));
    EXPECT_FALSE(server.IsValid());
    EXPECT_EQ(server.Bind("127.0.0.1", 0), -1);
}

// The server above, serving in a thread.
class CollectorHttpsTest : public CollectorServerTest {
protected:
    void SetUp() override {
        CollectorServerTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the thread could start on a server that was never created.
        if (HasFatalFailure()) return;
        serving_ = std::thread([this] { server_->Run(); });
    }

    void TearDown() override {
        if (server_) server_->Stop();
        if (serving_.joinable()) serving_.join();
    }

    // A client that trusts only the test certificate, sending what the game's client sends.
    std::unique_ptr<httplib::SSLClient> TrustingClient() const {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port_);
        client->set_ca_cert_path(certFile_.c_str());
        client->enable_server_certificate_verification(true);
        client->set_default_headers({{"User-Agent", "DefaultBrowser"}, {"Cookie", "Cookie"}});
        return client;
    }

    std::thread serving_;
};

TEST_F(CollectorHttpsTest, EventPostedOverVerifiedTlsIsStoredWithItsHeaders) {
    auto client = TrustingClient();
    const auto result = client->Post(kPath.c_str(), kBody, "application/json");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);

    const auto lines = ReadLines(storeFile_);
    ASSERT_EQ(lines.size(), 1u);
    const auto line = nlohmann::ordered_json::parse(lines[0]);
    EXPECT_EQ(line["headers"]["Content-Type"], "application/json");
    EXPECT_EQ(line["headers"]["User-Agent"], "DefaultBrowser");
    EXPECT_EQ(line["headers"]["Cookie"], "Cookie");
    // The ordered JSON type keeps the keys as they were sent, with type before session_length; the
    // default type would sort them and the comparison would fail. dump() without arguments adds no
    // spaces, so putting the brackets back gives the body exactly.
    EXPECT_EQ(std::string("[").append(line["event"].dump()).append("]"), kBody);
    EXPECT_EQ(line["body"], kBody);
    EXPECT_TRUE(line["received_at"].is_number_integer());

    const auto stats = client->Get("/control/stats");
    ASSERT_TRUE(stats);
    EXPECT_EQ(nlohmann::json::parse(stats->body)["accepted"], 1);
}

TEST_F(CollectorHttpsTest, ClientThatDoesNotTrustTheCertificateCannotConnect) {
    httplib::SSLClient client("127.0.0.1", port_);
    client.enable_server_certificate_verification(true);
    const auto result = client.Post(kPath.c_str(), kBody, "application/json");
    EXPECT_FALSE(result);
    // The specific error shows that certificate verification failed, not merely that the server
    // could not be reached.
    EXPECT_EQ(result.error(), httplib::Error::SSLServerVerification);
    EXPECT_TRUE(ReadLines(storeFile_).empty());
}

TEST_F(CollectorHttpsTest, ControlRequestsShapeTheAnswersOnTheWire) {
    auto client = TrustingClient();
    ASSERT_EQ(client->Post("/control/fail?count=1&status=503")->status, 200);
    ASSERT_EQ(client->Post("/control/redirect?count=1")->status, 200);

    // Each control request above applies to one post, and the failure is used up before the
    // redirect: the answers are 503, 302 and then 200. Only the last post is stored, so the file
    // has one line. The client does not follow redirects by default, which is why the 302 is
    // visible.
    EXPECT_EQ(client->Post(kPath.c_str(), kBody, "application/json")->status, 503);
    const auto redirect = client->Post(kPath.c_str(), kBody, "application/json");
    ASSERT_TRUE(redirect);
    EXPECT_EQ(redirect->status, 302);
    EXPECT_EQ(redirect->get_header_value("Location"), kPath);
    EXPECT_EQ(client->Post(kPath.c_str(), kBody, "application/json")->status, 200);
    EXPECT_EQ(ReadLines(storeFile_).size(), 1u);
}

TEST_F(CollectorHttpsTest, ChunkedBodyIsRefused) {
    auto client = TrustingClient();
    // A content provider without a length makes the client use chunked transfer encoding, as it
    // cannot announce a Content-Length.
    const auto result = client->Post(
        kPath.c_str(),
        [](size_t, httplib::DataSink& sink) {
            sink.write(kBody.data(), kBody.size());
            sink.done();
            return true;
        },
        "application/json");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 400);
    EXPECT_NE(result->body.find("chunked"), std::string::npos) << result->body;
    EXPECT_TRUE(ReadLines(storeFile_).empty());
}

TEST_F(CollectorHttpsTest, OversizedBodyIsRefusedBeforeItIsRead) {
    auto client = TrustingClient();
    std::string huge = "[{\"pad\":\"";
    // The nine characters before the padding and the three after it bring the body to
    // kMaxBodyBytes + 12. It remains valid JSON, so size is the only ground for refusal.
    huge.append(kMaxBodyBytes, 'x').append("\"}]");
    const auto result = client->Post(kPath.c_str(), huge, "application/json");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 413);
    EXPECT_NE(result->body.find("larger than"), std::string::npos) << result->body;
    EXPECT_TRUE(ReadLines(storeFile_).empty());
}

TEST_F(CollectorHttpsTest, StopEndsTheServerPromptlyWhileAnAnswerIsDelayed) {
    auto client = TrustingClient();
    ASSERT_EQ(client->Post("/control/delay?ms=10000")->status, 200);
    // Written by the posting thread and read by this one, hence atomic. It also ends the wait
    // below if the post returns without having been counted.
    std::atomic<bool> answered{false};
    std::thread delayed([&client, &answered] {
        client->Post(kPath.c_str(), kBody, "application/json");
        answered = true;
    });
    // The event is in flight once the server has counted it.
    while (server_->Service().Counts().received == 0 && !answered) std::this_thread::yield();
    // The answer is held back for ten seconds, so this stop arrives during the delay. The post's
    // result is ignored, as the connection may be cut. TearDown calls Stop again, and finds the
    // thread already joined.
    server_->Stop();
    serving_.join();
    delayed.join();
    EXPECT_EQ(server_->Service().Counts().received, 1u);
}

}  // namespace
}  // namespace collector
