// crowdrunner-collector: a local HTTPS collector for analytics tests and development.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/collector/collector_options.h"
#include "tools/collector/collector_server.h"
#include "tools/collector/collector_service.h"

namespace {

// Runs the collector as a process: it reads the options, blocks the stop signals, opens the store,
// sets the starting faults, binds and serves on the main thread. A second thread waits for a stop
// signal and then stops the server. The exit status is 2 for bad options, 1 when starting or
// serving fails, and 0 otherwise. Hosts containing a colon are shown in brackets, so ::1 with port
// 8443 reads [::1]:8443.
std::string HostForDisplay(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace

int main(int argc, char** argv) {
    const collector::ParsedOptions parsed =
        collector::ParseCollectorOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "crowdrunner-collector: " << parsed.error << "\n\n"
                  << collector::CollectorUsage();
        return 2;
    }
    const collector::CollectorOptions& options = *parsed.options;
    if (options.help) {
        std::cout << collector::CollectorUsage();
        return 0;
    }

    // Termination signals are taken by one thread with sigwait, so that stopping the server
    // happens in ordinary code rather than in a signal handler. Blocked before any thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    auto store = std::make_unique<collector::CollectorStore>(options.storeFile);
    std::string error;
    if (!store->CanAppend(error)) {
        std::cerr << "crowdrunner-collector: " << error << "\n";
        return 1;
    }
    auto service = std::make_unique<collector::CollectorService>(options.path, std::move(store));
    if (options.failFirst > 0) service->Faults().SetFail(options.failFirst, options.failStatus);
    service->Faults().SetDelay(options.delayMs);

    std::mutex logMutex;
    collector::CollectorServer server(options.certFile, options.keyFile, std::move(service),
                                      [&logMutex](const std::string& line) {
                                          std::lock_guard lock(logMutex);
                                          std::cerr << line << std::endl;
                                      });
    if (!server.IsValid()) {
        std::cerr << "crowdrunner-collector: cannot load the certificate " << options.certFile
                  << " or the key " << options.keyFile << "\n";
        return 1;
    }
    if (!options.allowedOrigins.empty()) server.AllowOrigins(options.allowedOrigins);
    const int port = server.Bind(options.host, options.port);
    if (port < 0) {
        std::cerr << "crowdrunner-collector: cannot listen on " << HostForDisplay(options.host)
                  << ":" << options.port << "\n";
        return 1;
    }
    std::cout << "listening " << HostForDisplay(options.host) << ":" << port << std::endl;

    std::thread signalWaiter([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.Stop();
    });
    const bool served = server.Run();
    // Wakes the signal thread when serving ended on its own.
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();
    if (!served) {
        std::cerr << "crowdrunner-collector: serving failed\n";
        return 1;
    }
    return 0;
}
