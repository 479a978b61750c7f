/// Runs tasks one at a time, in the order they were added.
#pragma once

#include "async/task.h"

#include <utility>

namespace zz {

/// The tasks behind a task wait for it without limit: each must end, and none may await one that it adds itself.
/// Tasks that were added run even when the queue is destroyed first.
class SerialQueue {
public:
    /// `task` takes nothing and returns a `Task`. It is never started before this returns, and is kept until it has
    /// ended. A failure reaches only the task that is returned here.
    template <class F, class T = typename std::invoke_result_t<F&>::Value> Task<T> add(F task) {
        const Completer<> finished;
        Task<T> result = runAfter<T>(std::exchange(tail_, finished.task()), std::move(task));
        result.whenDone([finished](const Task<T>&) { finished.complete(); });
        return result;
    }

private:
    template <class T, class F> static Task<T> runAfter(Task<> predecessor, F task) {
        co_await attempt(predecessor);
        co_return co_await task();
    }

    Task<> tail_ = completed();
};

} // namespace zz
