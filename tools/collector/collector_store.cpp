// Appending accepted events to the store file.
#include "tools/collector/collector_store.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace collector {
namespace {

// Turns an accepted event into one JSON object and appends it to the store file as a single line.
// MakeLine builds the object without touching the store's state; Append writes it under the mutex,
// so lines from several threads do not mix. With an empty path, CanAppend and Append both report
// success and write nothing.
nlohmann::ordered_json HeaderValue(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

CollectorStore::CollectorStore(std::filesystem::path file) : file_(std::move(file)) {}

bool CollectorStore::CanAppend(std::string& error) const {
    if (file_.empty()) return true;
    // Append mode creates a missing file and leaves existing lines in place; nothing is written by
    // this probe.
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    if (!out) {
        error = "cannot append to " + file_.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool CollectorStore::Append(const nlohmann::ordered_json& line) {
    if (file_.empty()) return true;
    // Opened per line so that a test may truncate or remove the file between requests.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // The compact dump escapes line breaks inside strings, so this is the line's only newline and
    // readers can split on it.
    text += '\n';
    std::lock_guard lock(mutex_);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushed before the stream state is read; a full disk might otherwise show only when the
    // stream closes, after success was reported.
    out.flush();
    return static_cast<bool>(out);
}

nlohmann::ordered_json CollectorStore::MakeLine(std::int64_t receivedAtMs,
                                                const ReceivedHeaders& headers,
                                                const nlohmann::ordered_json& event,
                                                const std::string& body) {
    nlohmann::ordered_json line;
    line["received_at"] = receivedAtMs;
    line["headers"]["Content-Type"] = HeaderValue(headers.contentType);
    line["headers"]["User-Agent"] = HeaderValue(headers.userAgent);
    line["headers"]["Cookie"] = HeaderValue(headers.cookie);
    line["event"] = event;
    line["body"] = body;
    return line;
}

}  // namespace collector
