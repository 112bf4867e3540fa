// Where analytics events are delivered: the collector's host (a build setting that a run may
// override) and an extra certificate authority file for test collectors. Without a host nothing
// is sent and the event files stay on disk. Each analytics context holds one (see
// AnalyticsContext::Collector); read and written on the main thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace analytics {

class CollectorSettings {
public:
    // The collector's path on its host.
    static constexpr std::string_view COLLECTOR_PATH =
        "/studio/analytics/scripts/add_game_event.php";

    // The host baked into the build (CROWDRUNNER_COLLECTOR_HOST), empty when none was given.
    static std::string BuildHost();

    // The host in force: the run-time override when one is set, else the build's host.
    std::string Host() const;

    // Overrides the build's host for this run. `hostAndPort` is a host name, an IPv4 address or
    // a bracketed IPv6 address, optionally followed by ":" and a port from 1 to 65535
    // ("collector.example.com", "127.0.0.1:8443", "[::1]:8443"). An empty text turns sending
    // off. Anything else (a scheme, a path, spaces) is refused: false, and nothing changes.
    bool SetCollector(std::string_view hostAndPort);

    // Certificate authorities (PEM) that the collector certificate is checked against instead of
    // the system store (a test or local collector); empty: the system store.
    void SetCaFile(std::filesystem::path caFile) { caFile_ = std::move(caFile); }
    const std::filesystem::path& CaFile() const { return caFile_; }

    // "https://" + host + COLLECTOR_PATH, or an empty text when there is no host.
    std::string CollectorUrl() const;
    bool HasCollector() const { return !Host().empty(); }

    // Whether `hostAndPort` has the form SetCollector accepts (the empty text excluded).
    static bool IsValidHost(std::string_view hostAndPort);

private:
    std::optional<std::string> hostOverride_;
    std::filesystem::path caFile_;
};

}  // namespace analytics
