/// Blocking work on a pooled thread.
#pragma once

#include "async/task.h"

namespace zz {
namespace detail {

/// Runs `work` on a pooled thread and destroys it there, then posts `then`.
void startWorker(Job work, Job then);

} // namespace detail

/// Runs `work` off the UI thread and gives its result, or what it threw, back on the UI thread.
/// `work` owns what it touches: it captures values, never `this`, a provider or a task.
template <class F, class T = std::invoke_result_t<F>> Task<T> runInBackground(F work) {
    const Completer<T> completer;
    const auto outcome = std::make_shared<std::optional<Result<T>>>();
    detail::startWorker(
        [outcome, work = std::move(work)]() mutable {
            try {
                if constexpr (std::is_void_v<T>) {
                    work();
                    outcome->emplace();
                } else {
                    outcome->emplace(std::in_place, work());
                }
            } catch (...) {
                outcome->emplace(std::unexpect, std::current_exception());
            }
        },
        [outcome, completer] {
            Result<T>& result = **outcome;
            if (!result)
                completer.fail(result.error());
            else if constexpr (std::is_void_v<T>)
                completer.complete();
            else
                completer.complete(std::move(*result));
        });
    return completer.task();
}

/// Whether any worker has yet to post its result.
bool hasBackgroundWork();

} // namespace zz
