// The publisher SDK package: the publisher's reports of the start and the end of every game.
// This desktop layer records each report as an info line of the engine log and keeps the
// latest reports in order, so tools and tests can see what the game asked for. Main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

// A value of the event properties: null, a string, a boolean, an integer or a number.
using PublisherValue = std::variant<std::monostate, std::string, bool, std::int64_t, double>;
using PublisherProperties = std::map<std::string, PublisherValue>;

struct PublisherReport {
    enum class Kind { GameStarted, GameFinished };

    Kind kind = Kind::GameStarted;
    std::string levelNumber{};
    // The three below belong to a finished game.
    bool levelComplete = false;
    float score = 0.0f;
    std::optional<PublisherProperties> eventProperties{};

    friend bool operator==(const PublisherReport&, const PublisherReport&) = default;
};

class PublisherSdk {
public:
    PublisherSdk() = default;
    PublisherSdk(const PublisherSdk&) = delete;
    PublisherSdk& operator=(const PublisherSdk&) = delete;

    // The process-wide instance, created on first use (see Publisher()).
    static PublisherSdk& Instance();

    void GameStarted(std::string levelNumber);
    void GameFinished(bool levelComplete, float score, std::string levelNumber,
                      std::optional<PublisherProperties> eventProperties = std::nullopt);

    // The reports kept: the last kMaxKeptReports since start-up (or the last ClearReports),
    // oldest first. Older ones are dropped so a long run does not grow without bound.
    static constexpr std::size_t kMaxKeptReports = 1000;
    const std::deque<PublisherReport>& Reports() const { return reports_; }
    void ClearReports() { reports_.clear(); }

    // The log line of a report, e.g. `Publisher SDK: game started (level "03")`.
    static std::string Describe(const PublisherReport& report);

private:
    void Keep(PublisherReport report);

    std::deque<PublisherReport> reports_;
};

// The publisher SDK the game reports to: the process-wide instance. Game code reaches the
// package only through this function, so its owner can change without touching the callers.
PublisherSdk& Publisher();

}  // namespace engine
