// Routine ownership and the per-frame resumption of waiting routines.
#include "platform/runtime/routine.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace engine {

namespace {
// Frame times are sums of float steps; a wait of exactly N steps must not slip a frame.
constexpr double kTimeSlack = 1e-6;
}  // namespace

// Moves coroutine frames from Routine objects into scheduler entries and resumes them until they
// finish, fail or are stopped. Start runs a routine to its first wait, and Tick then tests each
// wait and calls Resume when it is over. Stopping only sets a flag; Sweep destroys the frames
// later, once depth_ is zero, so routines can start or stop others, or themselves, while the list
// is being walked.
Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine, double gameTime,
                                  double realTime) {
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = Ref<Component>(&owner);
    // The plain address is only compared, in StopAll, and not dereferenced; `owner` is the handle
    // that tells whether the component still exists.
    entry->ownerKey = &owner;
    // Ownership of the frame passes to the entry, so the parameter's destructor has nothing left
    // to destroy.
    entry->handle = routine.Release();
    // Entries live on the heap, so this reference survives the vector growing when the routine
    // starts others during its first run.
    Entry& ref = *entry;
    entries_.push_back(std::move(entry));
    // Copied now because the Sweep below frees the entry if the routine already finished.
    RoutineId id = ref.id;
    if (ref.handle) Resume(ref, gameTime, realTime);
    if (depth_ == 0) Sweep();
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e->id == id) e->stopped = true;
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& e : entries_)
        if (e->ownerKey == &owner) e->stopped = true;
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::Resume(Entry& e, double gameTime, double realTime) {
    // Resuming a finished coroutine is undefined behaviour.
    if (!e.handle || e.handle.done()) {
        e.stopped = true;
        return;
    }
    ++depth_;
    e.running = true;
    e.handle.resume();
    e.running = false;
    --depth_;
    auto& promise = e.handle.promise();
    // The promise stored the exception, so resume() returned normally and depth_ and running were
    // restored before it is reported here.
    if (promise.error) {
        std::string what;
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
            what = "an exception that is not a std::exception";
        }
        if (Component* owner = e.owner.Get())
            Log::Error(fmt::format("a routine of {} on '{}' failed and was stopped: {}",
                                   owner->TypeName(), owner->GetGameObject().Path(), what),
                       &owner->GetGameObject());
        else
            Log::Error(fmt::format("a routine failed and was stopped: {}", what));
        promise.error = nullptr;
        e.stopped = true;
    }
    if (e.handle.done()) {
        e.stopped = true;
        return;
    }
    RoutineWait& w = promise.wait;
    // The awaiter knows only a duration, so the deadline is set here: WaitSeconds{0.5f} reached at
    // game time 2.0 gives target 2.5.
    if (w.pendingTarget) {
        w.target = (w.kind == RoutineWait::Kind::RealSeconds ? realTime : gameTime) + w.amount;
        w.pendingTarget = false;
    }
}

void RoutineScheduler::Tick(double gameTime, double realTime) {
    // Routines started during this pass lie beyond `count` and are first checked in the next Tick.
    std::size_t count = entries_.size();
    // Holds off Sweep while conditions and routines run, so a Stop from inside them cannot shift
    // or free entries under the loop.
    ++depth_;
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.stopped) continue;
        if (!e.owner) {
            e.stopped = true;
            continue;
        }
        RoutineWait& w = e.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::None: ready = true; break;
            // Counts down once per Tick: a count of 3 goes 2, 1, 0 and resumes on the third.
            case RoutineWait::Kind::Frames: ready = --w.frames <= 0; break;
            case RoutineWait::Kind::GameSeconds: ready = gameTime + kTimeSlack >= w.target; break;
            case RoutineWait::Kind::RealSeconds: ready = realTime + kTimeSlack >= w.target; break;
            // An empty condition counts as fulfilled, so such a routine does not wait forever.
            case RoutineWait::Kind::Until: ready = !w.until || w.until(); break;
        }
        if (ready) Resume(e, gameTime, realTime);
    }
    --depth_;
    Sweep();
}

void RoutineScheduler::Sweep() {
    auto it = std::remove_if(entries_.begin(), entries_.end(), [](const std::unique_ptr<Entry>& e) {
        // A routine on the call stack must keep its frame even when marked stopped.
        if (!e->stopped || e->running) return false;
        if (e->handle) e->handle.destroy();
        e->handle = nullptr;
        return true;
    });
    entries_.erase(it, entries_.end());
}

// Counts waiting routines too; stopped ones not yet swept are left out.
std::size_t RoutineScheduler::RunningCount() const {
    std::size_t n = 0;
    for (const auto& e : entries_)
        if (!e->stopped) ++n;
    return n;
}

}  // namespace engine
