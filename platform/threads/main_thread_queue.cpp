// Posting, delays and draining of the main-thread queue.
#include "platform/threads/main_thread_queue.h"

#include <cmath>
#include <exception>

#include "platform/log/log.h"

namespace engine {

namespace {
// About 30 years: far beyond any run, and small enough that "now + wait" never overflows.
constexpr double kLongestDelaySeconds = 1.0e9;
}  // namespace

bool MainThreadQueue::Poster::Post(Task task) const {
    // The locked pointer keeps the shared state alive until the push is done, even if the queue is
    // destroyed on another thread meanwhile. Declared before the guard, it is released after the
    // mutex is unlocked.
    std::shared_ptr<Shared> shared = shared_.lock();
    if (!shared) return false;
    std::lock_guard lock(shared->mutex);
    shared->posted.push_back(std::move(task));
    return true;
}

MainThreadQueue::MainThreadQueue() : MainThreadQueue([] { return Clock::now(); }) {}

MainThreadQueue::MainThreadQueue(TimeSource now)
    : now_(std::move(now)), shared_(std::make_shared<Shared>()) {}

MainThreadQueue::~MainThreadQueue() = default;

void MainThreadQueue::Post(Task task) {
    std::lock_guard lock(shared_->mutex);
    shared_->posted.push_back(std::move(task));
}

DelayId MainThreadQueue::Delay(double seconds, Task callback) {
    if (!(seconds > 0.0)) seconds = 0.0;  // also catches NaN
    // Capped before the cast, because a double too large for the clock's integer ticks has no
    // defined conversion.
    if (seconds > kLongestDelaySeconds) seconds = kLongestDelaySeconds;
    auto wait = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    return Delay(wait, std::move(callback));
}

DelayId MainThreadQueue::Delay(Clock::duration wait, Task callback) {
    if (wait < Clock::duration::zero()) wait = Clock::duration::zero();
    const auto longest = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(kLongestDelaySeconds));
    if (wait > longest) wait = longest;
    // The time source is called before the mutex is taken, so it never runs under the lock.
    const Clock::time_point due = now_() + wait;
    std::lock_guard lock(shared_->mutex);
    const DelayId id = shared_->nextDelayId++;
    // Both maps change together: `delays` is sorted by due time and then id, which keeps equal
    // times in scheduling order, and `delayDue` gives CancelDelay the due time it needs to rebuild
    // that key.
    shared_->delays.emplace(std::make_pair(due, id), std::move(callback));
    shared_->delayDue.emplace(id, due);
    return id;
}

bool MainThreadQueue::CancelDelay(DelayId id) {
    // A callback's captures may call the queue from their destructors, which would deadlock on
    // this mutex; being declared before the guard, the task dies after the unlock.
    Task dropped;  // destroyed outside the lock
    std::lock_guard lock(shared_->mutex);
    auto it = shared_->delayDue.find(id);
    if (it == shared_->delayDue.end()) return false;
    auto entry = shared_->delays.find({it->second, id});
    if (entry != shared_->delays.end()) {
        dropped = std::move(entry->second);
        shared_->delays.erase(entry);
    }
    shared_->delayDue.erase(it);
    return true;
}

void MainThreadQueue::RunGuarded(Task& task) {
    if (!task) return;
    try {
        task();
    } catch (const std::exception& e) {
        Log::Error(fmt::format("A main-thread callback failed: {}", e.what()));
    } catch (...) {
        Log::Error("A main-thread callback failed with an unknown error");
    }
}

std::size_t MainThreadQueue::DrainPosted() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(shared_->mutex);
        // Takes the whole batch at once, so callbacks run unlocked and may post; what they post
        // lands in the emptied deque and waits for the next drain.
        batch.swap(shared_->posted);
    }
    std::size_t ran = 0;
    for (Task& task : batch) {
        RunGuarded(task);
        ++ran;
    }
    return ran;
}

std::size_t MainThreadQueue::Drain() {
    const Clock::time_point now = now_();
    DelayId lastScheduled;
    {
        std::lock_guard lock(shared_->mutex);
        // With ids 1 to 3 handed out this is 3, so a delay scheduled by a callback below gets 4
        // and is passed over; before any delay it is 0.
        lastScheduled = shared_->nextDelayId - 1;
    }
    std::size_t ran = DrainPosted();
    // One at a time, so a callback that cancels a later delay is respected.
    for (;;) {
        Task task;
        {
            std::lock_guard lock(shared_->mutex);
            // Searched from the start each round, since the callback just run may have added or
            // cancelled entries.
            auto it = shared_->delays.begin();
            while (it != shared_->delays.end() && it->first.first <= now &&
                   it->first.second > lastScheduled)
                ++it;
            if (it == shared_->delays.end() || it->first.first > now) break;
            task = std::move(it->second);
            // Erased before the callback runs, so cancelling its own id from inside it returns
            // false. The id is read through `it`, so this must come before the next erase.
            shared_->delayDue.erase(it->first.second);
            shared_->delays.erase(it);
        }
        RunGuarded(task);
        ++ran;
    }
    return ran;
}

std::size_t MainThreadQueue::PostedCount() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->posted.size();
}

std::size_t MainThreadQueue::DelayCount() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->delays.size();
}

}  // namespace engine
