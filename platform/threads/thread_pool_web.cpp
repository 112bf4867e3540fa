// The thread pool in the browser, where the page has no threads: a task runs on the calling
// (main) thread as soon as it is handed in, between the steps of the frame that queued it. So
// every queued task has run when Submit or Post returns, and Shutdown has nothing to wait for.
#include <algorithm>
#include <exception>

#include "platform/log/log.h"
#include "platform/threads/thread_pool.h"

namespace engine {

ThreadPool::ThreadPool(std::size_t) {}

ThreadPool::~ThreadPool() { Shutdown(); }

ThreadPool& ThreadPool::System() {
    static const bool logFirst = (Log::TerminalEnabled(), true);
    (void)logFirst;
    static ThreadPool pool;
    return pool;
}

std::size_t ThreadPool::DefaultThreadCount() { return 1; }

bool ThreadPool::Enqueue(Task task) {
    if (stopping_) return false;
    ++idle_;  // counts the tasks running now, so that IsWorkerThread holds inside one
    task();
    --idle_;
    return true;
}

bool ThreadPool::Post(Task task) {
    if (!task) return !IsShutDown();
    return Enqueue(Task([inner = std::move(task)]() mutable {
        try {
            inner();
        } catch (const std::exception& e) {
            Log::Error(fmt::format("A background task failed: {}", e.what()));
        } catch (...) {
            Log::Error("A background task failed with an unknown error");
        }
    }));
}

void ThreadPool::WorkerLoop() {}

void ThreadPool::Shutdown() {
    if (IsWorkerThread())
        throw std::logic_error("a thread pool cannot be shut down from one of its own tasks");
    stopping_ = true;
}

bool ThreadPool::IsShutDown() const { return stopping_; }

bool ThreadPool::IsWorkerThread() const { return idle_ > 0; }

}  // namespace engine
