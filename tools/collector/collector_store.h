// The collector's store: one JSON line per accepted event, appended to a file so that tests and
// developers can read back exactly what arrived.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace collector {

// The request headers that the analytics client must send; absent when not sent.
struct ReceivedHeaders {
    std::optional<std::string> contentType;
    std::optional<std::string> userAgent;
    std::optional<std::string> cookie;
    // The name of every header the request carried, in letter order, as sent (not stored).
    std::vector<std::string> names;
};

class CollectorStore {
public:
    // An empty path makes a store that keeps nothing.
    explicit CollectorStore(std::filesystem::path file = {});

    const std::filesystem::path& File() const { return file_; }

    // Checks that the file can be appended to (creating it if needed). On failure `error` says why.
    bool CanAppend(std::string& error) const;

    // Appends one line and flushes it; safe to call from several threads. False when the line
    // could not be written.
    bool Append(const nlohmann::ordered_json& line);

    // The "event_id" of every event the store file holds now (none without a file).
    std::vector<std::string> StoredEventIds() const;

    // The stored line for one accepted event, members in this order:
    // {"received_at":<unix ms>,"headers":{"Content-Type":..,"User-Agent":..,"Cookie":..},
    //  "event":{..},"body":"<the request body exactly as received>"}
    // with null for a header that was not sent. "event" keeps the member order of the request;
    // "body" keeps its exact text, spacing and escapes included.
    static nlohmann::ordered_json MakeLine(std::int64_t receivedAtMs,
                                           const ReceivedHeaders& headers,
                                           const nlohmann::ordered_json& event,
                                           const std::string& body);

private:
    std::filesystem::path file_;
    std::mutex mutex_;
};

}  // namespace collector
