// EventSender: the event files' sending side. A pass lists the event folder, oldest file first,
// and queues each file's lines for the collector client, one request per line. The requests go
// one at a time: a delivered line is taken off the disk (its file rewritten without it, or
// deleted with its last line) before the next request goes, so a crash can repeat at most the
// one request whose answer it interrupted. A failed file is tried again after a growing delay
// (FileRetryMap). Runs on the main thread.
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
#include <deque>
#include <filesystem>
#include <functional>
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
    // Called by every pass once the files it listed are closed to new lines (the current name
    // has moved on), before anything is sent.
    void SetFilesClosedHandler(std::function<void()> handler) { filesClosed_ = std::move(handler); }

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
    // Starts the next queued request unless one is running or the application quits.
    void SendNext();
    void OnRequestDone(const std::string& fileName, const std::filesystem::path& path,
                       const std::string& line, bool delivered);
    void DeleteDeliveredFile(const std::string& fileName, const std::filesystem::path& path);

    const std::shared_ptr<EventFileWriter> files_;
    const std::shared_ptr<const AnalyticsClock> clock_;
    const EventLineSender sender_;
    const CollectorSettings& collector_;
    FileRetryMap retries_;
    std::function<void()> filesClosed_;
    // The lines waiting for their request, in sending order.
    struct QueuedLine {
        std::string fileName;
        std::filesystem::path path;
        std::string line;
    };
    std::deque<QueuedLine> waiting_;
    // Requests of this sender still running (one at most), and those delivered so far.
    std::size_t requestsInFlight_ = 0;
    std::atomic<std::uint64_t> deliveredCount_{0};
};

}  // namespace analytics
