// A local HTTPS server on 127.0.0.1 for the HTTP client tests: a fresh self-signed
// certificate in a temporary folder, a few routes, and counters of what it has served.
//
//   POST /echo       200, a summary of some request headers, an empty line, then the body
//   GET  /hello      200, "hello"
//   POST /status/N   status N, body "status N"
//   POST /hold       blocks until Release() (or a long safety limit), then 200 "held"
//   GET  /big        200, a body of BigBodySize() bytes
#pragma once

#include <httplib.h>
#include <stdlib.h>

#include <fmt/format.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/http_test_server.h"

namespace testing_support {

// Answers HTTPS requests with fixed or echoed replies, so that a client can be tested over real
// TLS connections. Construction makes a key and certificate with the openssl tool, builds the
// server on them, registers the handlers and starts it; Url() then gives addresses on the port
// that Start() returned. Handlers report through atomic counters, which a test can read while
// requests run, and /hold handlers wait on a flag that Release() sets. Destruction sets that flag
// first, then stops the server and removes the folder.
class LocalHttpsServer {
public:
    LocalHttpsServer() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/crowdrunner-https-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("cannot create a temporary folder");
        dir_ = pattern;
        // KeyFile() and CertFile() build on dir_, which must be set by now. -nodes leaves the key
        // without a passphrase, so nothing prompts for one, and the IP entry in subjectAltName
        // lets a client that checks host names accept 127.0.0.1.
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" +
                                    KeyFile().string() + "' -out '" + CertFile().string() +
                                    "' -days 2 -subj /CN=127.0.0.1 -addext "
                                    "subjectAltName=IP:127.0.0.1,DNS:localhost >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("openssl could not make a test certificate");
        // The server loads both files here, so they must exist first.
        server_ =
            std::make_unique<TestServer<httplib::SSLServer>>(CertFile().c_str(), KeyFile().c_str());
        if (!server_->is_valid()) throw std::runtime_error("the test HTTPS server is not valid");
        server_->set_tcp_nodelay(true);
        AddRoutes();
        port_ = server_->Start();
    }

    ~LocalHttpsServer() {
        // A handler still waiting in /hold would otherwise sit out its time limit before the
        // server could finish.
        Release();
        server_->Stop();
        std::error_code ec;
        // The error_code overload reports a failure without throwing out of the destructor.
        std::filesystem::remove_all(dir_, ec);
    }

    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    std::string Url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::filesystem::path CertFile() const { return dir_ / "cert.pem"; }
    std::filesystem::path KeyFile() const { return dir_ / "key.pem"; }
    std::filesystem::path Folder() const { return dir_; }

    // Requests that reached a handler.
    int Handled() const { return handled_.load(); }
    // Most handlers running at the same time.
    int PeakConcurrency() const { return peak_.load(); }
    // Requests blocked in /hold right now.
    int Holding() const { return holding_.load(); }
    static std::size_t BigBodySize() { return 300 * 1024; }

    // Lets every /hold request answer.
    void Release() {
        {
            // The flag changes under the mutex so that a handler between testing it and going to
            // sleep cannot miss the notification.
            std::lock_guard lock(mutex_);
            // It is not set back, so /hold requests that arrive later answer at once.
            released_ = true;
        }
        releasedCv_.notify_all();
    }

private:
    class Scope {
    public:
        explicit Scope(LocalHttpsServer& s) : s_(s) {
            int now = ++s_.running_;
            int peak = s_.peak_.load();
            // A failed exchange reloads peak with the stored value. With now = 3 and peak = 2, if
            // another thread stores 4 first, the loop sees 3 > 4 is false and leaves the 4 in
            // place.
            while (now > peak && !s_.peak_.compare_exchange_weak(peak, now)) {
            }
        }
        ~Scope() {
            --s_.running_;
            // Counted when the handler ends, so a request waiting in /hold shows in Holding() but
            // not yet in Handled().
            ++s_.handled_;
        }

    private:
        LocalHttpsServer& s_;
    };

    void AddRoutes() {
        server_->Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            Scope scope(*this);
            std::string summary;
            for (const char* name : {"Content-Length", "Transfer-Encoding", "Content-Type",
                                     "User-Agent", "Cookie", "Expect"}) {
                summary += name;
                // A header sent without a value reads "Cookie=", one not sent reads "Cookie
                // absent".
                summary += req.has_header(name) ? fmt::format("={}", req.get_header_value(name))
                                                : " absent";
                summary += "\n";
            }
            res.set_content(summary + "\n" + req.body, "text/plain");
        });
        server_->Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
            Scope scope(*this);
            res.set_content("hello", "text/plain");
        });
        server_->Post(R"(/status/(\d+))",
                      [this](const httplib::Request& req, httplib::Response& res) {
                          Scope scope(*this);
                          // The route matches digits alone, so stoi gets a number: /status/404
                          // answers with status 404.
                          res.status = std::stoi(req.matches[1]);
                          res.set_content("status " + std::string(req.matches[1]), "text/plain");
                      });
        server_->Post("/hold", [this](const httplib::Request&, httplib::Response& res) {
            Scope scope(*this);
            ++holding_;
            {
                std::unique_lock lock(mutex_);
                // The predicate ignores spurious wake-ups. When the time runs out the handler goes
                // on and answers just as if it had been released.
                releasedCv_.wait_for(lock, std::chrono::seconds(60), [this] { return released_; });
            }
            --holding_;
            res.set_content("held", "text/plain");
        });
        server_->Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            Scope scope(*this);
            res.set_content(std::string(BigBodySize(), 'x'), "text/plain");
        });
    }

    std::filesystem::path dir_;
    std::unique_ptr<TestServer<httplib::SSLServer>> server_;
    int port_ = 0;
    std::atomic<int> handled_{0};
    std::atomic<int> running_{0};
    std::atomic<int> peak_{0};
    std::atomic<int> holding_{0};
    std::mutex mutex_;
    std::condition_variable releasedCv_;
    bool released_ = false;
};

}  // namespace testing_support
