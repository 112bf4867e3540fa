// The publisher SDK layer: report records and their log lines.
#include "platform/packages/publisher_sdk.h"

#include <fmt/format.h>

#include <type_traits>
#include <utility>

#include "platform/log/log.h"

namespace engine {

namespace {

// Turns each game start or finish into a record, logs it and keeps it. GameStarted and
// GameFinished fill a PublisherReport and hand it to Keep, which logs the text built by Describe
// before it stores the record. Describe uses the two helpers here to write out the properties of a
// finished game.
std::string ValueText(const PublisherValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // The branch is chosen at compile time for each alternative. The quotes keep the
            // string "5" apart from the number 5.
            if constexpr (std::is_same_v<T, std::monostate>)
                return "null";
            else if constexpr (std::is_same_v<T, std::string>)
                return fmt::format("\"{}\"", v);
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "true" : "false";
            else
                return fmt::format("{}", v);
        },
        value);
}

// Entries come out in the map's key order, as in {"coins": 5, "won": true}. Absent properties give
// none, an empty map gives {}.
std::string PropertiesText(const std::optional<PublisherProperties>& properties) {
    if (!properties) return "none";
    std::string text = "{";
    for (const auto& [key, value] : *properties) {
        // A length above 1 means an entry already follows the opening brace.
        if (text.size() > 1) text += ", ";
        text += fmt::format("\"{}\": {}", key, ValueText(value));
    }
    return text + "}";
}

}  // namespace

PublisherSdk& PublisherSdk::Instance() {
    static PublisherSdk instance;
    return instance;
}

PublisherSdk& Publisher() { return PublisherSdk::Instance(); }

void PublisherSdk::GameStarted(std::string levelNumber) {
    PublisherReport report;
    report.kind = PublisherReport::Kind::GameStarted;
    report.levelNumber = std::move(levelNumber);
    Keep(std::move(report));
}

void PublisherSdk::GameFinished(bool levelComplete, float score, std::string levelNumber,
                                std::optional<PublisherProperties> eventProperties) {
    PublisherReport report;
    report.kind = PublisherReport::Kind::GameFinished;
    report.levelNumber = std::move(levelNumber);
    report.levelComplete = levelComplete;
    report.score = score;
    report.eventProperties = std::move(eventProperties);
    Keep(std::move(report));
}

void PublisherSdk::Keep(PublisherReport report) {
    // Must come before the move below, which takes the report's contents.
    Log::Info(Describe(report));
    // With 1000 reports kept, the next one makes 1001 and the loop drops the oldest.
    reports_.push_back(std::move(report));
    while (reports_.size() > kMaxKeptReports) reports_.pop_front();
}

std::string PublisherSdk::Describe(const PublisherReport& report) {
    if (report.kind == PublisherReport::Kind::GameStarted)
        return fmt::format("Publisher SDK: game started (level \"{}\")", report.levelNumber);
    return fmt::format(
        "Publisher SDK: game finished (levelComplete {}, score {}, level \"{}\", properties {})",
        report.levelComplete ? "true" : "false", report.score, report.levelNumber,
        PropertiesText(report.eventProperties));
}

}  // namespace engine
