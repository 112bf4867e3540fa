// What an HTTP request asks for and what its completion reports.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post };

struct HttpRequest {
    HttpMethod method = HttpMethod::Post;
    std::string url;  // https:// only
    // Sent as given, in this order. A header with an empty value is sent empty.
    std::vector<std::pair<std::string, std::string>> headers;
    // Raw bytes, sent with their length (never chunked). Only POST sends a body.
    std::string body;
    // Whole-request time limit, counted from when the request gets a connection slot;
    // zero means the client's default.
    std::chrono::milliseconds timeout{0};

    static HttpRequest Post(std::string url, std::string body) {
        HttpRequest r;
        r.method = HttpMethod::Post;
        r.url = std::move(url);
        r.body = std::move(body);
        return r;
    }
    static HttpRequest Get(std::string url) {
        HttpRequest r;
        r.method = HttpMethod::Get;
        r.url = std::move(url);
        return r;
    }
    HttpRequest& AddHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
};

struct HttpResult {
    // No response was received: refused before sending, connection, name resolution, TLS,
    // time-out, cancellation. `error` says which (curl's own text for network failures).
    bool transportError = false;
    int curlCode = 0;  // curl's error number for network failures, else 0
    long status = 0;   // HTTP status; 0 when no response was received
    std::string error;
    std::string body;  // the whole response body

    // A response with status 400 or above.
    bool IsHttpError() const { return !transportError && status >= 400; }
    bool IsSuccess() const { return !transportError && status < 400; }
};

}  // namespace engine
