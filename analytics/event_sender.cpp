// The sending pass over the event folder and the handling of each request's outcome.
#include "analytics/event_sender.h"

#include <algorithm>
#include <utility>

#include "analytics/analytics_diagnostics.h"
#include "analytics/collector_settings.h"
#include "analytics/event_file_lines.h"
#include "analytics/event_file_writer.h"
#include "analytics/kiv_analytics_api.h"
#include "platform/app/application.h"
#include "platform/app/test_pause.h"
#include "platform/files/files.h"
#include "platform/net/http_client.h"
#include "platform/net/http_system.h"
#include "platform/runtime/runtime.h"

namespace analytics {

namespace fs = std::filesystem;
using engine::files::FileEntry;

// Runs a sending pass: lists the event folder, queues the undelivered lines of the files that are
// due and posts them one at a time. Each answer goes through the retry map, which tells whether
// the file can be deleted or only loses that line, and then starts the next request. The queue,
// the request count and the retry map are shared by the pass and the answers without a lock here,
// so the two must not run on different threads at once. The object must be owned by a shared_ptr,
// because callbacks hold a weak reference to it.
EventSender::EventSender(std::shared_ptr<EventFileWriter> files,
                         std::shared_ptr<const AnalyticsClock> clock, EventLineSender sender,
                         const CollectorSettings& collector)
    : files_(std::move(files)),
      clock_(std::move(clock)),
      sender_(std::move(sender)),
      collector_(collector) {}

bool EventSender::CanSend() const { return sender_ || collector_.HasCollector(); }

void EventSender::RetrieveAndSendEvents() {
    Diag("Retrieve events");
    const fs::path& folder = files_->Folder();
    std::vector<FileEntry> files;
    try {
        if (!engine::files::DirectoryExists(folder)) {
            Diag("The events folder is missing; it is created again");
            engine::files::CreateDirectories(folder);
        }
        files = engine::files::ListFiles(folder);
    } catch (const std::exception& e) {
        Diag(std::string("Cannot retrieve events: ") + e.what());
        return;
    }
    retries_.ForgetWaitingExcept(files);
    const bool send = !files.empty() && CanSend();
    if (!files.empty() && !send) Diag("No collector host is set: the event files stay on disk");
    // Events tracked from now on go to a new file, so the listed files can be sent whole.
    if (send) files_->StartNewFile();
    // Comes after the switch to a new file, because only then can the listed files receive no more
    // appends. It is also called when nothing will be sent, in which case the current file has not
    // changed.
    if (filesClosed_) filesClosed_();
    if (!send) return;

    for (const FileEntry& file : files) {
        // Caught per file, so one unreadable file is marked failed and the remaining ones still
        // get their turn.
        try {
            SendFile(file);
        } catch (const std::exception& e) {
            Diag("Cannot send the file '" + file.name + "': " + e.what());
            retries_.MarkFailed(file.name, clock_->ElapsedNow());
        }
    }
    // Does nothing while a request of an earlier pass is still running; the answer to that request
    // carries on with the queue.
    SendNext();
}

void EventSender::SendFile(const FileEntry& file) {
    if (!retries_.TryTake(file.name, clock_->ElapsedNow())) return;
    Diag("Found '" + file.name + "' File");
    std::optional<std::string> content = files_->Read(file.path);
    if (!content) {
        retries_.Forget(file.name);  // removed by someone else meanwhile
        return;
    }
    EventFileLines split = SplitEventFile(*content);
    if (split.skipped > 0)
        Diag("Skipped " + std::to_string(split.skipped) + " incomplete or invalid line(s) in '" +
             file.name + "'");
    // A line already delivered can still be on disk when its removal failed, so the retry map
    // filters the lines before they are queued again.
    SendAndDeleteFiles(retries_.Undelivered(file.name, std::move(split.lines)), file);
}

void EventSender::SendAndDeleteFiles(std::vector<std::string> events, const FileEntry& file) {
    if (events.empty()) {
        // Nothing (left) to send: every line is delivered, empty or unreadable.
        DeleteDeliveredFile(file.name, file.path);
        return;
    }
    Diag("Send and delete file '" + file.name + "' File");
    retries_.StartRound(file.name, events.size());
    for (std::string& line : events) waiting_.push_back(QueuedLine{file.name, file.path, line});
}

void EventSender::SendNext() {
    // Usually one turn, since the count is then 1 until the answer comes. It goes round again when
    // the request has already ended by the time the call returns, as after an exception.
    while (requestsInFlight_ == 0 && !waiting_.empty()) {
        // At quit the lines not yet sent stay on disk for the next run.
        engine::Runtime* runtime = engine::Runtime::TryCurrent();
        if (!runtime || runtime->IsShutDown() || runtime->App().IsQuitting()) return;
        QueuedLine next = std::move(waiting_.front());
        waiting_.pop_front();
        ++requestsInFlight_;
        auto lines = std::make_shared<const std::vector<std::string>>(1, next.line);
        // An answer may arrive after this object is gone; the weak reference then makes it a no-op
        // instead of keeping the sender alive.
        std::weak_ptr<EventSender> weak = weak_from_this();
        // Answered once; a second report of the same request changes nothing.
        auto answered = std::make_shared<bool>(false);
        KivAnalyticsAPI::LineCallback done = [weak, next, answered](std::size_t, bool delivered) {
            if (std::exchange(*answered, true)) return;
            if (auto self = weak.lock()) {
                // Lowered before SendNext is called, which would otherwise see a request in flight
                // and leave the queue standing.
                if (self->requestsInFlight_ > 0) --self->requestsInFlight_;
                self->OnRequestDone(next.fileName, next.path, next.line, delivered);
                self->SendNext();
            }
        };
        try {
            if (sender_)
                sender_(*lines, done);
            else
                KivAnalyticsAPI::SendEachEvent(*lines, done);
        } catch (const std::exception& e) {
            // The request never went: it counts as failed, and the next one goes.
            Diag("Cannot send events: " + std::string(e.what()));
            // The callback may have run before the exception was thrown; the count is then already
            // lowered and must not drop twice.
            if (!std::exchange(*answered, true)) {
                --requestsInFlight_;
                OnRequestDone(next.fileName, next.path, next.line, false);
            }
        }
    }
}

void EventSender::OnRequestDone(const std::string& fileName, const fs::path& path,
                                const std::string& line, bool delivered) {
    const FileRetryMap::Outcome outcome =
        retries_.OnRequestDone(fileName, line, delivered, clock_->ElapsedNow());
    if (outcome == FileRetryMap::Outcome::Ignored) return;
    if (!delivered) return;
    ++deliveredCount_;
    // Crash tests stop here: the collector has the line, the disk still holds it.
    engine::PauseIfAsked("answer-received");
    try {
        // With lines A and B in a file, A's delivery rewrites the file without A, so a restart
        // does not send it again; once B is delivered too, the whole file goes.
        if (outcome == FileRetryMap::Outcome::AllDelivered)
            DeleteDeliveredFile(fileName, path);
        else
            files_->RemoveLine(path, line);
    } catch (const std::exception& e) {
        Diag("Cannot take the delivered line out of '" + fileName + "': " + e.what());
        // The retry map knows the line is delivered; the next pass that takes the file up
        // sends only the rest, and deletes it once nothing is left.
        if (outcome == FileRetryMap::Outcome::AllDelivered) retries_.RetryNow(fileName);
    }
}

// The order matters: if the deletion throws, the retry map still knows the delivered lines, and a
// later pass does not post them again.
void EventSender::DeleteDeliveredFile(const std::string& fileName, const fs::path& path) {
    files_->Delete(path);
    retries_.Forget(fileName);
}

// Counts files, not events, and includes the file now being appended to if it exists; a folder
// that cannot be listed counts as 0.
std::size_t EventSender::PendingFileCount() const {
    try {
        return engine::files::ListFiles(files_->Folder()).size();
    } catch (const std::exception&) {
        return 0;
    }
}

void EventSender::AwaitRequests(engine::Runtime& runtime, std::chrono::milliseconds grace) {
    auto* http = runtime.GetSystem<engine::HttpSystem>();
    // Requests made through a supplied sender do not go through this HTTP client, so polling it
    // would not bring their answers.
    if (!http || sender_) return;
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (requestsInFlight_ > 0) {
        http->Client().Poll();
        const auto now = std::chrono::steady_clock::now();
        if (requestsInFlight_ == 0 || now >= deadline) break;
        // Sleeps at most 50 ms between polls. The cast drops fractions, so 1 ms is added: with 0.4
        // ms left the wait is 1 ms rather than a busy loop of zero waits.
        http->Client().WaitForActivity(std::min<std::chrono::milliseconds>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                std::chrono::milliseconds(1),
            std::chrono::milliseconds(50)));
    }
    if (requestsInFlight_ > 0)
        Diag("Quit: " + std::to_string(requestsInFlight_) + " request(s) still running");
}

}  // namespace analytics
