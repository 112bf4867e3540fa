// Helpers for end-to-end analytics runs: the local HTTPS collector as a child process, its stats
// and stored events, and a port on which nothing listens.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace crtest {

namespace fs = std::filesystem;

inline std::string CollectorBinary() {
    return (fs::path(CROWDRUNNER_BINARY).parent_path() / "tools" / "collector" /
            "crowdrunner-collector")
        .string();
}

// Makes DIR/cert.pem and DIR/key.pem with the collector's script.
inline bool MakeTestCert(const fs::path& dir) {
    std::string cmd = std::string(CROWDRUNNER_SOURCE_DIR) + "/tools/collector/make-test-cert.sh " +
                      dir.string() + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 && fs::exists(dir / "cert.pem");
}

// A loopback port that was free a moment ago and has no listener now.
inline int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

inline std::string ReadAll(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The collector child process. Start() returns once it printed its port; the destructor stops it.
class CollectorProcess {
public:
    CollectorProcess() = default;
    CollectorProcess(const CollectorProcess&) = delete;
    CollectorProcess& operator=(const CollectorProcess&) = delete;
    ~CollectorProcess() { Stop(); }

    bool Start(const fs::path& cert, const fs::path& key, const fs::path& store,
               const std::vector<std::string>& extra = {}) {
        cert_ = cert;
        store_ = store;
        std::vector<std::string> args = {CollectorBinary(), "--cert", cert.string(), "--key",
                                         key.string(),      "--port", "0",           "--store",
                                         store.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        if (::pipe(out) != 0) return false;
        fs::path errFile = store.parent_path() / (store.filename().string() + ".stderr");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            std::FILE* err = std::fopen(errFile.c_str(), "w");
            if (err) ::dup2(fileno(err), STDERR_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        if (pid_ < 0) {
            ::close(out[0]);
            return false;
        }
        // Reads the first line, waiting at most about ten seconds for it.
        std::string line;
        for (int i = 0; i < 100 && line.find('\n') == std::string::npos; ++i) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char c[256];
            ssize_t n = ::read(out[0], c, sizeof c);
            if (n <= 0) break;
            line.append(c, static_cast<std::size_t>(n));
        }
        outFd_ = out[0];
        const std::string prefix = "listening 127.0.0.1:";
        if (line.rfind(prefix, 0) != 0) return false;
        port_ = std::stoi(line.substr(prefix.size()));
        return port_ > 0;
    }

    void Stop() {
        if (pid_ > 0) {
            // Asked to stop, then killed if it has not gone within five seconds.
            ::kill(pid_, SIGTERM);
            int status = 0;
            for (int i = 0; i < 500 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) ::usleep(10000);
            if (::waitpid(pid_, &status, WNOHANG) == 0) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
            }
            pid_ = -1;
        }
        if (outFd_ >= 0) ::close(outFd_);
        outFd_ = -1;
    }

    int Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

    // GET /control/stats or POST /control/<command>; the stats as JSON (discarded on failure).
    nlohmann::json Control(const std::string& pathAndQuery, bool post = false) const {
        std::string cmd = "curl -s --max-time 10 --cacert " + cert_.string() +
                          (post ? " -d ''" : "") + " \"https://" + Address() + pathAndQuery + "\"";
        std::string text;
        if (FILE* pipe = popen(cmd.c_str(), "r")) {
            std::array<char, 4096> buf{};
            while (std::fgets(buf.data(), buf.size(), pipe)) text += buf.data();
            pclose(pipe);
        }
        return nlohmann::json::parse(text, nullptr, false);
    }
    nlohmann::json Stats() const { return Control("/control/stats"); }

    // Every stored line, parsed.
    std::vector<nlohmann::json> Stored() const {
        std::vector<nlohmann::json> lines;
        std::ifstream f(store_);
        std::string line;
        while (std::getline(f, line))
            if (!line.empty()) lines.push_back(nlohmann::json::parse(line, nullptr, false));
        return lines;
    }

private:
    fs::path cert_;
    fs::path store_;
    pid_t pid_ = -1;
    int outFd_ = -1;
    int port_ = 0;
};

}  // namespace crtest
