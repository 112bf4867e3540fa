// Starts and stops the in-process collector used by tests and benchmarks.
#include "tools/collector/local_collector.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace collector {

LocalCollector::LocalCollector(std::filesystem::path folder, std::filesystem::path storeFile)
    : folder_(std::move(folder)) {
    // Appended piece by piece: GCC 12 misreads the chained form in optimised builds.
    std::string command = "'";
    command += CROWDRUNNER_CERT_SCRIPT;
    command += "' '";
    command += folder_.string();
    command += "' >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("make-test-cert.sh failed");
    auto service = std::make_unique<CollectorService>(
        kDefaultCollectorPath, std::make_unique<CollectorStore>(std::move(storeFile)));
    server_ = std::make_unique<CollectorServer>(CertFile().string(), (folder_ / "key.pem").string(),
                                                std::move(service));
    port_ = server_->Bind("127.0.0.1", 0);
    if (port_ <= 0) throw std::runtime_error("the local collector cannot bind a port");
    thread_ = std::thread([this] { server_->Run(); });
}

LocalCollector::~LocalCollector() {
    server_->Stop();
    thread_.join();
}

std::string LocalCollector::HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

}  // namespace collector
