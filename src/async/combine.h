/// Waiting for several tasks at once.
#pragma once

#include "async/task.h"

namespace zz {

/// Waits for every task, also after one has failed. Gives the values in order, or the error of the first in order
/// that failed.
template <class T> Task<std::vector<T>> allOf(std::vector<Task<T>> tasks) {
    for (const Task<T>& task : tasks)
        co_await attempt(task);
    std::vector<T> values;
    for (const Task<T>& task : tasks)
        values.push_back(task.result());
    co_return values;
}

inline Task<> allOf(std::vector<Task<>> tasks) {
    for (const Task<>& task : tasks)
        co_await attempt(task);
    for (const Task<>& task : tasks)
        task.result();
}

/// The outcome, value or error, of the task that ends first. The others go on and their outcomes are dropped.
template <class T> Task<T> firstOf(const std::vector<Task<T>>& tasks) {
    const Completer<T> first;
    for (const Task<T>& task : tasks)
        task.whenDone([first](const Task<T>& done) { first.completeFrom(done); });
    return first.task();
}

} // namespace zz
