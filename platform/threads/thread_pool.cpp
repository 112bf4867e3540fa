// Worker threads of the thread pool.
#include "platform/threads/thread_pool.h"

#include <algorithm>
#include <exception>

#include "platform/log/log.h"

namespace engine {

ThreadPool::ThreadPool(std::size_t threadCount) {
    threadCount = std::max<std::size_t>(threadCount, 1);
    threads_.reserve(threadCount);
    for (std::size_t i = 0; i < threadCount; ++i) {
        threads_.emplace_back([this] { WorkerLoop(); });
        workerIds_.push_back(threads_.back().get_id());
    }
}

// Only Shutdown's refusal can throw here: a pool destroyed from one of its own tasks, whose thread
// cannot join itself. That ends the process (std::terminate), as it should.
ThreadPool::~ThreadPool() { Shutdown(); }  // NOLINT(bugprone-exception-escape)

ThreadPool& ThreadPool::System() {
    // Touching the log first makes its state outlive the pool at process exit, so tasks that
    // still run during the pool's destruction can write to it.
    static const bool logFirst = (Log::TerminalEnabled(), true);
    (void)logFirst;
    static ThreadPool pool;
    return pool;
}

std::size_t ThreadPool::DefaultThreadCount() {
    std::size_t hw = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(hw, 2, 4);
}

bool ThreadPool::Enqueue(Task task) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        queue_.push_back(std::move(task));
        // Busy workers take the task when they look at the queue again: waking costs a
        // system call, so only a waiting worker is woken.
        wake = idle_ > 0;
    }
    if (wake) wake_.notify_one();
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

void ThreadPool::WorkerLoop() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            while (!stopping_ && queue_.empty()) {
                ++idle_;
                wake_.wait(lock);
                --idle_;
            }
            if (queue_.empty()) return;  // stopping and drained
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

void ThreadPool::Shutdown() {
    if (IsWorkerThread())
        throw std::logic_error("a thread pool cannot be shut down from one of its own tasks");
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    std::lock_guard join(joinMutex_);
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

bool ThreadPool::IsShutDown() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

bool ThreadPool::IsWorkerThread() const {
    return std::find(workerIds_.begin(), workerIds_.end(), std::this_thread::get_id()) !=
           workerIds_.end();
}

}  // namespace engine
