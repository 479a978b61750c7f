/// The guards at a component's edge: they turn whatever is thrown into the failure side of a result.
///
/// `onError` maps an `ErrorPtr` to the failure. Nothing is logged here; what `onError` itself throws is passed on.
#pragma once

#include "async/stream.h"
#include "async/task.h"

namespace zz {
namespace detail {

template <class Outcome, class OnError> Task<Outcome> runGuarded(LazyTask<Outcome> run, OnError onError) {
    try {
        co_return co_await run();
    } catch (...) {
        co_return Outcome(std::unexpect, onError(std::current_exception()));
    }
}

} // namespace detail

/// `run` returns a `Task<std::expected<R, F>>`, whose own failure passes unchanged. Nothing runs until the result is
/// called.
template <class Run, class OnError, class Outcome = typename std::invoke_result_t<Run&>::Value>
LazyTask<Outcome> exceptionHandler(Run run, OnError onError) {
    return [run = LazyTask<Outcome>(std::move(run)), onError = std::move(onError)] {
        return detail::runGuarded(run, onError);
    };
}

template <class R, class F, class OnError>
LazyTask<std::expected<R, F>> handleExceptions(LazyTask<std::expected<R, F>> task, OnError onError) {
    return exceptionHandler(std::move(task), std::move(onError));
}

/// Each error becomes one failure item, and the stream goes on.
template <class R, class OnError, class F = std::invoke_result_t<const OnError&, const ErrorPtr&>>
Stream<std::expected<R, F>> handleExceptions(Stream<R> source, OnError onError) {
    using Item = std::expected<R, F>;
    return Stream<Item>([source = std::move(source), onError = std::move(onError)](Observer<Item> observer) {
        const auto passValue = [observer](const R& value) { observer.onValue(Item(std::in_place, value)); };
        const auto passFailure = [observer, onError](const ErrorPtr& error) {
            std::optional<Item> item;
            try {
                item.emplace(std::unexpect, onError(error));
            } catch (...) {
                return observer.onError(std::current_exception());
            }
            observer.onValue(*item);
        };
        return source.listen(passValue, passFailure, observer.onDone);
    });
}

} // namespace zz
