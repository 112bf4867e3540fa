// EventSender: the event files' sending side. A pass lists the event folder, oldest file first,
// and posts each file's lines through the collector client, one request per line; a file is
// deleted once all of its lines have been delivered, and a failed file is tried again after a
// growing delay (FileRetryMap). Runs on the main thread.
//
// A line that is not a complete event line (the process died during an append, leaving no
// final "\n", or text the collector would refuse) is never posted; it is deleted with its file
// once the file's other lines are delivered, or at once when the file holds nothing else. Which
// lines of a file were delivered is remembered for the run only: after a restart a partly
// delivered file is sent whole again.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/analytics_clock.h"
#include "analytics/analytics_settings.h"
#include "analytics/file_process_info.h"
#include "analytics/file_retry_map.h"

namespace engine {
class Runtime;
namespace files {
struct FileEntry;
}
}  // namespace engine

namespace analytics {

class CollectorSettings;
class EventFileWriter;

class EventSender : public std::enable_shared_from_this<EventSender> {
public:
    // `sender` empty: the collector client, which sends only while `collector` names a host.
    // `collector` must outlive the sender.
    EventSender(std::shared_ptr<EventFileWriter> files, std::shared_ptr<const AnalyticsClock> clock,
                EventLineSender sender, const CollectorSettings& collector);

    // One pass over the event folder.
    void RetrieveAndSendEvents();

    // Event files in the folder now (every regular file there counts).
    std::size_t PendingFileCount() const;
    // Requests delivered since the sender was made (any thread).
    std::uint64_t DeliveredCount() const { return deliveredCount_.load(); }
    // What the retry map holds for a file (by name, without folder), if anything.
    std::optional<FileProcessInfo> ProcessInfo(std::string_view fileName) const {
        return retries_.Find(fileName);
    }

    // At shutdown: polls the runtime's HTTP client until the requests of this sender are
    // answered or `grace` has passed. Nothing to wait for with a replaced sender.
    void AwaitRequests(engine::Runtime& runtime, std::chrono::milliseconds grace);

private:
    bool CanSend() const;
    void SendFile(const engine::files::FileEntry& file);
    void SendAndDeleteFiles(std::vector<std::string> events, const engine::files::FileEntry& file);
    void OnRequestDone(const std::string& fileName, const std::filesystem::path& path,
                       const std::string& line, bool delivered);
    void DeleteDeliveredFile(const std::string& fileName, const std::filesystem::path& path);

    const std::shared_ptr<EventFileWriter> files_;
    const std::shared_ptr<const AnalyticsClock> clock_;
    const EventLineSender sender_;
    const CollectorSettings& collector_;
    FileRetryMap retries_;
    // Requests of this sender still running, and those delivered so far.
    std::size_t requestsInFlight_ = 0;
    std::atomic<std::uint64_t> deliveredCount_{0};
};

}  // namespace analytics
