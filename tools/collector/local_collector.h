// The collector running inside the calling process, for tests and benchmarks: a fresh
// self-signed certificate (made by make-test-cert.sh) in a folder the caller owns, a free port on
// 127.0.0.1, and a thread that serves until the object is destroyed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "tools/collector/collector_server.h"

namespace collector {

class LocalCollector {
public:
    // With an empty `storeFile` the collector only counts what it accepts. Throws
    // std::runtime_error when the certificate cannot be made or no port can be bound.
    explicit LocalCollector(std::filesystem::path folder, std::filesystem::path storeFile = {});
    ~LocalCollector();
    LocalCollector(const LocalCollector&) = delete;
    LocalCollector& operator=(const LocalCollector&) = delete;

    // "127.0.0.1:<port>", the form of --collector.
    std::string HostAndPort() const;
    // The certificate a client must trust to reach it.
    std::filesystem::path CertFile() const { return folder_ / "cert.pem"; }
    CollectorService& Service() { return server_->Service(); }

private:
    std::filesystem::path folder_;
    std::unique_ptr<CollectorServer> server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace collector
