// EventFileWriter: the event files' writing side. Every tracked event is appended, as one JSON
// line, to the current event file on a worker thread: events wait in an append queue that one
// pool task at a time empties, so a burst costs the tracking thread a queue push each and wakes
// a worker once. The writer also names the files ("events_<unix seconds>.jsonl", with a suffix
// when that name is taken) and moves on to a new name after every second event.
//
// Two locks: FileAccess guards the files (every append, whole-file read, rewrite and deletion)
// and the current name; the queue has a lock of its own, so tracking never waits for a disk
// write.
//
// A line that is also staged in the preference store (StepEventStage) is appended durably and
// then reported moved: its staged copy may go once the files it landed in are closed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_clock.h"
#include "analytics/analytics_settings.h"

namespace analytics {

class AnalyticsEvent;

class EventFileWriter : public std::enable_shared_from_this<EventFileWriter> {
public:
    // `executor` empty: the system thread pool.
    EventFileWriter(std::filesystem::path folder, std::shared_ptr<const AnalyticsClock> clock,
                    AppendExecutor executor);
    ~EventFileWriter();
    EventFileWriter(const EventFileWriter&) = delete;
    EventFileWriter& operator=(const EventFileWriter&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }

    // Queues the append of the event's line to the current file and returns at once. `done`,
    // when given, is fulfilled when the line is written, or gets the append's error (the event
    // is then lost, and an error line says so).
    void Queue(AnalyticsEvent e, std::optional<std::promise<void>> done);
    // The same for an event whose line is staged under `stagedId`: appended with its data
    // forced to the device, then reported by TakeMoved. `e` absent: a line left staged by an
    // earlier run.
    void QueueStaged(std::optional<AnalyticsEvent> e, std::string line, std::int64_t stagedId,
                     std::optional<std::promise<void>> done);
    // The staged ids whose lines have been appended since the last call. Once StartNewFile has
    // returned, every line in the files listed before it is among them.
    std::vector<std::int64_t> TakeMoved();

    // Blocks until every append queued so far has finished, or `timeout` has passed. True when
    // none is left. Any thread but the pool's.
    bool WaitForAppends(std::chrono::milliseconds timeout);

    // Names a new current file, so that events from now on go to a file nobody is reading.
    void StartNewFile();
    // The file that new events are appended to.
    std::filesystem::path CurrentFilePath() const;

    // The whole content of an event file, read under the file lock; absent when the file is
    // gone. Other failures throw engine::FileError.
    std::optional<std::string> Read(const std::filesystem::path& file) const;
    // Deletes an event file under the file lock (no error when it is already gone).
    void Delete(const std::filesystem::path& file) const;
    // Takes one delivered line out of an event file, under the file lock: the file is replaced
    // in one step by its other lines, or deleted when no complete line is left. Nothing
    // happens when the file or the line is gone. Failures throw engine::FileError.
    void RemoveLine(const std::filesystem::path& file, const std::string& line) const;

private:
    // An event waiting for its append, with the promise of the caller that waits, if any.
    struct QueuedAppend;

    // Callers hold FileAccess.
    void UpdateCurrentEventsFileName();
    void Append(QueuedAppend& item);
    void Push(QueuedAppend item);

    // The pool task: appends queued events, batch by batch, until the queue is empty.
    void WriteQueued();
    // Takes every queued event out and reports it lost (its task was refused or dropped).
    void FailQueued(const std::exception_ptr& why);
    // Logs the event as lost and fails its caller's future, if any.
    static void Lose(QueuedAppend& item, const std::exception_ptr& why);

    const std::filesystem::path folder_;
    const std::shared_ptr<const AnalyticsClock> clock_;
    const AppendExecutor executor_;

    // The one lock of the event files and the current name.
    mutable std::mutex FileAccess;
    std::filesystem::path _lastFilePath;
    std::int32_t _eventNumberInFile = 0;
    // The second and suffix of the last name given, so that naming many files in one second
    // does not probe every earlier name again.
    std::int64_t lastNameSecond_ = -1;
    int lastNameSuffix_ = 0;
    static constexpr std::int32_t _maxNumberOfEventsPerFile = 1;
    // Staged ids appended since the last TakeMoved (under FileAccess).
    std::vector<std::int64_t> moved_;

    // The append queue. pendingAppends_ counts queued events and those being written; a
    // writer is scheduled while writerScheduled_ is set.
    std::mutex appendsMutex_;
    std::condition_variable appendsDone_;
    std::vector<QueuedAppend> appendQueue_;
    std::size_t pendingAppends_ = 0;
    bool writerScheduled_ = false;
};

}  // namespace analytics
