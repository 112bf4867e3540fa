// A cpp-httplib server (plain or TLS) run in a thread for a test. Start() returns only once the
// server is bound, listening and inside its accept loop, so the test never races its start;
// Stop() closes the listening socket itself, so it works at any moment, also before the accept
// loop has begun (the library's own stop() is ignored until then, and the accept would then
// block for ever).
#pragma once

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace testing_support {

template <class Base>
class TestServer : public Base {
public:
    using Base::Base;
    ~TestServer() override { Stop(); }

    // Binds an ephemeral port on `host`, serves in a thread and returns the port.
    int Start(const std::string& host = "127.0.0.1") {
        port_ = this->bind_to_any_port(host);
        if (port_ <= 0) throw std::runtime_error("the test server cannot bind a port");
        thread_ = std::thread([this] { this->listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!this->is_running()) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("the test server did not start serving");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return port_;
    }

    int Port() const { return port_; }

    void Stop() {
        const auto sock = this->svr_sock_.exchange(INVALID_SOCKET);
        if (sock != INVALID_SOCKET) {
            ::shutdown(sock, SHUT_RDWR);
            ::close(sock);
        }
        this->stop();
        if (thread_.joinable()) thread_.join();
    }

private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace testing_support
