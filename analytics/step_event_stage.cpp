// Holding a step's events, staging their lines with the step, and recovering them after a crash.
#include "analytics/step_event_stage.h"

#include <utility>

#include "analytics/analytics_diagnostics.h"
#include "analytics/event_file_lines.h"
#include "analytics/event_file_writer.h"
#include "platform/files/files.h"
#include "platform/log/log.h"

namespace analytics {

// Keeps the events of an open preference transaction in memory and passes them to the writer when
// it ends. Hold collects them, BeforeCommit stages their lines if the step wrote something, and
// AfterCommit queues them, with the staged id if there is one. ReleaseMoved later deletes the
// staged copies that the writer reports as appended. Recover does the same job for lines left by
// an earlier run, skipping those found in a file.
StepEventStage::StepEventStage(engine::PreferenceStore& store,
                               std::shared_ptr<EventFileWriter> writer)
    : store_(store), writer_(std::move(writer)) {
    store_.AddCommitObserver(*this);
}

StepEventStage::~StepEventStage() {
    // Unregistering comes first, so the store cannot call back into a stage that is being
    // destroyed.
    store_.RemoveCommitObserver(*this);
    // A step still open when analytics goes (a test tearing down mid-frame): its events are
    // written as they are.
    for (Held& h : held_) writer_->Queue(std::move(h.event), std::move(h.done));
}

bool StepEventStage::Hold(AnalyticsEvent& e, std::optional<std::promise<void>>& done) {
    if (!store_.InTransaction()) return false;
    // The line and the staged id stay empty until BeforeCommit; an event that never gets an id is
    // queued as an ordinary one.
    held_.push_back(Held{std::move(e), std::move(done), {}, std::nullopt});
    return true;
}

void StepEventStage::BeforeCommit(engine::PreferenceStore& store) {
    // Without pending writes there is nothing the events must land with, so no line is staged and
    // AfterCommit takes its unstaged branch.
    if (held_.empty() || !store.HasPendingWrites()) return;
    for (Held& h : held_) {
        h.line = h.event.ToJson();
        h.stagedId = store.StageText(QUEUE, h.line);
    }
}

void StepEventStage::AfterCommit(engine::PreferenceStore&, bool committed) {
    if (held_.empty()) return;
    // The list is emptied before anything is queued, so an event held from here on belongs to the
    // next step.
    std::vector<Held> step = std::exchange(held_, {});
    for (Held& h : step) {
        // After a failed commit the staged id no longer counts, so the event is queued without it
        // and is still written.
        if (committed && h.stagedId)
            writer_->QueueStaged(std::move(h.event), std::move(h.line), *h.stagedId,
                                 std::move(h.done));
        else
            writer_->Queue(std::move(h.event), std::move(h.done));
    }
}

void StepEventStage::ReleaseMoved() {
    std::vector<std::int64_t> moved = writer_->TakeMoved();
    if (!moved.empty()) store_.RemoveStagedTexts(moved);
}

void StepEventStage::Recover() {
    std::vector<engine::StagedText> staged = store_.StagedTexts(QUEUE);
    if (staged.empty()) return;
    // The event files now: a line that reached one before the crash is not written twice.
    std::vector<std::string> contents;
    // If reading fails, the contents gathered so far are still used; a line in an unread file is
    // then written again rather than lost.
    try {
        if (engine::files::DirectoryExists(writer_->Folder()))
            for (const engine::files::FileEntry& file : engine::files::ListFiles(writer_->Folder()))
                if (std::optional<std::string> text = writer_->Read(file.path))
                    contents.push_back(std::move(*text));
    } catch (const std::exception& e) {
        Diag(std::string("Cannot read the event files to recover staged events: ") + e.what());
    }
    std::vector<std::int64_t> present;
    std::size_t written = 0;
    for (engine::StagedText& t : staged) {
        bool found = false;
        for (const std::string& content : contents)
            found = found || FindLine(content, t.text) != std::string::npos;
        if (found) {
            present.push_back(t.id);
        } else {
            // Only the text survived the earlier run, so there is no event object and no promise
            // to fulfil. The id goes along so that ReleaseMoved can drop the staged copy after the
            // append.
            writer_->QueueStaged(std::nullopt, std::move(t.text), t.id, std::nullopt);
            ++written;
        }
    }
    if (!present.empty()) store_.RemoveStagedTexts(present);
    Diag("Recovered " + std::to_string(written) + " staged event(s); " +
         std::to_string(present.size()) + " were in the files already");
}

}  // namespace analytics
