// The collector's HTTPS front: a cpp-httplib TLS server that hands every request to a
// CollectorService.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/collector/collector_service.h"

namespace collector {

class ListeningServer;

// Largest request body read; an event line is a few hundred bytes.
inline constexpr std::size_t kMaxBodyBytes = 1 << 20;

class CollectorServer {
public:
    // Receives one line per answered request ("POST /path 200").
    using LogSink = std::function<void(const std::string&)>;

    CollectorServer(const std::string& certFile, const std::string& keyFile,
                    std::unique_ptr<CollectorService> service, LogSink log = nullptr);
    ~CollectorServer();
    CollectorServer(const CollectorServer&) = delete;
    CollectorServer& operator=(const CollectorServer&) = delete;

    // False when the certificate or the key could not be loaded.
    bool IsValid() const;

    // Binds to `host` and `port` (0 picks a free port). Returns the bound port, or -1.
    int Bind(const std::string& host, int port);

    // Serves until Stop(); call after a successful Bind(). False if serving failed.
    bool Run();

    // Ends pending delays and makes Run() return; safe from any thread.
    void Stop();

    CollectorService& Service() { return *service_; }

    // Pages served from these origins (scheme://host[:port], exactly) may post to the
    // collector from a browser: their requests are answered with the CORS headers that let the
    // page read the answer, and their preflight requests are answered here. Other origins get
    // no CORS headers, so a browser keeps their pages from using the collector.
    void AllowOrigins(std::vector<std::string> origins);

private:
    std::unique_ptr<CollectorService> service_;
    std::unique_ptr<ListeningServer> server_;
    LogSink log_;
    std::vector<std::string> allowedOrigins_;
};

}  // namespace collector
