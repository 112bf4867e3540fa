// ThreadPool: a few worker threads that run queued tasks, first queued first started. Work is
// handed in with Submit (a future for the result or the error) or Post (fire and forget).
//
// ThreadPool::System() is the process-wide pool for background work that must outlive any one
// runtime (event-file appends, for instance). It is created on first use and, at process exit,
// runs the tasks still queued before its threads end.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/threads/task.h"

namespace engine {

// Carried by the future of a task submitted after the pool was shut down.
class ThreadPoolStopped : public std::runtime_error {
public:
    ThreadPoolStopped() : std::runtime_error("the thread pool is shut down") {}
};

class ThreadPool {
public:
    explicit ThreadPool(std::size_t threadCount = DefaultThreadCount());
    // Shuts down: the queued tasks still run, then the threads are joined.
    ~ThreadPool();  // NOLINT(bugprone-exception-escape): see thread_pool.cpp
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    static ThreadPool& System();
    // Between 2 and 4, following the machine's hardware threads.
    static std::size_t DefaultThreadCount();

    // Queues `f`; the future gives its result, or rethrows what it threw. After shutdown the
    // future holds ThreadPoolStopped and `f` never runs.
    template <class F>
    auto Submit(F&& f) -> std::future<std::invoke_result_t<std::decay_t<F>&>> {
        using R = std::invoke_result_t<std::decay_t<F>&>;
        std::packaged_task<R()> job(std::forward<F>(f));
        std::future<R> result = job.get_future();
        if (!Enqueue(Task(std::move(job)))) {
            std::promise<R> stopped;
            stopped.set_exception(std::make_exception_ptr(ThreadPoolStopped()));
            return stopped.get_future();
        }
        return result;
    }

    // Queues a task whose result nobody waits for. An exception escaping it is written to the
    // engine log as an error. False (and the task is dropped) after shutdown.
    bool Post(Task task);

    // Stops taking tasks, runs the ones already queued and joins the threads. Idempotent. It
    // must not be called from one of the pool's own tasks (std::logic_error).
    void Shutdown();

    bool IsShutDown() const;
    std::size_t ThreadCount() const { return threads_.size(); }
    // True on one of this pool's worker threads.
    bool IsWorkerThread() const;

private:
    bool Enqueue(Task task);
    void WorkerLoop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    std::size_t idle_ = 0;  // workers waiting for a task
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    std::vector<std::thread::id> workerIds_;  // fixed after construction, read without a lock
    std::mutex joinMutex_;
};

}  // namespace engine
