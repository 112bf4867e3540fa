// Appending event lines on the thread pool, and naming the event files.
#include "analytics/event_file_writer.h"

#include <utility>

#include <fmt/format.h>

#include "analytics/analytics_diagnostics.h"
#include "analytics/analytics_event.h"
#include "analytics/event_file_lines.h"
#include "platform/app/test_pause.h"
#include "platform/files/files.h"
#include "platform/log/log.h"
#include "platform/threads/thread_pool.h"

namespace analytics {

namespace fs = std::filesystem;

struct EventFileWriter::QueuedAppend {
    // Absent for a line left staged by an earlier run.
    std::optional<AnalyticsEvent> event;
    // The line when it was made already (staged lines); else made from the event.
    std::string line;
    std::optional<std::int64_t> stagedId;
    std::optional<std::promise<void>> done;

    std::string_view Name() const {
        return event ? std::string_view(event->GetName()) : std::string_view("(recovered)");
    }
};

namespace {

std::string ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

EventFileWriter::EventFileWriter(fs::path folder, std::shared_ptr<const AnalyticsClock> clock,
                                 AppendExecutor executor)
    : folder_(std::move(folder)), clock_(std::move(clock)), executor_(std::move(executor)) {}

EventFileWriter::~EventFileWriter() = default;

// ---- naming ---------------------------------------------------------------------------------

void EventFileWriter::StartNewFile() {
    std::lock_guard lock(FileAccess);
    UpdateCurrentEventsFileName();
}

fs::path EventFileWriter::CurrentFilePath() const {
    std::lock_guard lock(FileAccess);
    return _lastFilePath;
}

void EventFileWriter::UpdateCurrentEventsFileName() {
    Diag("Events file name updated");
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(clock_->UtcNow().time_since_epoch())
            .count();
    // A file already on disk may be in a pass's hands (or be the file just filled), so a name
    // that exists gets a suffix instead: new events never land in a file being sent.
    const std::string stem = "events_" + std::to_string(seconds);
    auto nameFor = [&](int suffix) {
        return folder_ /
               (suffix == 0 ? stem + ".jsonl" : stem + "_" + std::to_string(suffix) + ".jsonl");
    };
    int suffix = seconds == lastNameSecond_ ? lastNameSuffix_ + 1 : 0;
    fs::path candidate = nameFor(suffix);
    while (engine::files::FileExists(candidate)) candidate = nameFor(++suffix);
    lastNameSecond_ = seconds;
    lastNameSuffix_ = suffix;
    _lastFilePath = std::move(candidate);
    _eventNumberInFile = 0;
}

// ---- reading and deleting -------------------------------------------------------------------

std::optional<std::string> EventFileWriter::Read(const fs::path& file) const {
    std::lock_guard lock(FileAccess);
    if (!engine::files::FileExists(file)) return std::nullopt;
    return engine::files::ReadAllText(file);
}

void EventFileWriter::Delete(const fs::path& file) const {
    std::lock_guard lock(FileAccess);
    Diag("Delete file: '" + file.filename().string() + "' File");
    engine::files::DeleteFile(file);
}

void EventFileWriter::RemoveLine(const fs::path& file, const std::string& line) const {
    std::lock_guard lock(FileAccess);
    if (!engine::files::FileExists(file)) return;
    std::string content = engine::files::ReadAllText(file);
    const std::size_t at = FindLine(content, line);
    if (at == std::string::npos) return;
    content.erase(at, line.size() + 1);
    if (SplitEventFile(content).lines.empty()) {
        Diag("Delete file: '" + file.filename().string() + "' File");
        engine::files::DeleteFile(file);
        return;
    }
    Diag("Delivered line taken out of '" + file.filename().string() + "'");
    // Written beside the event folder and renamed into it, so that no half-made file is ever
    // in the folder (every file there is sent).
    fs::path folder = folder_;
    if (!folder.has_filename()) folder = folder.parent_path();
    const fs::path parent = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
    const fs::path temp = parent / ".KivAnalytics-rewrite.tmp";
    engine::files::WriteFileAtomically(temp, content);
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) throw engine::FileError(file, "Cannot replace " + file.string() + ": " + ec.message());
}

// ---- appending ------------------------------------------------------------------------------

void EventFileWriter::Append(QueuedAppend& item) {
    // Crash tests stop here: the event is tracked (and its counters stored), not yet written.
    engine::PauseIfAsked("event-append", item.Name());
    std::lock_guard lock(FileAccess);
    std::string line = item.event && item.line.empty() ? item.event->ToJson() : item.line;
    if (DiagnosticsOn()) Diag("Track event: " + line);
    if (_lastFilePath.empty()) UpdateCurrentEventsFileName();
    if (!engine::files::DirectoryExists(folder_)) engine::files::CreateDirectories(folder_);
    line += '\n';
    // A staged line's copy in the store goes once the line is here, so it must be on the
    // device first.
    engine::files::AppendText(
        _lastFilePath, line,
        item.stagedId ? engine::files::Sync::Durable : engine::files::Sync::None);
    if (item.stagedId) moved_.push_back(*item.stagedId);
    if (++_eventNumberInFile > _maxNumberOfEventsPerFile) UpdateCurrentEventsFileName();
}

std::vector<std::int64_t> EventFileWriter::TakeMoved() {
    std::lock_guard lock(FileAccess);
    return std::exchange(moved_, {});
}

void EventFileWriter::Queue(AnalyticsEvent e, std::optional<std::promise<void>> done) {
    Push(QueuedAppend{std::move(e), {}, std::nullopt, std::move(done)});
}

void EventFileWriter::QueueStaged(std::optional<AnalyticsEvent> e, std::string line,
                                  std::int64_t stagedId, std::optional<std::promise<void>> done) {
    Push(QueuedAppend{std::move(e), std::move(line), stagedId, std::move(done)});
}

void EventFileWriter::Push(QueuedAppend item) {
    // Tested first: the message would cost an allocation on every tracked event.
    if (DiagnosticsOn()) Diag("Track event: AnalyticsEvent");
    bool schedule = false;
    {
        std::lock_guard lock(appendsMutex_);
        appendQueue_.push_back(std::move(item));
        ++pendingAppends_;
        schedule = !writerScheduled_;
        writerScheduled_ = true;
    }
    if (!schedule) return;

    // Fails what is queued when the task is destroyed without having run.
    struct Writer {
        std::shared_ptr<EventFileWriter> writer;
        bool ran = false;
        explicit Writer(std::shared_ptr<EventFileWriter> w) : writer(std::move(w)) {}
        Writer(Writer&& other) noexcept
            : writer(std::move(other.writer)), ran(std::exchange(other.ran, true)) {}
        Writer(const Writer&) = delete;
        ~Writer() {
            if (writer && !ran)
                writer->FailQueued(std::make_exception_ptr(engine::ThreadPoolStopped()));
        }
        void operator()() {
            ran = true;
            writer->WriteQueued();
        }
    };
    engine::Task work{Writer(shared_from_this())};
    const bool queued =
        executor_ ? executor_(std::move(work)) : engine::ThreadPool::System().Post(std::move(work));
    // A refused task has mostly failed the queue already, when it was destroyed.
    if (!queued) FailQueued(std::make_exception_ptr(engine::ThreadPoolStopped()));
}

void EventFileWriter::WriteQueued() {
    std::vector<QueuedAppend> batch;
    {
        std::lock_guard lock(appendsMutex_);
        batch.swap(appendQueue_);
    }
    for (;;) {
        for (QueuedAppend& item : batch) {
            try {
                Append(item);
                if (item.done) item.done->set_value();
            } catch (...) {
                Diag("Track event failed: " + ErrorText(std::current_exception()));
                Lose(item, std::current_exception());
            }
        }
        bool drained = false;
        {
            // The writer stops in the same step that counts its last batch written, so once
            // every append is done no writer is left scheduled.
            std::lock_guard lock(appendsMutex_);
            pendingAppends_ -= batch.size();
            batch.clear();
            batch.swap(appendQueue_);
            drained = batch.empty();
            if (drained) writerScheduled_ = false;
        }
        appendsDone_.notify_all();
        if (drained) break;
    }
}

void EventFileWriter::Lose(QueuedAppend& item, const std::exception_ptr& why) {
    // Said whatever the diagnostic switch (the log is thread-safe).
    if (item.stagedId)
        engine::Log::Error(
            fmt::format("Analytics event '{}' could not be written ({}); it stays "
                        "staged and is written at the next start",
                        item.Name(), ErrorText(why)));
    else
        engine::Log::Error(
            fmt::format("Analytics event '{}' was lost: {}", item.Name(), ErrorText(why)));
    if (item.done) item.done->set_exception(why);
}

void EventFileWriter::FailQueued(const std::exception_ptr& why) {
    std::vector<QueuedAppend> lost;
    {
        std::lock_guard lock(appendsMutex_);
        lost.swap(appendQueue_);
        pendingAppends_ -= lost.size();
        writerScheduled_ = false;
    }
    for (QueuedAppend& item : lost) Lose(item, why);
    appendsDone_.notify_all();
}

bool EventFileWriter::WaitForAppends(std::chrono::milliseconds timeout) {
    std::unique_lock lock(appendsMutex_);
    return appendsDone_.wait_for(lock, timeout, [this] { return pendingAppends_ == 0; });
}

}  // namespace analytics
