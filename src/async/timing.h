/// Waiting for time to pass, and not waiting longer than a limit.
#pragma once

#include "async/cancellation.h"
#include "async/clock.h"
#include "async/task.h"

namespace zz {

class TimeoutException : public Error {
public:
    explicit TimeoutException(Duration limit);
};

/// Fails with `Cancelled` as soon as `cancel` is cancelled.
Task<> delay(Clock& clock, Duration duration, CancelToken cancel = {});

/// The task's outcome, or `TimeoutException` after `limit`. The work goes on; its late outcome is dropped.
template <class T> Task<T> timeout(Clock& clock, Duration limit, Task<T> task) {
    const Completer<T> first;
    Timer timer = clock.after(limit, [first, limit] { first.fail(TimeoutException(limit)); });
    task.whenDone([first, timer = std::move(timer)](const Task<T>& done) { first.completeFrom(done); });
    return first.task();
}

} // namespace zz
