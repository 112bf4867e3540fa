// Wiring of cpp-httplib's TLS server to the collector's request handling.
#include "tools/collector/collector_server.h"

#include <httplib.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace collector {

// httplib's stop() only acts once the accept loop has started, so a stop that comes between
// Bind() and the loop would be lost and Run() would never return. Closing the listening socket
// directly works at any time: the accept loop ends as soon as it sees the socket gone.
class ListeningServer : public httplib::SSLServer {
public:
    using httplib::SSLServer::SSLServer;
    ~ListeningServer() override { CloseListener(); }

    void CloseListener() {
        const socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
        if (sock != INVALID_SOCKET) {
            ::shutdown(sock, SHUT_RDWR);
            ::close(sock);
        }
    }
};

namespace {

std::optional<std::string> Header(const httplib::Request& req, const char* name) {
    if (!req.has_header(name)) return std::nullopt;
    return req.get_header_value(name);
}

bool IsChunked(const httplib::Request& req) {
    std::string encoding = req.get_header_value("Transfer-Encoding");
    std::transform(encoding.begin(), encoding.end(), encoding.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return encoding.find("chunked") != std::string::npos;
}

// The request's header names, without the entries httplib adds itself (the addresses of the
// two ends), sorted by letter.
std::vector<std::string> HeaderNames(const httplib::Request& req) {
    std::vector<std::string> names;
    for (const auto& [name, value] : req.headers) {
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
            name == "LOCAL_PORT")
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

CollectorRequest ToCollectorRequest(const httplib::Request& req) {
    CollectorRequest request;
    request.method = req.method;
    request.path = req.path;
    for (const auto& [key, value] : req.params) request.params.emplace(key, value);
    request.headers.contentType = Header(req, "Content-Type");
    request.headers.userAgent = Header(req, "User-Agent");
    request.headers.cookie = Header(req, "Cookie");
    request.headers.names = HeaderNames(req);
    request.chunked = IsChunked(req);
    request.body = req.body;
    return request;
}

}  // namespace

CollectorServer::CollectorServer(const std::string& certFile, const std::string& keyFile,
                                 std::unique_ptr<CollectorService> service, LogSink log)
    : service_(std::move(service)),
      server_(std::make_unique<ListeningServer>(certFile.c_str(), keyFile.c_str())),
      log_(std::move(log)) {
    server_->set_payload_max_length(kMaxBodyBytes);
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        const CollectorReply reply = service_->Handle(ToCollectorRequest(req));
        res.status = reply.status;
        if (!reply.location.empty()) res.set_header("Location", reply.location);
        res.set_content(reply.body, reply.contentType.c_str());
    };
    // Routing is by exact path inside the service; httplib patterns are regular expressions,
    // which a path such as "add_game_event.php" would not match literally.
    const std::string any = ".*";
    server_->Get(any, handler);
    server_->Post(any, handler);
    server_->Put(any, handler);
    server_->Patch(any, handler);
    server_->Delete(any, handler);
    server_->Options(any, handler);
    // Answers that httplib makes itself (unreadable requests, oversized bodies) get a reason too.
    server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        std::string reason = "HTTP " + std::to_string(res.status);
        if (res.status == 400) reason = "malformed request; a POST needs a Content-Length header";
        if (res.status == 413) {
            reason = "body larger than " + std::to_string(kMaxBodyBytes) + " bytes";
        }
        res.set_content(reason + "\n", "text/plain");
    });
    server_->set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            res.status = 500;
            res.set_content("internal error\n", "text/plain");
        });
    if (log_) {
        server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            // A dropped repeat says so, so that a log shows how many there were.
            const bool duplicate = res.status == 200 && res.body.starts_with("ok (duplicate");
            log_(req.method + " " + req.path + " " + std::to_string(res.status) +
                 (duplicate ? " duplicate" : ""));
        });
    }
}

CollectorServer::~CollectorServer() { Stop(); }

void CollectorServer::AllowOrigins(std::vector<std::string> origins) {
    allowedOrigins_ = std::move(origins);
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        const std::string origin = req.get_header_value("Origin");
        if (origin.empty() || std::find(allowedOrigins_.begin(), allowedOrigins_.end(), origin) ==
                                  allowedOrigins_.end())
            return httplib::Server::HandlerResponse::Unhandled;
        res.set_header("Access-Control-Allow-Origin", origin);
        res.set_header("Vary", "Origin");
        if (req.method != "OPTIONS" || !req.has_header("Access-Control-Request-Method"))
            return httplib::Server::HandlerResponse::Unhandled;
        // The preflight of a cross-origin POST with a JSON body.
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "GET, POST");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.set_header("Access-Control-Max-Age", "600");
        return httplib::Server::HandlerResponse::Handled;
    });
}

bool CollectorServer::IsValid() const { return server_->is_valid(); }

int CollectorServer::Bind(const std::string& host, int port) {
    if (!IsValid()) return -1;
    if (port == 0) return server_->bind_to_any_port(host);
    return server_->bind_to_port(host, port) ? port : -1;
}

bool CollectorServer::Run() { return server_->listen_after_bind(); }

void CollectorServer::Stop() {
    service_->Shutdown();
    server_->CloseListener();
}

}  // namespace collector
