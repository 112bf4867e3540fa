// The event store: its writer and sender, the sending loop and the drain at quit.
#include "analytics/kiv_tracker.h"

#include <utility>

#include "analytics/analytics_context.h"
#include "analytics/analytics_diagnostics.h"
#include "analytics/analytics_event.h"
#include "analytics/event_file_writer.h"
#include "analytics/event_sender.h"
#include "analytics/step_event_stage.h"
#include "platform/app/application.h"
#include "platform/files/files.h"
#include "platform/runtime/runtime.h"
#include "platform/threads/main_thread_system.h"

namespace analytics {

namespace fs = std::filesystem;

// Connects event tracking to the step stage, the file writer and the sender. A tracked event is
// first offered to the stage, which keeps it while a step is open; otherwise it goes straight to
// the writer. Init prepares the folder, recovers staged events and starts a loop on the main
// thread that runs a sending pass and then schedules itself again. The writer is shared by the
// sender and the stage, and at quit the appends are drained before the requests.
KivTracker& KivTracker::Instance() { return AnalyticsContext::Current().Tracker(); }

KivTracker* KivTracker::TryInstance() {
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    AnalyticsContext* context = runtime ? AnalyticsContext::Find(*runtime) : nullptr;
    return context ? context->FindTracker() : nullptr;
}

KivTracker::KivTracker(fs::path folder, const AnalyticsSettings& settings,
                       const CollectorSettings& collector, engine::PreferenceStore* prefs)
    : PERSISTANCE_FOLDER(std::move(folder)),
      writer_(
          std::make_shared<EventFileWriter>(PERSISTANCE_FOLDER, settings.clock, settings.executor)),
      sender_(std::make_shared<EventSender>(writer_, settings.clock, settings.sender, collector)),
      stage_(prefs ? std::make_shared<StepEventStage>(*prefs, writer_) : nullptr),
      waitInterval_(settings.passInterval),
      appendGrace_(settings.appendGrace),
      requestGrace_(settings.requestGrace) {
    // The handler holds the stage weakly, so the sender does not prolong the life of an object
    // that refers to the preference store; once the stage is gone the call does nothing.
    if (stage_)
        sender_->SetFilesClosedHandler([weak = std::weak_ptr<StepEventStage>(stage_)] {
            if (auto stage = weak.lock()) stage->ReleaseMoved();
        });
}

KivTracker::~KivTracker() {
    // Usually nothing is left: the quit drain ran first.
    writer_->WaitForAppends(appendGrace_);
}

std::future<void> KivTracker::TrackEvent(AnalyticsEvent e) {
    // The future is taken before the promise is moved on, since either Hold or Queue takes the
    // promise over.
    std::optional<std::promise<void>> done(std::in_place);
    std::future<void> result = done->get_future();
    // Hold moves from the event and the promise only when it returns true, so both are still
    // intact for Queue when it declines.
    if (!stage_ || !stage_->Hold(e, done)) writer_->Queue(std::move(e), std::move(done));
    return result;
}

void KivTracker::QueueEvent(AnalyticsEvent e) {
    std::optional<std::promise<void>> none;
    if (!stage_ || !stage_->Hold(e, none)) writer_->Queue(std::move(e), std::nullopt);
}

bool KivTracker::WaitForAppends(std::chrono::milliseconds timeout) {
    return writer_->WaitForAppends(timeout);
}

// ---- the sending loop ----------------------------------------------------------------------

void KivTracker::Init() {
    if (initialised_) return;
    initialised_ = true;
    // The new file is named before Recover, so that recovered lines are queued with a current file
    // already chosen.
    writer_->StartNewFile();
    try {
        if (!engine::files::DirectoryExists(PERSISTANCE_FOLDER))
            engine::files::CreateDirectories(PERSISTANCE_FOLDER);
    } catch (const std::exception& e) {
        Diag(std::string("Cannot create the events folder: ") + e.what());
    }
    // Recovery comes before the first pass: it looks for staged lines in the event files, and a
    // pass may send and delete those files.
    if (stage_) stage_->Recover();
    RunLoop(weak_from_this());
}

// Takes a weak pointer so that a queued pass does not keep the tracker alive. The loop ends by not
// scheduling again, once the tracker is gone or the runtime is shut down or quitting.
void KivTracker::RunLoop(const std::weak_ptr<KivTracker>& weak) {
    std::shared_ptr<KivTracker> self = weak.lock();
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    if (!self || !runtime || runtime->IsShutDown() || runtime->App().IsQuitting()) return;
    // An exception from one pass is logged here, so the next pass is still scheduled.
    try {
        self->sender_->RetrieveAndSendEvents();
    } catch (const std::exception& e) {
        Diag(std::string("Error in the sending pass: ") + e.what());
    }
    // The delay starts after the pass returns, so the interval is a pause between passes and not a
    // fixed period.
    engine::MainThreadSystem::Of(*runtime).Queue().Delay(
        std::chrono::duration_cast<engine::MainThreadQueue::Clock::duration>(self->waitInterval_),
        [weak] { RunLoop(weak); });
}

// ---- quit ----------------------------------------------------------------------------------

void KivTracker::OnQuit(engine::Runtime& runtime) {
    // Appends come first, because ReleaseMoved can only remove the staged copies of lines the
    // writer has finished.
    if (!writer_->WaitForAppends(appendGrace_)) Diag("Quit: some events were still being written");
    // No pass sends the files any more in this run, so the staged copies of the lines written
    // can go now rather than be looked up at the next start.
    if (stage_) stage_->ReleaseMoved();
    sender_->AwaitRequests(runtime, requestGrace_);
}

// ---- read-outs -----------------------------------------------------------------------------

std::size_t KivTracker::PendingFileCount() const { return sender_->PendingFileCount(); }

std::uint64_t KivTracker::DeliveredCount() const { return sender_->DeliveredCount(); }

fs::path KivTracker::CurrentFilePath() const { return writer_->CurrentFilePath(); }

std::optional<FileProcessInfo> KivTracker::ProcessInfo(std::string_view fileName) const {
    return sender_->ProcessInfo(fileName);
}

}  // namespace analytics
