// RunInBackground: runs work on a thread pool and hands its outcome back to the main thread.
//
//   engine::RunInBackground(engine::ThreadPool::System(), queue,
//       [] { return LoadBigFile(); },
//       [](std::future<std::string> result) { Use(result.get()); });  // main thread
//
// `done` always runs exactly once on the queue's draining thread, with a ready future that
// gives the result or rethrows the work's error (ThreadPoolStopped when the pool was shut
// down), unless the queue itself is gone by then, in which case it is dropped.
#pragma once

#include <exception>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/threads/main_thread_queue.h"
#include "platform/threads/thread_pool.h"

namespace engine {

template <class Work, class Done>
void RunInBackground(ThreadPool& pool, MainThreadQueue& queue, Work work, Done done) {
    using R = std::invoke_result_t<Work&>;
    struct State {
        Work work;
        Done done;
    };
    auto state = std::make_shared<State>(State{std::move(work), std::move(done)});
    MainThreadQueue::Poster poster = queue.GetPoster();

    auto handBack = [poster](std::shared_ptr<State> s, std::future<R> outcome) {
        poster.Post(Task([s = std::move(s), outcome = std::move(outcome)]() mutable {
            s->done(std::move(outcome));
        }));
    };

    const bool queued = pool.Post(Task([state, handBack]() mutable {
        std::promise<R> promise;
        try {
            if constexpr (std::is_void_v<R>) {
                state->work();
                promise.set_value();
            } else {
                promise.set_value(state->work());
            }
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
        handBack(std::move(state), promise.get_future());
    }));
    if (!queued) {
        std::promise<R> stopped;
        stopped.set_exception(std::make_exception_ptr(ThreadPoolStopped()));
        handBack(std::move(state), stopped.get_future());
    }
}

}  // namespace engine
