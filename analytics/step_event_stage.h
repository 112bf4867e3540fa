// StepEventStage: ties the analytics events of a game step to what that step stores. While a
// preference transaction is open (the runtime keeps one around every frame), a tracked event
// waits here instead of going straight to the event files. When the step ends having written
// preferences (a counter, the level), the lines of its events are staged in the same
// transaction, so after a crash the step's values and its events are there together or not at
// all; once the step is committed the lines go to the event file writer, which appends them
// durably. A step without writes hands its events on as they are.
//
// A staged line leaves the store once it is in an event file that a pass has closed
// (ReleaseMoved, before that pass sends anything), so a line is never sent and deleted while
// its staged copy remains. Lines left staged by a run that died are written at the next Init,
// unless an event file already holds them.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/analytics_event.h"
#include "platform/prefs/preference_store.h"

namespace analytics {

class EventFileWriter;

class StepEventStage final : public engine::PreferenceStore::CommitObserver {
public:
    // The queue of the preference store's staged texts that holds event lines.
    static constexpr std::string_view QUEUE = "analytics_events";

    // Observes `store`, which must outlive the stage.
    StepEventStage(engine::PreferenceStore& store, std::shared_ptr<EventFileWriter> writer);
    ~StepEventStage();
    StepEventStage(const StepEventStage&) = delete;
    StepEventStage& operator=(const StepEventStage&) = delete;

    // Keeps the event for the end of the open step and returns true; false (the event is left
    // to the caller) when no step is open.
    bool Hold(AnalyticsEvent& e, std::optional<std::promise<void>>& done);

    // Writes the lines an earlier run left staged, oldest first, except those an event file
    // already holds, which only leave the store.
    void Recover();
    // Removes from the store the staged lines that the writer has appended by now.
    void ReleaseMoved();

    void BeforeCommit(engine::PreferenceStore& store) override;
    void AfterCommit(engine::PreferenceStore& store, bool committed) override;

private:
    struct Held {
        AnalyticsEvent event;
        std::optional<std::promise<void>> done;
        std::string line;
        std::optional<std::int64_t> stagedId;
    };

    engine::PreferenceStore& store_;
    const std::shared_ptr<EventFileWriter> writer_;
    // The events of the open step, in tracking order (main thread).
    std::vector<Held> held_;
};

}  // namespace analytics
