// The event files: appends on the thread pool, the periodic sending pass on the main thread,
// the retry map and the work at quit.
#include "analytics/kiv_tracker.h"

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

#include "analytics/analytics_clock.h"
#include "analytics/analytics_event.h"
#include "analytics/collector_settings.h"
#include "analytics/kiv_analytics_manager.h"
#include "analytics/kiv_tracker_lines.h"
#include "platform/app/application.h"
#include "platform/files/files.h"
#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/net/http_system.h"
#include "platform/runtime/frame_system.h"
#include "platform/runtime/runtime.h"
#include "platform/threads/main_thread_system.h"
#include "platform/threads/thread_pool.h"

namespace analytics {

struct KivTracker::QueuedAppend {
    AnalyticsEvent event;
    std::optional<std::promise<void>> done;
};

namespace fs = std::filesystem;
using engine::files::FileEntry;

namespace {

void Diag(const std::string& message) {
    if (KivAnalyticsManager::_debug) engine::Log::Warning(message);
}

std::string ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Gives the tracker its turn when the runtime shuts down: after the quit notification (so the
// events tracked while quitting are queued) and before the scene objects go.
class KivTrackerQuitSystem : public engine::FrameSystem {
public:
    void Shutdown(engine::Runtime& runtime) override;
};

}  // namespace

KivTracker& KivTracker::Instance() {
    if (!_instance) {
        const fs::path data = engine::Runtime::Current().App().PersistentDataPath();
        _instance.reset(new KivTracker(data / "KivAnalytics/"));
    }
    return *_instance;
}

KivTracker::KivTracker(fs::path folder) : PERSISTANCE_FOLDER(std::move(folder)) {}

KivTracker::~KivTracker() = default;

void KivTracker::ResetForTests() {
    if (!_instance) return;
    _instance->WaitForAppends(std::chrono::seconds(10));
    _instance.reset();
}

// ---- naming and appending ------------------------------------------------------------------

void KivTracker::UpdateCurrentEventsFileName() {
    Diag("Events file name updated");
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             AnalyticsClock::UtcNow().time_since_epoch())
                             .count();
    // A file already on disk may be in a pass's hands (or be the file just filled), so a name
    // that exists gets a suffix instead: new events never land in a file being sent.
    const std::string stem = "events_" + std::to_string(seconds);
    auto nameFor = [&](int suffix) {
        return PERSISTANCE_FOLDER /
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

void KivTracker::Append(const AnalyticsEvent& e) {
    std::lock_guard lock(FileAccess);
    const std::string line = e.ToJson();
    Diag("Track event: " + line);
    if (_lastFilePath.empty()) UpdateCurrentEventsFileName();
    if (!engine::files::DirectoryExists(PERSISTANCE_FOLDER))
        engine::files::CreateDirectories(PERSISTANCE_FOLDER);
    engine::files::AppendText(_lastFilePath, line + "\n");
    if (++_eventNumberInFile > _maxNumberOfEventsPerFile) UpdateCurrentEventsFileName();
}

std::future<void> KivTracker::TrackEvent(AnalyticsEvent e) {
    std::promise<void> done;
    std::future<void> result = done.get_future();
    Queue(std::move(e), std::move(done));
    return result;
}

void KivTracker::QueueEvent(AnalyticsEvent e) { Queue(std::move(e), std::nullopt); }

void KivTracker::Queue(AnalyticsEvent e, std::optional<std::promise<void>> done) {
    Diag("Track event: AnalyticsEvent");
    bool schedule = false;
    {
        std::lock_guard lock(appendsMutex_);
        appendQueue_.push_back(QueuedAppend{std::move(e), std::move(done)});
        ++pendingAppends_;
        schedule = !writerScheduled_;
        writerScheduled_ = true;
    }
    if (!schedule) return;

    // Fails what is queued when the task is destroyed without having run.
    struct Writer {
        std::shared_ptr<KivTracker> tracker;
        bool ran = false;
        explicit Writer(std::shared_ptr<KivTracker> t) : tracker(std::move(t)) {}
        Writer(Writer&& other) noexcept
            : tracker(std::move(other.tracker)), ran(std::exchange(other.ran, true)) {}
        Writer(const Writer&) = delete;
        ~Writer() {
            if (tracker && !ran)
                tracker->FailQueued(std::make_exception_ptr(engine::ThreadPoolStopped()));
        }
        void operator()() {
            ran = true;
            tracker->WriteQueued();
        }
    };
    engine::Task work{Writer(shared_from_this())};
    const bool queued = appendExecutor_ ? appendExecutor_(std::move(work))
                                        : engine::ThreadPool::System().Post(std::move(work));
    // A refused task has mostly failed the queue already, when it was destroyed.
    if (!queued) FailQueued(std::make_exception_ptr(engine::ThreadPoolStopped()));
}

void KivTracker::WriteQueued() {
    std::vector<QueuedAppend> batch;
    {
        std::lock_guard lock(appendsMutex_);
        batch.swap(appendQueue_);
    }
    for (;;) {
        for (QueuedAppend& item : batch) {
            try {
                Append(item.event);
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

void KivTracker::Lose(QueuedAppend& item, const std::exception_ptr& why) {
    // Said whatever the diagnostic switch (the log is thread-safe).
    engine::Log::Error(
        fmt::format("Analytics event '{}' was lost: {}", item.event.GetName(), ErrorText(why)));
    if (item.done) item.done->set_exception(why);
}

void KivTracker::FailQueued(const std::exception_ptr& why) {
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

bool KivTracker::WaitForAppends(std::chrono::milliseconds timeout) {
    std::unique_lock lock(appendsMutex_);
    return appendsDone_.wait_for(lock, timeout, [this] { return pendingAppends_ == 0; });
}

// ---- the sending loop ----------------------------------------------------------------------

void KivTracker::Init() {
    if (initialised_) return;
    initialised_ = true;
    {
        std::lock_guard lock(FileAccess);
        UpdateCurrentEventsFileName();
    }
    try {
        if (!engine::files::DirectoryExists(PERSISTANCE_FOLDER))
            engine::files::CreateDirectories(PERSISTANCE_FOLDER);
    } catch (const std::exception& e) {
        Diag(std::string("Cannot create the events folder: ") + e.what());
    }
    engine::Runtime& runtime = engine::Runtime::Current();
    if (!runtime.GetSystem<KivTrackerQuitSystem>())
        runtime.AddSystem(std::make_unique<KivTrackerQuitSystem>());
    RunLoop(weak_from_this());
}

void KivTracker::RunLoop(const std::weak_ptr<KivTracker>& weak) {
    std::shared_ptr<KivTracker> self = weak.lock();
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    if (!self || !runtime || runtime->IsShutDown() || runtime->App().IsQuitting()) return;
    try {
        self->RetrieveAndSendEvents();
    } catch (const std::exception& e) {
        Diag(std::string("Error in the sending pass: ") + e.what());
    }
    engine::MainThreadSystem::Of(*runtime).Queue().Delay(
        std::chrono::duration_cast<engine::MainThreadQueue::Clock::duration>(self->waitInterval_),
        [weak] { RunLoop(weak); });
}

bool KivTracker::CanSend() const { return sender_ || CollectorSettings::HasCollector(); }

void KivTracker::RetrieveAndSendEvents() {
    Diag("Retrieve events");
    std::vector<FileEntry> files;
    try {
        if (!engine::files::DirectoryExists(PERSISTANCE_FOLDER)) {
            Diag("The events folder is missing; it is created again");
            engine::files::CreateDirectories(PERSISTANCE_FOLDER);
        }
        files = engine::files::ListFiles(PERSISTANCE_FOLDER);
    } catch (const std::exception& e) {
        Diag(std::string("Cannot retrieve events: ") + e.what());
        return;
    }
    ForgetVanishedFiles(files);
    if (files.empty()) return;
    if (!CanSend()) {
        Diag("No collector host is set: the event files stay on disk");
        return;
    }
    {
        std::lock_guard lock(FileAccess);
        UpdateCurrentEventsFileName();
    }

    for (const FileEntry& file : files) {
        const std::string key = std::string(FILE_PREFIX) + file.name;
        try {
            if (!SaveFileToSend(file)) continue;
            std::string content;
            {
                std::lock_guard lock(FileAccess);
                Diag("Found '" + file.name + "' File");
                if (!engine::files::FileExists(file.path)) {
                    std::lock_guard queueLock(queueMutex_);
                    _queue.erase(key);  // removed by someone else meanwhile
                    continue;
                }
                content = engine::files::ReadAllText(file.path);
            }
            EventFileLines split = SplitEventFile(content);
            if (split.skipped > 0)
                Diag("Skipped " + std::to_string(split.skipped) +
                     " incomplete or invalid line(s) in '" + file.name + "'");
            std::vector<std::string> events;
            {
                std::lock_guard queueLock(queueMutex_);
                const FileProcessInfo& info = _queue.at(key);
                for (std::string& line : split.lines) {
                    if (!info.DeliveredLines.contains(line)) events.push_back(std::move(line));
                }
            }
            SendAndDeleteFiles(std::move(events), file);
        } catch (const std::exception& e) {
            Diag("Cannot send the file '" + file.name + "': " + e.what());
            MarkFailed(key, file.name);
        }
    }
}

void KivTracker::ForgetVanishedFiles(const std::vector<FileEntry>& files) {
    std::set<std::string, std::less<>> listed;
    for (const FileEntry& file : files) listed.insert(std::string(FILE_PREFIX) + file.name);
    std::lock_guard lock(queueMutex_);
    std::erase_if(_queue, [&listed](const auto& entry) {
        return entry.second.Status == FileProcessStatus::Waiting && !listed.contains(entry.first);
    });
}

bool KivTracker::SaveFileToSend(const FileEntry& file) {
    const std::string key = std::string(FILE_PREFIX) + file.name;
    std::lock_guard lock(queueMutex_);
    auto it = _queue.find(key);
    if (it == _queue.end()) {
        _queue.emplace(key, FileProcessInfo{});
        return true;
    }
    FileProcessInfo& info = it->second;
    if (info.Status == FileProcessStatus::InProcess) {
        Diag("The file '" + file.name + "' is being processed");
        return false;
    }
    if (!info.IsDue(AnalyticsClock::SteadyNow())) {
        Diag("Too early to reprocess the file '" + file.name + "'");
        return false;
    }
    info.Status = FileProcessStatus::InProcess;
    return true;
}

void KivTracker::SendAndDeleteFiles(std::vector<std::string> events, const FileEntry& file) {
    const std::string key = std::string(FILE_PREFIX) + file.name;
    if (events.empty()) {
        // Nothing (left) to send: every line is delivered, empty or unreadable.
        DeleteDeliveredFile(key, file.path);
        return;
    }
    Diag("Send and delete file '" + file.name + "' File");
    {
        std::lock_guard lock(queueMutex_);
        FileProcessInfo& info = _queue.at(key);
        info.RequestsInFlight = events.size();
        info.RoundFailed = false;
    }
    requestsInFlight_ += events.size();

    auto lines = std::make_shared<const std::vector<std::string>>(std::move(events));
    std::weak_ptr<KivTracker> weak = weak_from_this();
    KivAnalyticsAPI::LineCallback done = [weak, key, path = file.path, lines](std::size_t index,
                                                                              bool delivered) {
        if (auto self = weak.lock(); self && index < lines->size())
            self->OnRequestDone(key, path, (*lines)[index], delivered);
    };
    try {
        if (sender_)
            sender_(*lines, std::move(done));
        else
            KivAnalyticsAPI::SendEachEvent(*lines, std::move(done));
    } catch (...) {
        // The round is abandoned: reports of requests that did start are ignored, and the
        // file backs off and is sent whole again.
        std::lock_guard lock(queueMutex_);
        if (auto it = _queue.find(key); it != _queue.end()) {
            requestsInFlight_ -= std::min(requestsInFlight_, it->second.RequestsInFlight);
            it->second.RequestsInFlight = 0;
        }
        throw;
    }
}

void KivTracker::OnRequestDone(const std::string& key, const fs::path& path,
                               const std::string& line, bool delivered) {
    const std::string name = path.filename().string();
    bool deleteFile = false;
    {
        std::lock_guard lock(queueMutex_);
        auto it = _queue.find(key);
        if (it == _queue.end() || it->second.RequestsInFlight == 0) return;
        FileProcessInfo& info = it->second;
        --info.RequestsInFlight;
        if (requestsInFlight_ > 0) --requestsInFlight_;
        if (delivered) {
            ++deliveredCount_;
            info.DeliveredLines.insert(line);
        } else {
            ++info.NumberOfTries;
            info.RoundFailed = true;
            Diag("Retry pushing '" + name + "' file in " +
                 std::to_string(BackOffDelay(info.NumberOfTries)) + " seconds");
        }
        if (info.RequestsInFlight > 0) return;
        if (info.RoundFailed) {
            info.Status = FileProcessStatus::Waiting;
            info.NextProcessDate = AnalyticsClock::SteadyNow() +
                                   std::chrono::seconds(BackOffDelay(info.NumberOfTries));
            return;
        }
        deleteFile = true;
    }
    if (deleteFile) {
        try {
            DeleteDeliveredFile(key, path);
        } catch (const std::exception& e) {
            Diag("Cannot delete the file '" + name + "': " + e.what());
            // Every line is delivered; the next pass that takes the file up deletes it.
            std::lock_guard lock(queueMutex_);
            if (auto it = _queue.find(key); it != _queue.end()) {
                it->second.Status = FileProcessStatus::Waiting;
                it->second.NextProcessDate.reset();
            }
        }
    }
}

void KivTracker::DeleteDeliveredFile(const std::string& key, const fs::path& path) {
    {
        std::lock_guard lock(FileAccess);
        Diag("Delete file: '" + path.filename().string() + "' File");
        engine::files::DeleteFile(path);
    }
    std::lock_guard lock(queueMutex_);
    _queue.erase(key);
}

void KivTracker::MarkFailed(const std::string& key, const std::string& fileName) {
    std::lock_guard lock(queueMutex_);
    auto it = _queue.find(key);
    if (it == _queue.end() || it->second.RequestsInFlight > 0) return;
    FileProcessInfo& info = it->second;
    ++info.NumberOfTries;
    const std::int32_t delay = BackOffDelay(info.NumberOfTries);
    Diag("Retry pushing '" + fileName + "' file in " + std::to_string(delay) + " seconds");
    info.Status = FileProcessStatus::Waiting;
    info.NextProcessDate = AnalyticsClock::SteadyNow() + std::chrono::seconds(delay);
}

std::int32_t KivTracker::BackOffDelay(std::int32_t numberOfTries) {
    const auto last = static_cast<std::int32_t>(BACK_OFF_DELAY.size()) - 1;
    return BACK_OFF_DELAY[static_cast<std::size_t>(std::clamp(numberOfTries, 1, last))];
}

// ---- quit ----------------------------------------------------------------------------------

void KivTracker::OnQuit(engine::Runtime& runtime) {
    if (!WaitForAppends(appendGrace_)) Diag("Quit: some events were still being written");

    auto* http = runtime.GetSystem<engine::HttpSystem>();
    if (!http || sender_) return;
    const auto deadline = std::chrono::steady_clock::now() + requestGrace_;
    while (requestsInFlight_ > 0) {
        http->Client().Poll();
        const auto now = std::chrono::steady_clock::now();
        if (requestsInFlight_ == 0 || now >= deadline) break;
        http->Client().WaitForActivity(std::min<std::chrono::milliseconds>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                std::chrono::milliseconds(1),
            std::chrono::milliseconds(50)));
    }
    if (requestsInFlight_ > 0)
        Diag("Quit: " + std::to_string(requestsInFlight_) + " request(s) still running");
}

namespace {

void KivTrackerQuitSystem::Shutdown(engine::Runtime& runtime) {
    // Only a tracker that exists has work to finish; none is created here.
    if (auto* tracker = KivTracker::TryInstance()) tracker->OnQuit(runtime);
}

}  // namespace

// ---- read-outs and test settings -----------------------------------------------------------

std::size_t KivTracker::PendingFileCount() const {
    try {
        return engine::files::ListFiles(PERSISTANCE_FOLDER).size();
    } catch (const std::exception&) {
        return 0;
    }
}

fs::path KivTracker::CurrentFilePath() const {
    std::lock_guard lock(FileAccess);
    return _lastFilePath;
}

std::optional<FileProcessInfo> KivTracker::ProcessInfo(std::string_view fileName) const {
    std::lock_guard lock(queueMutex_);
    auto it = _queue.find(std::string(FILE_PREFIX) + std::string(fileName));
    if (it == _queue.end()) return std::nullopt;
    return it->second;
}

void KivTracker::SetSenderForTests(Sender sender) { sender_ = std::move(sender); }

void KivTracker::SetAppendExecutorForTests(AppendExecutor executor) {
    appendExecutor_ = std::move(executor);
}

void KivTracker::SetWaitIntervalForTests(std::chrono::milliseconds interval) {
    waitInterval_ = interval;
}

void KivTracker::SetQuitGraceForTests(std::chrono::milliseconds appends,
                                      std::chrono::milliseconds requests) {
    appendGrace_ = appends;
    requestGrace_ = requests;
}

}  // namespace analytics
