// The command line of crowdrunner-collector.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace collector {

struct CollectorOptions {
    std::string certFile;
    std::string keyFile;
    std::string host = "127.0.0.1";
    int port = 8443;        // 0 picks a free port
    std::string storeFile;  // empty: received events are counted but not kept
    std::string path;       // the collector path
    std::uint64_t failFirst = 0;
    int failStatus = 500;
    std::uint64_t delayMs = 0;
    // Origins of web pages that may post from a browser (--allow-origin, repeatable).
    std::vector<std::string> allowedOrigins;
    bool help = false;
};

struct ParsedOptions {
    std::optional<CollectorOptions> options;  // absent on error
    std::string error;
};

// Parses the arguments after the program name.
ParsedOptions ParseCollectorOptions(const std::vector<std::string>& args);

std::string CollectorUsage();

}  // namespace collector
