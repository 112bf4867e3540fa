// KivTracker: the event store and sender. Every tracked event is appended, as one JSON line, to
// a small event file in "KivAnalytics/" under the persistent data folder, off the main thread
// (EventFileWriter). A pass on the main thread every few seconds posts the lines of those files
// through the collector client, deletes a file once its lines are delivered and tries a failed
// one again after a growing delay (EventSender). Files left at exit are sent by the next run.
//
// One per analytics context (AnalyticsContext::Tracker), made on first use on the main thread
// while a runtime is live; Instance() reaches the one of the live runtime.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string_view>

#include "analytics/analytics_settings.h"
#include "analytics/file_process_info.h"
#include "analytics/file_retry_map.h"

namespace engine {
class PreferenceStore;
class Runtime;
}  // namespace engine

namespace analytics {

class AnalyticsEvent;
class CollectorSettings;
class EventFileWriter;
class EventSender;
class StepEventStage;

class KivTracker : public std::enable_shared_from_this<KivTracker> {
public:
    // Prefix of the keys of the retry map; never part of a file name.
    static constexpr std::string_view FILE_PREFIX = FileRetryMap::FILE_PREFIX;
    // Retry delays in seconds after the n-th failure of a file (index n; 0 is never used, from
    // the seventh failure on the last one applies).
    static constexpr std::array<std::int32_t, 7> BACK_OFF_DELAY = FileRetryMap::BACK_OFF_DELAY;

    using Sender = EventLineSender;
    using AppendExecutor = analytics::AppendExecutor;

    // The tracker of the live runtime's analytics context, made on the first access.
    static KivTracker& Instance();
    // That tracker if it has been made, else nullptr; never makes one.
    static KivTracker* TryInstance();

    // Made by the analytics context: files in `folder`, the rest from `settings`. `collector`
    // belongs to the same context and outlives the tracker. `prefs`, when given, is the store
    // whose steps the events land with (StepEventStage); it outlives the tracker.
    KivTracker(std::filesystem::path folder, const AnalyticsSettings& settings,
               const CollectorSettings& collector, engine::PreferenceStore* prefs = nullptr);
    // Gives pending appends up to the append grace to finish; those still running then finish
    // on their own.
    ~KivTracker();
    KivTracker(const KivTracker&) = delete;
    KivTracker& operator=(const KivTracker&) = delete;

    // The event folder: the persistent data folder followed by "KivAnalytics/".
    const std::filesystem::path PERSISTANCE_FOLDER;

    // Names a new current file, creates the folder when missing, writes the events a killed
    // run left staged in the preference store and starts the sending loop: the first pass
    // runs before Init returns, the next ones every WaitInterval() on the main thread while
    // the application runs. Later calls do nothing.
    void Init();

    // Queues the append of the event's line to the current file and returns at once; inside a
    // step (an open preference transaction) the append waits for the end of the step and
    // lands with what the step stores. The future is ready when the line is written, or holds
    // the append's error (the event is then lost, unless it was staged with its step).
    std::future<void> TrackEvent(AnalyticsEvent e);
    // The same without a future, for callers that do not wait: a failed append is only logged.
    void QueueEvent(AnalyticsEvent e);

    // Event files in the folder now (every regular file there counts).
    std::size_t PendingFileCount() const;
    // Requests delivered since the tracker was made.
    std::uint64_t DeliveredCount() const;

    // The file that new events are appended to.
    std::filesystem::path CurrentFilePath() const;
    // What the retry map holds for a file (by name, without folder), if anything.
    std::optional<FileProcessInfo> ProcessInfo(std::string_view fileName) const;
    // The delay after the `numberOfTries`-th failure.
    static std::int32_t BackOffDelay(std::int32_t numberOfTries) {
        return FileRetryMap::BackOffDelay(numberOfTries);
    }

    // The pause between two passes.
    std::chrono::milliseconds WaitInterval() const { return waitInterval_; }

    // Blocks until every append queued so far has finished, or `timeout` has passed. True when
    // none is left.
    bool WaitForAppends(std::chrono::milliseconds timeout);

    // The quit drain, when the runtime shuts down after its quit notification: pending appends
    // (the events tracked while quitting among them) get up to the append grace to be written,
    // then this tracker's requests still in flight get up to the request grace.
    void OnQuit(engine::Runtime& runtime);

private:
    static void RunLoop(const std::weak_ptr<KivTracker>& weak);

    const std::shared_ptr<EventFileWriter> writer_;
    const std::shared_ptr<EventSender> sender_;
    // Null without a preference store.
    const std::shared_ptr<StepEventStage> stage_;
    const std::chrono::milliseconds waitInterval_;
    const std::chrono::milliseconds appendGrace_;
    const std::chrono::milliseconds requestGrace_;
    // Main thread.
    bool initialised_ = false;
};

}  // namespace analytics
