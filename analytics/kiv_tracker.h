// The event store and sender. Every tracked event is appended, as one JSON line, to a small
// event file in "KivAnalytics/" under the persistent data folder, on the system thread pool:
// events wait in an append queue that one pool task at a time empties, so a burst of events
// costs the tracking thread a queue push each and wakes a worker once.
// A pass on the main thread every few seconds lists those files, oldest first, and posts their
// lines through the collector client, one request per line; a file is deleted once all of its
// lines have been delivered, and a failed file is tried again after a growing delay. Files left
// at exit are sent by the next run.
//
// A line that is not a complete JSON object (the process died during an append, leaving no
// final "\n") is never posted; it is deleted with its file once the file's other lines are
// delivered, or at once when the file holds nothing else. Which lines of a file were delivered
// is remembered for the run only: after a restart a partly delivered file is sent whole again.
//
// A documented process-wide single instance, created on first use on the main thread while a
// runtime is live (the folder comes from that runtime's application).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/file_process_info.h"
#include "analytics/kiv_analytics_api.h"
#include "platform/threads/task.h"

namespace engine {
class Runtime;
namespace files {
struct FileEntry;
}
}  // namespace engine

namespace analytics {

class AnalyticsEvent;

class KivTracker : public std::enable_shared_from_this<KivTracker> {
public:
    // Prefix of the keys of the retry map; never part of a file name.
    static constexpr std::string_view FILE_PREFIX = "KivAnalytics-FileInProcess-";
    // Retry delays in seconds after the n-th failure of a file (index n; 0 is never used, from
    // the seventh failure on the last one applies).
    static constexpr std::array<std::int32_t, 7> BACK_OFF_DELAY = {0, 4, 8, 15, 30, 60, 90};
    // The one lock of the event files: appends, whole-file reads, deletions and every change of
    // the current file name.
    inline static std::mutex FileAccess;

    // Hands one file's lines to the collector; the callback runs once per line, on the main
    // thread, with the line's index.
    using Sender =
        std::function<void(const std::vector<std::string>& events, KivAnalyticsAPI::LineCallback)>;
    // Runs an append off the main thread; false when the work was refused (and dropped).
    using AppendExecutor = std::function<bool(engine::Task)>;

    // The single instance, created on the first access (main thread, live runtime).
    static KivTracker& Instance();
    // The instance if one exists, else nullptr; never creates one.
    static KivTracker* TryInstance() { return _instance.get(); }

    ~KivTracker();
    KivTracker(const KivTracker&) = delete;
    KivTracker& operator=(const KivTracker&) = delete;

    // The event folder: the persistent data folder followed by "KivAnalytics/".
    const std::filesystem::path PERSISTANCE_FOLDER;

    // Names a new current file, creates the folder when missing and starts the sending loop:
    // the first pass runs before Init returns, the next ones every WaitIntervalSeconds on the
    // main thread while the application runs. Later calls do nothing.
    void Init();

    // Queues the append of the event's line to the current file and returns at once. The future
    // is ready when the line is written, or holds the append's error (the event is then lost).
    std::future<void> TrackEvent(AnalyticsEvent e);
    // The same without a future, for callers that do not wait: a failed append is only logged.
    void QueueEvent(AnalyticsEvent e);

    // Event files in the folder now (every regular file there counts).
    std::size_t PendingFileCount() const;
    // Requests delivered since the instance was created.
    std::uint64_t DeliveredCount() const { return deliveredCount_.load(); }

    // The file that new events are appended to.
    std::filesystem::path CurrentFilePath() const;
    // What the retry map holds for a file (by name, without folder), if anything.
    std::optional<FileProcessInfo> ProcessInfo(std::string_view fileName) const;
    // The delay after the `numberOfTries`-th failure.
    static std::int32_t BackOffDelay(std::int32_t numberOfTries);

    int WaitIntervalSeconds() const { return waitIntervalSeconds; }

    // Blocks until every append queued so far has finished, or `timeout` has passed. True when
    // none is left.
    bool WaitForAppends(std::chrono::milliseconds timeout);

    // Runs when the runtime shuts down, after the quit notification: pending appends get up to
    // the append grace to finish, then this store's requests still in flight get up to the
    // request grace.
    void OnQuit(engine::Runtime& runtime);

    // Tests: waits for pending appends, drops the instance and everything it scheduled, so the
    // next access builds a new one (for the runtime current then).
    static void ResetForTests();
    // Tests: replaces the collector client (an empty function restores it). With a replacement
    // the passes send whether or not a collector host is set.
    void SetSenderForTests(Sender sender);
    // Tests: replaces the thread pool that runs the appends (empty: the system pool).
    void SetAppendExecutorForTests(AppendExecutor executor);
    // Tests: the pause between two passes, for passes scheduled from now on.
    void SetWaitIntervalForTests(std::chrono::milliseconds interval);
    // Tests: the bounds of OnQuit.
    void SetQuitGraceForTests(std::chrono::milliseconds appends,
                              std::chrono::milliseconds requests);

private:
    explicit KivTracker(std::filesystem::path folder);

    static void RunLoop(const std::weak_ptr<KivTracker>& weak);

    // Callers hold FileAccess.
    void UpdateCurrentEventsFileName();
    void Append(const AnalyticsEvent& e);

    void RetrieveAndSendEvents();
    // Drops the retry entries of waiting files that are no longer in the folder.
    void ForgetVanishedFiles(const std::vector<engine::files::FileEntry>& files);
    bool SaveFileToSend(const engine::files::FileEntry& file);
    void SendAndDeleteFiles(std::vector<std::string> events, const engine::files::FileEntry& file);
    void OnRequestDone(const std::string& key, const std::filesystem::path& path,
                       const std::string& line, bool delivered);
    void DeleteDeliveredFile(const std::string& key, const std::filesystem::path& path);
    // A failure that did not come from a request (an unreadable file): back off like one.
    void MarkFailed(const std::string& key, const std::string& fileName);
    bool CanSend() const;

    // An event waiting for its append, with the promise of the caller that waits, if any.
    struct QueuedAppend;
    void Queue(AnalyticsEvent e, std::optional<std::promise<void>> done);
    // The pool task: appends queued events, batch by batch, until the queue is empty.
    void WriteQueued();
    // Takes every queued event out and reports it lost (its task was refused or dropped).
    void FailQueued(const std::exception_ptr& why);
    // Logs the event as lost and fails its caller's future, if any.
    static void Lose(QueuedAppend& item, const std::exception_ptr& why);

    // Guarded by FileAccess.
    std::filesystem::path _lastFilePath;
    std::int32_t _eventNumberInFile = 0;
    // The second and suffix of the last name given, so that naming many files in one second
    // does not probe every earlier name again.
    std::int64_t lastNameSecond_ = -1;
    int lastNameSuffix_ = 0;
    const std::int32_t _maxNumberOfEventsPerFile = 1;

    const std::int32_t waitIntervalSeconds = 5;
    std::chrono::milliseconds waitInterval_{std::chrono::seconds(waitIntervalSeconds)};

    // The retry map: key FILE_PREFIX + file name. The lock makes it safe from any thread; its
    // entries are changed on the main thread only.
    mutable std::mutex queueMutex_;
    std::map<std::string, FileProcessInfo, std::less<>> _queue;

    // Main thread.
    bool initialised_ = false;
    std::size_t requestsInFlight_ = 0;
    Sender sender_;
    AppendExecutor appendExecutor_;
    std::chrono::milliseconds appendGrace_{std::chrono::seconds(2)};
    std::chrono::milliseconds requestGrace_{std::chrono::seconds(1)};

    std::atomic<std::uint64_t> deliveredCount_{0};

    // The append queue. pendingAppends_ counts queued events and those being written; a
    // writer is scheduled while writerScheduled_ is set.
    std::mutex appendsMutex_;
    std::condition_variable appendsDone_;
    std::vector<QueuedAppend> appendQueue_;
    std::size_t pendingAppends_ = 0;
    bool writerScheduled_ = false;

    inline static std::shared_ptr<KivTracker> _instance;
};

}  // namespace analytics
