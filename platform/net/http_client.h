// HttpClient: asynchronous HTTPS requests on libcurl's multi interface, driven from the frame
// loop. Send() returns at once; the request's callback runs exactly once, on the thread that
// calls Poll() (the main thread, through HttpSystem), and never inside Send().
//
// Only https:// URLs are sent; other schemes are refused with a transport error. Server
// certificates are always verified (peer and host name); SetCaFile() names the certificate
// authorities to trust in place of the default bundle, such as a test server's own
// self-signed certificate. There is no way to switch verification off. At most `maxConnections`
// requests are on the wire at once; the others wait their turn in order, whatever their
// number.
//
// An HttpClient belongs to one thread: every member is called from the thread that polls it.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/net/http_request.h"

namespace engine {

struct HttpClientOptions {
    // Requests on the wire at once, in total and to one host.
    int maxConnections = 8;
    // Time limit for requests that do not set their own.
    std::chrono::milliseconds defaultTimeout{60000};
    // Certificate authorities (PEM) used in place of the default bundle; empty: the system's.
    std::filesystem::path caFile;
    // A longer response body fails the request with a transport error.
    std::size_t maxResponseBytes = std::size_t{16} * 1024 * 1024;
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResult&)>;

    explicit HttpClient(HttpClientOptions options = {});
    // Cancels whatever is still running (no grace) and runs every remaining callback.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Apply to requests that start after the call.
    void SetCaFile(std::filesystem::path caFile);
    const std::filesystem::path& CaFile() const;

    // Queues the request. Refused requests (not https, a header with a line break, a client
    // that is shut down) are never sent; their callback reports the reason at the next Poll.
    void Send(HttpRequest request, Callback callback);

    // Moves the transfers on without blocking and runs the callbacks of the requests that
    // have finished. Returns the number of callbacks run. An exception escaping a callback is
    // written to the engine log as an error.
    std::size_t Poll();

    // Blocks until some transfer has work to do or `timeout` has passed; for tools and tests
    // that wait for an answer outside the frame loop.
    void WaitForActivity(std::chrono::milliseconds timeout);

    // Stops taking requests and lets the queued and running ones go on for up to `grace`,
    // running their callbacks as they finish; what is left then is cancelled and its
    // callbacks report the transport error "cancelled". Later requests are refused.
    void Shutdown(std::chrono::milliseconds grace);
    bool IsShutDown() const;

    // Requests whose callback has not run yet (waiting, on the wire, or finished).
    std::size_t PendingCount() const;
    // Requests on the wire.
    std::size_t ActiveCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
